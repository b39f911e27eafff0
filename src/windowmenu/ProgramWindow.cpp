/*
 * Ties a program window to the services given when it is built: the menu bar, the Window menu and
 * the stored frames. Any of these services may be absent; the call that needs one then does
 * nothing, or returns false. The destructor leaves the Window menu. For a window that never
 * joined, that removal finds nothing and changes nothing.
 */
#include "windowmenu/ProgramWindow.h"

#include "platform/gui/MenuDispatcher.h"
#include <QMainWindow>

ProgramWindow::ProgramWindow(QWidget *window, const WindowServices &services)
    : services_(services), window_(window), windowMenu_(services.windowMenu)
{
}

ProgramWindow::~ProgramWindow()
{
    leaveWindowMenu();
}

void ProgramWindow::installMenuBar()
{
    // Only a QMainWindow can carry the menu bar that is installed here.
    if (auto *main = qobject_cast<QMainWindow *>(window_); main && services_.menus)
        services_.menus->installMenuBar(main);
}

void ProgramWindow::joinWindowMenu()
{
    if (windowMenu_)
        windowMenu_->AddWindowToMenu(window_);
}

void ProgramWindow::leaveWindowMenu()
{
    if (windowMenu_)
        windowMenu_->RemoveWindowFromMenu(window_);
}

bool ProgramWindow::restoreFrame(Settings::Frame id)
{
    if (!services_.settings)
        return false;
    const std::optional<QRect> frame = services_.settings->windowFrame(id, window_->geometry());
    // An empty result leaves the geometry untouched and reports false.
    if (!frame)
        return false;
    window_->setGeometry(*frame);
    return true;
}

void ProgramWindow::storeFrame(Settings::Frame id)
{
    if (services_.settings)
        services_.settings->setWindowFrame(id, window_->geometry());
}
