#include "windowmenu/MinimizeWindowMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"

MinimizeWindowMenuHandler::MinimizeWindowMenuHandler(QWidget *window)
{
    DBCModule::logged("MinimizeWindowMenuHandler.Constructor", [&] {
        DBCModule::Require(window != nullptr);
        window_ = window;
        DBCModule::Ensure(window_ != nullptr);
    });
}

bool MinimizeWindowMenuHandler::isCollapsable(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool MinimizeWindowMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("MinimizeWindowMenuHandler.Action", [&] {
        if (QWidget *window = window_.data(); window && isCollapsable(window))
            window->showMinimized();
        return false;
    });
}

void MinimizeWindowMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("MinimizeWindowMenuHandler.EnableMenu", [&] {
        QWidget *window = window_.data();
        if (window && window == WindowList::instance().frontNonFloatingWindow())
            claim(item);
    });
}
