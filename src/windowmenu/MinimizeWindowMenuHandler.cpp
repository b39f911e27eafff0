/*
 * Minimize handler bound to one window through the base class's guarded pointer. The item is
 * claimed only while that window is the frontmost listed window that does not float. The action
 * minimizes the window only when its flags carry a minimize button, and it returns false either
 * way.
 */
#include "windowmenu/MinimizeWindowMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"

MinimizeWindowMenuHandler::MinimizeWindowMenuHandler(QWidget *window)
    : WindowBoundMenuHandler(window, "MinimizeWindowMenuHandler.Constructor")
{
}

bool MinimizeWindowMenuHandler::isCollapsable(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool MinimizeWindowMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("MinimizeWindowMenuHandler.Action", [&] {
        if (QWidget *window = this->window(); window && isCollapsable(window))
            window->showMinimized();
        return false;
    });
}

void MinimizeWindowMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("MinimizeWindowMenuHandler.EnableMenu", [&] {
        // A window that has been destroyed reads as nullptr here, so its handler stays out of the
        // enabling pass.
        QWidget *window = this->window();
        if (window && window == WindowList::instance().frontNonFloatingWindow())
            claim(item);
    });
}
