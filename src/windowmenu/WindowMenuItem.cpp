/*
 * Builds the Window menu and keeps one registration for each window. The constructor makes the
 * fixed items. AddWindowToMenu numbers the window, attaches Zoom, Minimize, Iconize and entry
 * handlers, and records each item and handler pair along with a connection to the window's
 * destroyed signal. RemoveWindowFromMenu undoes this: it erases the record, disconnects, detaches
 * the handlers, then removes the entry. Fixed items are found by name through ownItem.
 * WindowHandlerMap is keyed by the widget pointer.
 */
#include "windowmenu/WindowMenuItem.h"

#include "platform/gui/MenuNames.h"
#include "resources/Locales.h"
#include "windowmenu/BringAllToFrontMenuHandler.h"
#include "windowmenu/DBCModule.h"
#include "windowmenu/IconizeFunction.h"
#include "windowmenu/MinimizeWindowMenuHandler.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowListMenuHandler.h"
#include "windowmenu/WindowMenuRules.h"
#include "windowmenu/ZoomWindowMenuHandler.h"

#include <QPointer>

WindowMenuItem::WindowMenuItem() : MenuItem(MenuName::WindowMenu)
{
    DBCModule::logged("WindowMenuItem.Constructor", [&] {
        // The window list starts listening before any window opens.
        WindowList::instance();
        auto add = [this](QLatin1String name, const QString &text, const char *shortcut) {
            auto item = std::make_unique<NotifyingMenuItem>(name, text);
            item->setKeyboardShortcut(QString::fromLatin1(shortcut));
            return static_cast<NotifyingMenuItem *>(append(std::move(item)));
        };
        add(MenuName::WindowMinimizeWindow, Locales::klabelmenuwindow2(), "M");
        add(MenuName::WindowIconizeWindow, Locales::klabelmenuwindowIconize(), "Option-M");
        add(MenuName::WindowZoomWindow, Locales::klabelmenuwindow1(), "");
        add(MenuName::WindowSeparator1, QStringLiteral("-"), "");
        add(MenuName::WindowBringAllToFront, Locales::klabelmenuwindow3(), "")
            ->AddHandler(std::make_shared<BringAllToFrontMenuHandler>());
        add(MenuName::WindowSeparator3, QStringLiteral("-"), "");
    });
}

NotifyingMenuItem *WindowMenuItem::ownItem(const char *location, QLatin1String name) const
{
    return DBCModule::logged(location, [&] {
        // qobject_cast yields null for a missing child or one of another type, and Ensure turns
        // that into an EnsureException.
        auto *item = qobject_cast<NotifyingMenuItem *>(child(name));
        DBCModule::Ensure(item != nullptr);
        return item;
    });
}

NotifyingMenuItem *WindowMenuItem::WindowMinimizeWindow() const
{
    return ownItem("WindowMenuItem.MinimizeWindow", MenuName::WindowMinimizeWindow);
}

NotifyingMenuItem *WindowMenuItem::WindowIconizeWindow() const
{
    return ownItem("WindowMenuItem.WindowIconizeWindow", MenuName::WindowIconizeWindow);
}

NotifyingMenuItem *WindowMenuItem::WindowZoomWindow() const
{
    return ownItem("WindowMenuitem.ZoomWindow", MenuName::WindowZoomWindow);
}

NotifyingMenuItem *WindowMenuItem::WindowBringAllToFront() const
{
    return ownItem("WindowMenuItem.WindowBringAllToFront", MenuName::WindowBringAllToFront);
}

void WindowMenuItem::AddWindowToMenu(QWidget *window)
{
    DBCModule::logged("WindowMenuItem.AddWindowToMenu", [&] {
        DBCModule::Require(window != nullptr);
        // A window that is already registered is ignored, so it never gets a second set of
        // handlers.
        if (WindowHandlerMap.count(window))
            return;
        Registration &registration = WindowHandlerMap[window];
        // Numbers are never reused, which keeps entry names unique. For example, if A gets n and B
        // gets n+1, removing A and then adding C gives C n+2.
        registration.number = nextNumber_++;
        auto attach = [&registration](NotifyingMenuItem *item, std::shared_ptr<MenuHandler> handler) {
            item->AddHandler(handler);
            registration.handlers.append({item, std::move(handler)});
        };
        attach(WindowZoomWindow(), std::make_shared<ZoomWindowMenuHandler>(window));
        attach(WindowMinimizeWindow(), std::make_shared<MinimizeWindowMenuHandler>(window));
        // The handler holds this callback, so the guarded pointer lets it do nothing once the menu
        // is gone.
        QPointer<WindowMenuItem> menu = this;
        attach(WindowIconizeWindow(), std::make_shared<IconizeFunction>([menu] {
                   if (menu)
                       emit menu->iconizeRequested();
               }));
        auto *entry = static_cast<NotifyingMenuItem *>(
            append(std::make_unique<NotifyingMenuItem>(WindowMenuRules::entryName(registration.number),
                                                       WindowMenuRules::entryTitle(window->windowTitle()))));
        attach(entry, std::make_shared<WindowListMenuHandler>(window));
        // The window pointer is used here only as a map key. logged rethrows, so the catch keeps
        // any exception out of Qt's signal delivery.
        registration.destroyed = connect(window, &QObject::destroyed, this, [this, window] {
            try {
                RemoveWindowFromMenu(window);
            } catch (...) {
                qWarning("Window menu: a destroyed window could not leave the menu");
            }
        });
    });
}

void WindowMenuItem::RemoveWindowFromMenu(QWidget *window)
{
    DBCModule::logged("WindowMenuItem.RemoveWindowFromMenu", [&] {
        DBCModule::Require(window != nullptr);
        const auto found = WindowHandlerMap.find(window);
        if (found == WindowHandlerMap.end())
            return;
        // The record is moved out and erased first, so a nested removal of the same window finds
        // nothing.
        Registration registration = std::move(found->second);
        WindowHandlerMap.erase(found);
        // Disconnecting stops the destroyed signal from running this removal a second time.
        disconnect(registration.destroyed);
        // The handlers leave their items before the entry goes with its own.
        for (const auto &[item, handler] : registration.handlers)
            item->RemoveHandler(handler);
        // If the entry is missing, only the handlers are detached.
        if (MenuItem *entry = child(WindowMenuRules::entryName(registration.number)))
            remove(entry);
    });
}

bool WindowMenuItem::isRegistered(QWidget *window) const
{
    return WindowHandlerMap.count(window) > 0;
}

NotifyingMenuItem *WindowMenuItem::entryFor(QWidget *window) const
{
    const auto found = WindowHandlerMap.find(window);
    if (found == WindowHandlerMap.end())
        return nullptr;
    // Null when the window is not registered, or when its entry is no longer a child.
    return qobject_cast<NotifyingMenuItem *>(child(WindowMenuRules::entryName(found->second.number)));
}
