#pragma once

namespace links {

// Window heights in pixels, as the main window counts them.
//
// When the panel's triangle opens or closes, the window first gets the
// minimum height of the new state, then grows or shrinks by the height of
// one column of link labels; a window lower than kExpandBelowHeight is then
// expanded (not collapsed) by the next click on the toolbar's
// expand/collapse button, and a window whose bottom would leave the screen's
// available area is cut to end at it.
inline constexpr int kExpandBelowHeight = 424;

// The window's minimum height with the panel open or closed, the toolbar's
// height (0 while the toolbar is disabled) added.
int panelMinimumHeight(bool open, int toolbarHeight);

// Whether the next click on the expand/collapse button expands a window of
// this height.
bool isWindowToExpand(int height);

// The height at which a window with this top fits above `screenBottom` (the
// lowest y of the screen's available area): its own height when it fits,
// never below `minimumHeight`.
int heightOnScreen(int top, int height, int screenBottom, int minimumHeight);

struct PanelResize {
    int minimumHeight = 0;
    int height = 0;
    bool windowToExpand = false;   // decided before the height is fitted to the screen
};

// The window after the triangle turned to `open`: `height` is the window's
// height before, `columnHeight` the heights of link labels 1, 2 and 3 added.
PanelResize resizeForPanel(bool open, int height, int columnHeight, int toolbarHeight, int top, int screenBottom);

} // namespace links
