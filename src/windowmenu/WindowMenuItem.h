#pragma once

#include "platform/gui/MenuItem.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

// The Window menu: Minimize, Iconize, Zoom, Bring All to Front and one
// entry per registered window. Minimize and Zoom act on the front window;
// Iconize asks for the main window to be iconized (iconizeRequested).
class WindowMenuItem : public platform::MenuItem {
    Q_OBJECT
public:
    WindowMenuItem();

    // Adds an entry for the window ("Window" + its handle, the first 31
    // characters of its title); nothing for a window already registered.
    void AddWindowToMenu(QWidget *window);
    // Removes the window's entry; nothing for a window not registered.
    void RemoveWindowFromMenu(QWidget *window);
    bool isRegistered(QWidget *window) const;

signals:
    void iconizeRequested();

private:
    QHash<QWidget *, QString> entries_;   // window -> entry item name
};
