/*
 * A menu item that hands its work to shared handlers. Enabling clears the active handler and then
 * asks each handler, in a copy of the list. A handler that claims makes itself active, so the last
 * one to claim wins. Choosing the item runs the active handler. Each step is wrapped in logged, so
 * a failure is logged and rethrown. enableMenu and runAction catch it and write a Qt warning, so
 * no exception reaches the menu framework.
 */
#include "windowmenu/NotifyingMenuItem.h"

#include "windowmenu/DBCModule.h"

#include <QtGlobal>

NotifyingMenuItem::NotifyingMenuItem(const QString &name, const QString &text) : MenuItem(name, text) {}

NotifyingMenuItem::~NotifyingMenuItem() = default;

std::shared_ptr<MenuHandler> NotifyingMenuItem::ActiveHandler() const
{
    return DBCModule::logged("NotifyingMenuItem.GetActiveHandler", [&] { return pActiveHandler; });
}

void NotifyingMenuItem::setActiveHandler(std::shared_ptr<MenuHandler> handler)
{
    DBCModule::logged("NotifyingMenuItem.SetActiveHandler", [&] {
        pActiveHandler = std::move(handler);
        // The postcondition is read back through the getter, which is also logged.
        DBCModule::Ensure(ActiveHandler() == pActiveHandler);
    });
}

void NotifyingMenuItem::AddHandler(const std::shared_ptr<MenuHandler> &handler)
{
    DBCModule::logged("NotifyingMenuItem.AddHandler", [&] {
        DBCModule::Require(handler != nullptr);
        // Handlers are compared by object identity, so adding the same object twice leaves it
        // listed once.
        if (IndexOf(handler.get()) == -1)
            Handlers.append(handler);
        DBCModule::Ensure(IndexOf(handler.get()) > -1);
    });
}

void NotifyingMenuItem::RemoveHandler(const std::shared_ptr<MenuHandler> &handler)
{
    DBCModule::logged("NotifyingMenuItem.RemoveHandler", [&] {
        DBCModule::Require(handler != nullptr);
        const int index = IndexOf(handler.get());
        if (index > -1)
            Handlers.removeAt(index);
        // A removed handler may belong to a window that is going: the next
        // choice of the item must not reach it.
        if (pActiveHandler == handler)
            pActiveHandler.reset();
        // This holds after removing a single entry because the list never contains duplicates.
        DBCModule::Ensure(IndexOf(handler.get()) == -1);
    });
}

int NotifyingMenuItem::IndexOf(const MenuHandler *handler) const
{
    return DBCModule::logged("NotifyingMenuItem.IndexOf", [&] {
        for (int i = 0; i < Handlers.size(); ++i)
            if (Handlers.at(i).get() == handler)
                return i;
        return -1;
    });
}

void NotifyingMenuItem::Event_EnableMenu()
{
    DBCModule::logged("NotifyingMenuItem.EnableMenu", [&] {
        // Cleared first, so that a handler that no longer claims cannot keep the item. If no
        // handler claims, Event_Action returns false.
        setActiveHandler(nullptr);
        // A copy: a handler may change the list while it is asked.
        const QList<std::shared_ptr<MenuHandler>> handlers = Handlers;
        for (const std::shared_ptr<MenuHandler> &handler : handlers)
            handler->MenuEnable(this);
    });
}

bool NotifyingMenuItem::Event_Action()
{
    return DBCModule::logged("NotifyingMenuItem.Action", [&] {
        // The local shared_ptr keeps the handler alive while it acts, even if the action removes
        // it from the item.
        const std::shared_ptr<MenuHandler> handler = ActiveHandler();
        return handler ? handler->PerformAction(this) : false;
    });
}

void NotifyingMenuItem::enableMenu()
{
    try {
        Event_EnableMenu();
    } catch (const std::exception &e) {
        qWarning("Window menu item %s: %s while enabling", qPrintable(name()), e.what());
    } catch (...) {
        qWarning("Window menu item %s: failed while enabling", qPrintable(name()));
    }
}

bool NotifyingMenuItem::hasOwnCommand() const
{
    return true;
}

bool NotifyingMenuItem::runAction()
{
    try {
        return Event_Action();
    } catch (const std::exception &e) {
        qWarning("Window menu item %s: %s while acting", qPrintable(name()), e.what());
    } catch (...) {
        qWarning("Window menu item %s: failed while acting", qPrintable(name()));
    }
    // Reached only after an exception has been caught and warned about.
    return false;
}
