#pragma once

#include "mainwindow/MainWindowLayout.h"

#include <QList>
#include <QMargins>
#include <QRect>

#include <limits>
#include <optional>

// The main window's heights, worked out without widgets: the window
// measures its chrome whenever that changes and applies what these compute.
// A window height, as the window stores, restores and compares it, counts
// the toolbar and the content below it; a menu bar standing inside the
// window comes on top of it.
namespace MainWindowHeights {

// The expanded window: the design's content height, the toolbar inside it.
inline constexpr int kExpandedHeight = MainWindowLayout::kDesignHeight;
// The design's smallest window, toolbar included: the minimum of a window
// made but not opened yet.
inline constexpr int kDesignMinimumHeight = 260;
// The collapsed window keeps the results' first lines: the design's
// smallest window with one column of link labels, less this.
inline constexpr int kCollapsedTrim = 60;
// The smallest window with the links panel open or closed, the toolbar
// not counted.
inline constexpr int kMinimumLinksOpen = 183;
inline constexpr int kMinimumLinksClosed = 136;
// A window lower than this is expanded (not collapsed) by the next click
// on the toolbar's expand/collapse button.
inline constexpr int kExpandBelowHeight = 424;

// What stands above the content, as the window last measured it.
struct Chrome {
    int menuBar = 0;   // a menu bar inside the window; 0 where the desktop shows the menus
    int toolbar = 0;   // 0 while the toolbar is hidden
    bool toolbarEnabled = true;
    int hiddenToolbar = 0;   // while the toolbar is hidden, the room it takes once shown again

    int height() const { return menuBar + toolbar; }
    bool operator==(const Chrome &) const = default;
    // The toolbar's part of the minimum height: its height while enabled.
    int minimumToolbar() const { return toolbarEnabled ? toolbar : 0; }
};

// The window height of a window whose widget is `widgetHeight` high, and
// the widget's height for a window height.
int windowHeight(int widgetHeight, const Chrome &chrome);
int widgetHeight(int windowHeight, const Chrome &chrome);

// A window opened without a saved frame: the design's content below the
// toolbar.
int openingHeight(const Chrome &chrome);

// The height a window saved `savedHeight` high is given before its links
// panel takes the saved state: one column of link labels more when the
// links were hidden, so that hiding them gives the saved height back.
int restoredHeight(int savedHeight, bool linksShown, int columnHeight);

// The height the window saves: a window opens with its toolbar shown, so a
// hidden toolbar's room is counted, and the next start gives the content
// below it the height it has now.
int savedHeight(int windowHeight, const Chrome &chrome);

// The window's minimum height with the links panel open or closed.
int minimumHeight(bool linksOpen, const Chrome &chrome);

// Whose minimum the window keeps: the design's from its making until it
// opens, the panel's (for its state) from then on.
enum class MinimumOwner { Design, Panel };

// The minimum height the window applies whenever its owner, the panel's
// state or the chrome changes: a toolbar the user hides or shows again
// changes it as a turn of the triangle does.
int minimumHeight(MinimumOwner owner, bool linksOpen, const Chrome &chrome);

// Whether the next click on the expand/collapse button expands a window of
// this height.
bool isWindowToExpand(int height);

// Where a shown window may reach: its top (below a menu bar inside the
// window), the lowest y that keeps its frame, the border below the content
// too, on the screen's available area, and the highest top that keeps its
// title bar there. A hidden window has no bottom.
struct ScreenRoom {
    int top = 0;
    int bottom = std::numeric_limits<int>::max();
    int highestTop = std::numeric_limits<int>::min();
};
ScreenRoom screenRoom(const QRect &geometry, const QRect &frame, const QRect &available, const Chrome &chrome);

// A window fitted to its room: its top and height.
struct OnScreen {
    int top = 0;
    int height = 0;
    bool operator==(const OnScreen &) const = default;
};

// The window fitted to its room: its own top and height when it fits, else
// cut to what fits below its top, never below `minimumHeight`; a window
// that its minimum holds below the bottom moves up (no higher than the
// room's highest top), so that it stays whole on the screen.
OnScreen fitOnScreen(int height, const ScreenRoom &room, int minimumHeight);

// A window about to open, or shown for the first time, fitted to the
// available area (among `areas`) that shows most of it, as fitOnScreen fits
// a shown window to its room: `geometry` is its widget's place and size,
// `frame` the title bar and borders around it as far as they are known. A
// window whose content's top lies on an area but whose title bar stands
// above every area (a saved frame taller than its area comes with its
// content at the area's top) comes down so that its title bar is on the
// area. No area shows it: it keeps its height, not below `minimumHeight`.
OnScreen fitOpening(int height, const QRect &geometry, const QMargins &frame, const QList<QRect> &areas,
                    const Chrome &chrome, int minimumHeight);

// Where a window about to open stands: its widget's place and width (the
// saved frame's on a later start, the default's on a first start), the
// frame around it as far as it is known (nothing, before the window first
// shows), and the screens' available areas, the main screen's first.
struct OpeningPlace {
    QRect geometry;
    QMargins frame;
    QList<QRect> areas;
};

// A window about to open, before its links panel takes the saved state.
struct Opening {
    QRect geometry;   // its widget's place and size once the panel has its state
    int height = 0;   // the window height it is given first
};

// Where a window opens and how high, on a first start (no saved height) or
// a later one: the design's content below the toolbar, or the saved
// height, fitted to the available area that shows it (fitOpening: a window
// saved with its toolbar hidden counts the toolbar, which shows again, and
// may have been as tall as the area), then placed by the top rule
// (MainWindowLayout::placeOnScreen). A later start whose links were hidden
// gives the window one column of link labels more first, so that hiding
// them gives the fitted height. Every start then gives the window the
// panel's minimum, which follows the chrome: a first start's is a later
// start's, with the panel open whatever was stored.
Opening opening(std::optional<int> savedHeight, bool linksShown, int columnHeight, const Chrome &chrome,
                const OpeningPlace &place);

// The expand/collapse flag and the window once it is fitted to its room;
// the flag is decided from the height before the fitting.
struct ExpandStatus {
    bool windowToExpand = false;
    OnScreen fitted;
};
ExpandStatus expandStatus(int height, const ScreenRoom &room, int minimumHeight);

// The window after the panel's triangle turned to `open`: it first gets the
// minimum height of the new state, then grows or shrinks by one column of
// link labels (`columnHeight`: the heights of link labels 1, 2 and 3), and
// is then fitted to its room. `height` is the window's height before.
struct PanelResize {
    int minimumHeight = 0;
    OnScreen fitted;
    bool windowToExpand = false;   // decided before the height is fitted to the room
};
PanelResize resizeForPanel(bool open, int height, int columnHeight, const Chrome &chrome, const ScreenRoom &room);

// The collapsed window's height for one column of link labels this high.
int collapsedHeight(int columnHeight, const Chrome &chrome);

// A click on the expand/collapse button, before the panel's triangle turns:
// collapsing first takes the minimum of the panel as it is (the design's
// would hold the window above the collapsed height), then the window asks
// for the expanded or collapsed height and the triangle turns open or
// closed.
struct ExpandCollapse {
    std::optional<int> minimumHeight;
    int height = 0;
    bool linksOpen = false;
};
ExpandCollapse expandCollapse(bool windowToExpand, bool linksOpen, int columnHeight, const Chrome &chrome);

} // namespace MainWindowHeights
