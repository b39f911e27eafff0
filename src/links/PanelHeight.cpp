/*
 * Computes the window after the panel's triangle turns. resizeForPanel() takes the new minimum
 * height, applies the column change, decides expand or collapse, and only then fits the height to
 * the screen.
 */
#include "links/PanelHeight.h"

#include <algorithm>

namespace links {

int panelMinimumHeight(bool open, int toolbarHeight)
{
    return (open ? 183 : 136) + toolbarHeight;
}

bool isWindowToExpand(int height)
{
    return height < kExpandBelowHeight;
}

int heightOnScreen(int top, int height, int screenBottom, int minimumHeight)
{
    if (top + height > screenBottom)
        height = screenBottom - top;
    return std::max(height, minimumHeight);
}

PanelResize resizeForPanel(bool open, int height, int columnHeight, int toolbarHeight, int top, int screenBottom)
{
    PanelResize r;
    r.minimumHeight = panelMinimumHeight(open, toolbarHeight);
    // The window system keeps a window at its minimum height.
    const int resized = std::max(r.minimumHeight, open ? height + columnHeight : height - columnHeight);
    r.windowToExpand = isWindowToExpand(resized);
    r.height = heightOnScreen(top, resized, screenBottom, r.minimumHeight);
    return r;
}

} // namespace links
