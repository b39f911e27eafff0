/*
 * Keeps the services and the window that a program window was made with, and acts on that window:
 * it installs the menu bar, adds a File > Close handler, and restores and stores the frame in the
 * settings.
 */
#include "windowbase/ProgramWindow.h"

#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuNames.h"

#include <QMainWindow>

ProgramWindow::ProgramWindow(QWidget *window, const WindowServices &services)
    : services_(services), window_(window)
{
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::installMenuBar()
{
    // Does nothing when the window is not a QMainWindow or no menu dispatcher was handed in.
    if (auto *main = qobject_cast<QMainWindow *>(window_); main && services_.menus)
        services_.menus->installMenuBar(main);
}

void ProgramWindow::closeOnFileClose()
{
    menuHandlers().add(MenuName::MenuFileClose, [this] {
        window_->close();
        return true;
    });
}

bool ProgramWindow::restoreFrame(Settings::Frame id)
{
    const std::optional<QRect> frame = services_.settings.windowFrame(id, window_->geometry());
    if (!frame)
        return false;
    window_->setGeometry(*frame);
    return true;
}

void ProgramWindow::storeFrame(Settings::Frame id)
{
    services_.settings.setWindowFrame(id, window_->geometry());
}
