#pragma once

#include "windowmenu/WindowBoundMenuHandler.h"

#include <QWidget>

// A window's own entry in the Window menu: always enabled, it shows the
// first 31 characters of the window's current title and a check mark
// while the window is the frontmost; choosing it brings the window to the
// front.
class WindowListMenuHandler : public WindowBoundMenuHandler {
public:
    // Requires a window.
    explicit WindowListMenuHandler(QWidget *window);

protected:
    bool Event_Action(NotifyingMenuItem &item) override;
    void Event_EnableMenu(NotifyingMenuItem &item) override;
};
