#pragma once

#include "windowmenu/AbstractMenuHandler.h"

// Window > Bring All to Front: enabled while any window is open; brings
// every window to the front, keeping their order.
class BringAllToFrontMenuHandler : public AbstractMenuHandler {
protected:
    bool Event_Action(NotifyingMenuItem &item) override;
    void Event_EnableMenu(NotifyingMenuItem &item) override;
};
