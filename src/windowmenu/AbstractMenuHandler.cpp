/*
 * Turns the handler's two calls into subclass events. Each call runs in a logged block that
 * requires a non-null item before the event is raised.
 */
#include "windowmenu/AbstractMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/NotifyingMenuItem.h"

bool AbstractMenuHandler::PerformAction(NotifyingMenuItem *item)
{
    return DBCModule::logged("AbstractMenuHandler.PerformAction", [&] {
        DBCModule::Require(item != nullptr);
        return Event_Action(*item);
    });
}

void AbstractMenuHandler::MenuEnable(NotifyingMenuItem *item)
{
    DBCModule::logged("AbstractMenuHandler.MenuEnable", [&] {
        DBCModule::Require(item != nullptr);
        Event_EnableMenu(*item);
    });
}

bool AbstractMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return false;
}

void AbstractMenuHandler::Event_EnableMenu(NotifyingMenuItem &) {}

void AbstractMenuHandler::claim(NotifyingMenuItem &item)
{
    // The handler is set before the item is enabled, so an enabled item already has its handler.
    item.setActiveHandler(shared_from_this());
    item.setEnabled(true);
}
