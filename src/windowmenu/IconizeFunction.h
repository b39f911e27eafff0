#pragma once

#include "windowmenu/AbstractMenuHandler.h"

#include <functional>

// Window > Iconize: enabled while any window is open; asks for the main
// window to go into the mini window.
class IconizeFunction : public AbstractMenuHandler {
public:
    explicit IconizeFunction(std::function<void()> iconize);

protected:
    bool Event_Action(NotifyingMenuItem &item) override;
    void Event_EnableMenu(NotifyingMenuItem &item) override;

private:
    std::function<void()> iconize_;
};
