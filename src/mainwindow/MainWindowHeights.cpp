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

int minimumHeight(bool linksOpen, const Chrome &chrome)
{
    return (linksOpen ? kMinimumLinksOpen : kMinimumLinksClosed) + chrome.minimumToolbar();
}

int minimumHeight(MinimumOwner owner, bool linksOpen, const Chrome &chrome)
{
    return owner == MinimumOwner::Panel ? minimumHeight(linksOpen, chrome) : kDesignMinimumHeight;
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
    return {geometry.top() + chrome.menuBar, available.top() + available.height() - border};
}

int heightOnScreen(int height, const ScreenRoom &room, int minimumHeight)
{
    if (room.top + height > room.bottom)
        height = room.bottom - room.top;
    return std::max(height, minimumHeight);
}

ExpandStatus expandStatus(int height, const ScreenRoom &room, int minimumHeight)
{
    return {isWindowToExpand(height), heightOnScreen(height, room, minimumHeight)};
}

PanelResize resizeForPanel(bool open, int height, int columnHeight, const Chrome &chrome, const ScreenRoom &room)
{
    PanelResize r;
    r.minimumHeight = minimumHeight(open, chrome);
    // The window system keeps a window at its minimum height.
    const int resized = std::max(r.minimumHeight, open ? height + columnHeight : height - columnHeight);
    const ExpandStatus status = expandStatus(resized, room, r.minimumHeight);
    r.windowToExpand = status.windowToExpand;
    r.height = status.height;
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
