#pragma once

#include <memory>

class NotifyingMenuItem;

// What a NotifyingMenuItem asks of each of its handlers: on every enabling
// pass whether it claims the item (MenuEnable, which claims by making
// itself the item's active handler and enabling the item), and, when the
// user chooses the item, to act (PerformAction, true when the command was
// handled). Handlers are shared: an item and the Window menu's record of
// a window hold them.
class MenuHandler : public std::enable_shared_from_this<MenuHandler> {
public:
    virtual ~MenuHandler() = default;

    virtual bool PerformAction(NotifyingMenuItem *item) = 0;
    virtual void MenuEnable(NotifyingMenuItem *item) = 0;
};
