#pragma once

#include "windowmenu/WindowBoundMenuHandler.h"

#include <QRect>
#include <QWidget>

// Window > Zoom for one window: claims the item while its window is the
// frontmost and can be zoomed. Zooming puts the window onto its screen's
// available area (full width, from top 100 to the bottom); the next Zoom
// puts it back to the exact frame it had before, wherever the user moved
// it meanwhile.
class ZoomWindowMenuHandler : public WindowBoundMenuHandler {
public:
    // Requires a window.
    explicit ZoomWindowMenuHandler(QWidget *window);

    // Whether the window has a maximize button and may change its size.
    static bool hasZoomBox(const QWidget *window);

protected:
    bool Event_Action(NotifyingMenuItem &item) override;
    void Event_EnableMenu(NotifyingMenuItem &item) override;

private:
    QRect old_;   // the frame before the last zoom
    bool zoomed_ = false;   // the window is zoomed: the next Zoom puts it back
};
