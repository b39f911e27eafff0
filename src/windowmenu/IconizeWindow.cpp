/*
 * Builds the frameless, always-on-top tool window that stands in for the main window. The
 * constructor runs Event_Open, which loads the masked icon, sizes and shapes the window to it, and
 * places it. The press, move and release handlers share pressed_, dragging_, pressedAt_ and
 * startedAt_ to tell a drag from a click. A click emits restoreRequested and closes the window.
 * Every close passes through closeEvent, which stores the frame before Qt handles the close.
 */
#include "windowmenu/IconizeWindow.h"

#include "resources/ApplicationIcon.h"
#include "resources/ResourceItems.h"
#include "windowmenu/WindowMenuRules.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

IconizeWindow::IconizeWindow(const WindowServices &services)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      ProgramWindow(this, services)
{
    // Qt deletes the object after it closes, so each opening makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("IconizeWindow"));
    setWindowTitle(QString());
    setMinimumSize(kMinimumSide, kMinimumSide);
    setMaximumSize(32000, 32000);
    resize(212, 156);
    Event_Open();
}

void IconizeWindow::Event_Open()
{
    picture_ = ResourceItems::maskedCopy(ResourceItems::applicationIcon(), ResourceItems::AppIconMask());
    // The size is the picture's device-independent size, grown to at least 64 on each side. For
    // example, a 96x96 picture at ratio 2 is 48x48 and becomes 64x64.
    const QSize size = picture_.isNull() ? QSize(kMinimumSide, kMinimumSide)
                                         : picture_.deviceIndependentSize().toSize().expandedTo(minimumSize());
    resize(size);
    if (!picture_.isNull()) {
        // The window takes the outline of its picture.
        QImage shape = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With ratio 1, the mask bitmap's pixels match the widget's coordinates one to one.
        shape.setDevicePixelRatio(1);
        setMask(QBitmap::fromImage(shape.createAlphaMask(Qt::ThresholdAlphaDither)));
    }
    // The default place first; a stored place that lies on a screen wins.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(WindowMenuRules::miniWindowPlace(size, screen->availableGeometry()));
    // This overrides the default place only when the settings give a frame. Otherwise restoreFrame
    // returns false and the move above stands.
    restoreFrame(Settings::Frame::MiniWindow);
}

void IconizeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(QRectF(rect()), picture_);
}

void IconizeWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    // Global positions are used because the window moves under the cursor, so local coordinates
    // would shift during a drag.
    pressedAt_ = event->globalPosition().toPoint();
    startedAt_ = pos();
}

void IconizeWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed_)
        return;
    const QPoint moved = event->globalPosition().toPoint() - pressedAt_;
    // A move shorter than the platform's start-drag distance counts as jitter within a click. For
    // example, with a distance of 10, a move of (3,4) has a Manhattan length of 7, so no drag
    // starts.
    if (!dragging_ && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    move(startedAt_ + moved);
}

void IconizeWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // A drag only moves the window; a click brings the main window back.
    if (!dragging_)
        Event_MouseDown();
    dragging_ = false;
}

void IconizeWindow::Event_MouseDown()
{
    emit restoreRequested();
    close();
}

void IconizeWindow::closeEvent(QCloseEvent *event)
{
    Event_Close();
    // The frame is stored before Qt's own close handling, while the geometry is still the window's
    // current one.
    QWidget::closeEvent(event);
}

void IconizeWindow::Event_Close()
{
    storeFrame(Settings::Frame::MiniWindow);
}
