#pragma once

#include "resources/ResourceItems.h"

#include <QRect>
#include <QString>

class QAction;
class QProgressBar;
class QPushButton;
class QToolBar;
class QWidget;

// Controls that several windows place the same way, by name at a fixed
// frame.
namespace WindowControls {

// A push button that Return presses only when it is the window's default
// button.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, const QRect &frame);

// A toolbar button: its object name, its caption and its picture, which
// shows cut to its mask (the mask's shape cut out of it, see
// ResourceItems::maskedCopy). A button with a picture of its own for its
// disabled state shows that picture, cut to the same mask, as the style
// shows a disabled button's picture; other buttons show the style's
// disabled look of their picture. The pictures are drawn for the toolbar's
// palette and follow its changes (see ToolbarPictures).
struct ToolbarItem {
    const char *name;
    QString caption;
    ResourceItems::Picture (*icon)();
    ResourceItems::Picture (*mask)();
    ResourceItems::Picture (*disabledIcon)() = nullptr;
};
QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item);

// The chasing-arrows busy indicator (a ChasingArrows), hidden until the
// window shows it.
QProgressBar *busyIndicator(QWidget *parent, const char *name, const QRect &frame);

} // namespace WindowControls
