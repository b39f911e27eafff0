#pragma once

#include "windowmenu/MenuHandler.h"

// A menu handler that turns the two questions into two events for its
// subclasses: Event_EnableMenu (claim the item or not) and Event_Action.
// A subclass without an Action answers false; one without an EnableMenu
// never claims. Both operations require an item and pass an exception
// raised in them on after logging it.
class AbstractMenuHandler : public MenuHandler {
public:
    bool PerformAction(NotifyingMenuItem *item) final;
    void MenuEnable(NotifyingMenuItem *item) final;

protected:
    virtual bool Event_Action(NotifyingMenuItem &item);
    virtual void Event_EnableMenu(NotifyingMenuItem &item);

    // Claims the item: this handler becomes its active handler and the
    // item is enabled.
    void claim(NotifyingMenuItem &item);
};
