#pragma once

#include "platform/gui/MenuItem.h"
#include "windowmenu/MenuHandler.h"

#include <QList>

#include <memory>

// A menu item that lets its handlers decide: on each enabling pass every
// handler, in the order they were added, may claim the item; the last one
// to claim becomes the active handler and the item is enabled; when none
// claims, the item stays disabled. Choosing the item runs the active
// handler's action. Each handler is in the list at most once; a handler
// removed from the item is never called by it again.
class NotifyingMenuItem : public platform::MenuItem {
    Q_OBJECT
public:
    explicit NotifyingMenuItem(const QString &name, const QString &text = QString());
    ~NotifyingMenuItem() override;

    std::shared_ptr<MenuHandler> ActiveHandler() const;
    void setActiveHandler(std::shared_ptr<MenuHandler> handler);

    // Requires a handler. Adding one that is there already changes
    // nothing; removing one that is not there changes nothing. Removing
    // the active handler clears it.
    void AddHandler(const std::shared_ptr<MenuHandler> &handler);
    void RemoveHandler(const std::shared_ptr<MenuHandler> &handler);
    // The position of that very handler object in the list; -1 when absent.
    int IndexOf(const MenuHandler *handler) const;
    int handlerCount() const { return int(Handlers.size()); }

    // The enabling step: no active handler, then every handler may claim.
    void Event_EnableMenu();
    // The active handler's action; false without one.
    bool Event_Action();

    // The menu framework's calls. They never let an exception out: it has
    // been logged (while logging is on) and the item stays as the failure
    // left it.
    void enableMenu() override;
    bool hasOwnCommand() const override;
    bool runAction() override;

private:
    std::shared_ptr<MenuHandler> pActiveHandler;
    QList<std::shared_ptr<MenuHandler>> Handlers;
};
