#include "windowbase/ProgramWindow.h"

#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/SystemServices.h"
#include "windowmenu/MenuNames.h"

#include <QMainWindow>

#include <exception>

ProgramWindow::ProgramWindow(QWidget *window, const WindowServices &services)
    : services_(services), window_(window), windowMenu_(services.windowMenu)
{
}

ProgramWindow::~ProgramWindow()
{
    leaveWindowMenu();
}

platform::SystemServices &ProgramWindow::system() const
{
    return services_.systemServices();
}

void ProgramWindow::installMenuBar()
{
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

// Joining and leaving run from window events and the destructor: a
// failure is reported and goes no further.
void ProgramWindow::joinWindowMenu()
{
    try {
        if (windowMenu_)
            windowMenu_->AddWindowToMenu(window_);
    } catch (const std::exception &e) {
        qWarning("%s could not join the Window menu: %s", qPrintable(window_->objectName()), e.what());
    }
}

void ProgramWindow::leaveWindowMenu()
{
    try {
        if (windowMenu_)
            windowMenu_->RemoveWindowFromMenu(window_);
    } catch (const std::exception &e) {
        qWarning("%s could not leave the Window menu: %s", qPrintable(window_->objectName()), e.what());
    }
}

bool ProgramWindow::restoreFrame(Settings::Frame id)
{
    if (!services_.settings)
        return false;
    const std::optional<QRect> frame = services_.settings->windowFrame(id, window_->geometry());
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
