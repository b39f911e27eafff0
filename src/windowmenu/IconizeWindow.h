#pragma once

#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

// The mini window that stands in for the iconized main window: a
// frameless window that floats above the others, shaped like the edition's
// application icon. It opens where it was last closed, or in the lower
// right corner of the screen's available area. A click asks for the main
// window back (restoreRequested) and closes it; dragging moves it.
// Closing it stores its place. Its openers hide the main window.
class IconizeWindow : public QWidget, public ProgramWindow, public SingleWindow<IconizeWindow> {
    Q_OBJECT
public:
    // The picture it shows, masked by the application icon's mask; a null
    // picture when the edition's icon is missing (the window then shows a
    // plain square of the smallest size).
    const QImage &picture() const { return picture_; }

    // The smallest size, used without a picture.
    static constexpr int kMinimumSide = 64;

signals:
    void restoreRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend SingleWindow<IconizeWindow>;
    explicit IconizeWindow(const WindowServices &services);
    void Event_Open();
    void Event_MouseDown();
    void Event_Close();

    QImage picture_;
    QPoint pressedAt_;   // global position of the press
    QPoint startedAt_;   // the window's place at the press
    bool pressed_ = false;
    bool dragging_ = false;
};
