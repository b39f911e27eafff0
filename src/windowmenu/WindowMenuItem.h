#pragma once

#include "platform/gui/MenuItem.h"
#include "windowmenu/MenuHandler.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QWidget>

#include <map>
#include <memory>

class NotifyingMenuItem;

// The Window menu: Minimize (Cmd-M), Iconize (Cmd-Option-M), Zoom, Bring
// All to Front and, below a separator, one entry per registered window.
// Every item is a NotifyingMenuItem: a registered window attaches one
// handler to Minimize, Iconize and Zoom and one to its own entry, and on
// each enabling pass the handlers decide which window an item acts on.
// Iconize asks for the main window to be iconized (iconizeRequested).
class WindowMenuItem : public platform::MenuItem {
    Q_OBJECT
public:
    WindowMenuItem();

    // The menu's own items; each ensures that it exists.
    NotifyingMenuItem *WindowMinimizeWindow() const;
    NotifyingMenuItem *WindowIconizeWindow() const;
    NotifyingMenuItem *WindowZoomWindow() const;
    NotifyingMenuItem *WindowBringAllToFront() const;

    // Registers the window (requires one; nothing for a window registered
    // already): its handlers on Minimize, Iconize and Zoom, and its entry,
    // "Window" and the window's number, at the end of the menu. A window
    // that is destroyed leaves the menu by itself.
    void AddWindowToMenu(QWidget *window);
    // Unregisters the window (requires one; nothing for a window not
    // registered): its entry goes, and its handlers leave their items.
    void RemoveWindowFromMenu(QWidget *window);

    bool isRegistered(QWidget *window) const;
    // The registered window's entry; nullptr when it is not registered.
    NotifyingMenuItem *entryFor(QWidget *window) const;

signals:
    void iconizeRequested();

private:
    struct Registration {
        int number = 0;
        // Each item the window's handlers are attached to, with the handler.
        QList<QPair<NotifyingMenuItem *, std::shared_ptr<MenuHandler>>> handlers;
        QMetaObject::Connection destroyed;
    };
    NotifyingMenuItem *ownItem(const char *location, QLatin1String name) const;

    std::map<QWidget *, Registration> WindowHandlerMap;
    int nextNumber_ = 1;
};
