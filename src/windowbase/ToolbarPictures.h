#pragma once

#include "windowbase/WindowControls.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

class QAction;
class QPalette;
class QStyle;
class QToolBar;

// The pictures of a toolbar's buttons, drawn for the toolbar's palette.
// Under a palette of light pages they show as drawn. Under one of dark
// pages (a dark desktop theme's), where dark parts of a picture would fade
// into the toolbar, each colour that stands at less than 3:1 against the
// toolbar (what WCAG asks of a picture that carries meaning) shows lighter,
// its hue kept. The pictures are drawn anew whenever the toolbar's palette
// or style changes: they follow a change of desktop theme while the window
// is open.
class ToolbarPictures : public QObject {
    Q_OBJECT
public:
    // The pictures of the toolbar, made at the first call (a child of the
    // toolbar).
    static ToolbarPictures *of(QToolBar *toolbar);

    // Gives the button the item's picture, and keeps it drawn for the
    // toolbar's palette.
    void follow(QAction *button, const WindowControls::ToolbarItem &item);

    // The icon of an item on a toolbar of this palette and style: the
    // picture cut to its mask, and where the item has a picture of its own
    // for the disabled button, that picture as the style draws a disabled
    // picture. A null icon for a missing picture.
    static QIcon icon(const WindowControls::ToolbarItem &item, const QPalette &palette, const QStyle &style);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ToolbarPictures(QToolBar *toolbar);
    void show(QAction *button, const WindowControls::ToolbarItem &item) const;

    QToolBar *toolbar_;
    std::vector<std::pair<QPointer<QAction>, WindowControls::ToolbarItem>> buttons_;
};
