#pragma once

#include "windowmenu/WindowBoundMenuHandler.h"

#include <QWidget>

// Window > Minimize for one window: claims the item while its window is
// the front window (floating windows aside) and minimizes it, when the
// window can be minimized.
class MinimizeWindowMenuHandler : public WindowBoundMenuHandler {
public:
    // Requires a window.
    explicit MinimizeWindowMenuHandler(QWidget *window);

    // Whether the window has a minimize button.
    static bool isCollapsable(const QWidget *window);

protected:
    bool Event_Action(NotifyingMenuItem &item) override;
    void Event_EnableMenu(NotifyingMenuItem &item) override;
};
