#include "windowmenu/WindowListMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowMenuRules.h"

WindowListMenuHandler::WindowListMenuHandler(QWidget *window)
{
    DBCModule::logged("WindowListMenuHandler.Constructor", [&] {
        DBCModule::Require(window != nullptr);
        window_ = window;
        DBCModule::Ensure(window_ != nullptr);
    });
}

bool WindowListMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("WindowListMenuHandler.Action", [&] {
        QWidget *window = window_.data();
        if (!window)
            return false;
        if (window->isMinimized())
            window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    });
}

void WindowListMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("WindowListMenuHandler.EnableMenu", [&] {
        QWidget *window = window_.data();
        if (!window)
            return;
        item.setActiveHandler(shared_from_this());
        item.setText(WindowMenuRules::entryTitle(window->windowTitle()));
        item.setChecked(window == WindowList::instance().window(0));
        item.setEnabled(true);
    });
}
