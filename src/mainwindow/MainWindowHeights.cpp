#include "mainwindow/MainWindowHeights.h"

#include <algorithm>

namespace MainWindowHeights {

int windowHeight(int widgetHeight, const Chrome &chrome)
{
    return widgetHeight - chrome.menuBar;
}

int widgetHeight(int windowHeight, const Chrome &chrome)
{
    return windowHeight + chrome.menuBar;
}

int openingHeight(const Chrome &chrome)
{
    return MainWindowLayout::kDesignHeight + chrome.toolbar;
}

int restoredHeight(int savedHeight, bool linksShown, int columnHeight)
{
    return linksShown ? savedHeight : savedHeight + columnHeight;
}

int savedHeight(int windowHeight, const Chrome &chrome)
{
    return windowHeight + chrome.hiddenToolbar;
}

int minimumHeight(bool linksOpen, const Chrome &chrome)
{
    return (linksOpen ? kMinimumLinksOpen : kMinimumLinksClosed) + chrome.minimumToolbar();
}

int minimumHeight(MinimumOwner owner, bool linksOpen, const Chrome &chrome)
{
    return owner == MinimumOwner::Panel ? minimumHeight(linksOpen, chrome) : kDesignMinimumHeight;
}

int opening(std::optional<int> savedHeight, bool linksShown, int columnHeight, const Chrome &chrome)
{
    return savedHeight ? restoredHeight(*savedHeight, linksShown, columnHeight) : openingHeight(chrome);
}

bool isWindowToExpand(int height)
{
    return height < kExpandBelowHeight;
}

ScreenRoom screenRoom(const QRect &geometry, const QRect &frame, const QRect &available, const Chrome &chrome)
{
    // The whole frame stays above the bottom: the desktop would push a
    // window that passes it up, away from its top.
    const int border = frame.bottom() - geometry.bottom();
    const int titleBar = geometry.top() - frame.top();
    return {geometry.top() + chrome.menuBar, available.top() + available.height() - border,
            available.top() + titleBar + chrome.menuBar};
}

OnScreen fitOnScreen(int height, const ScreenRoom &room, int minimumHeight)
{
    OnScreen at{room.top, height};
    if (room.top + height > room.bottom)
        at.height = room.bottom - room.top;
    at.height = std::max(at.height, minimumHeight);
    // Held below the bottom by its minimum, the window moves up: its lower
    // part (the links panel's rows) would lie off the screen.
    if (at.top + at.height > room.bottom)
        at.top = std::min(room.top, std::max(room.highestTop, room.bottom - at.height));
    return at;
}

ExpandStatus expandStatus(int height, const ScreenRoom &room, int minimumHeight)
{
    return {isWindowToExpand(height), fitOnScreen(height, room, minimumHeight)};
}

PanelResize resizeForPanel(bool open, int height, int columnHeight, const Chrome &chrome, const ScreenRoom &room)
{
    PanelResize r;
    r.minimumHeight = minimumHeight(open, chrome);
    // The window system keeps a window at its minimum height.
    const int resized = std::max(r.minimumHeight, open ? height + columnHeight : height - columnHeight);
    const ExpandStatus status = expandStatus(resized, room, r.minimumHeight);
    r.windowToExpand = status.windowToExpand;
    r.fitted = status.fitted;
    return r;
}

int collapsedHeight(int columnHeight, const Chrome &chrome)
{
    return kDesignMinimumHeight + columnHeight - kCollapsedTrim - chrome.toolbar;
}

ExpandCollapse expandCollapse(bool windowToExpand, bool linksOpen, int columnHeight, const Chrome &chrome)
{
    ExpandCollapse step;
    if (!windowToExpand)
        step.minimumHeight = minimumHeight(linksOpen, chrome);
    step.height = windowToExpand ? kExpandedHeight : collapsedHeight(columnHeight, chrome);
    step.linksOpen = windowToExpand;
    return step;
}

} // namespace MainWindowHeights
