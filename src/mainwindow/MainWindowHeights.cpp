/*
 * Converts between the window's stored height and its widget's, and works out the heights for
 * opening, the minimum, a turn of the panel's triangle and the expand/collapse button. These
 * functions keep no state of their own: the window passes its Chrome and room in and applies what
 * comes back. Opening runs from the saved or design height through fitOpening, which picks an area
 * and builds a ScreenRoom with screenRoom, then through fitOnScreen and finally
 * MainWindowLayout::placeOnScreen. Panel turns go through expandStatus to the same fitOnScreen.
 */
#include "mainwindow/MainWindowHeights.h"

#include "prefs/Settings.h"

#include <algorithm>

namespace MainWindowHeights {

int windowHeight(int widgetHeight, const Chrome &chrome)
{
    // A widget 550 high under a 20-pixel menu bar is a window 530 high.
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
    // A window saved at 500 with the links hidden and a 60-pixel column gets 560; closing the
    // panel then takes the 60 back off.
    return linksShown ? savedHeight : savedHeight + columnHeight;
}

int savedHeight(int windowHeight, const Chrome &chrome)
{
    // A window 470 high, with a 30-pixel toolbar hidden, saves 500.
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
    // The bottom is exclusive. An area from y 25, 875 high, with a 5-pixel border gives 895, which
    // top plus height may reach but not pass. The highest top keeps the title bar and the menu bar
    // on the area.
    return {geometry.top() + chrome.menuBar, available.top() + available.height() - border,
            available.top() + titleBar + chrome.menuBar};
}

OnScreen fitOnScreen(int height, const ScreenRoom &room, int minimumHeight)
{
    OnScreen at{room.top, height};
    if (room.top + height > room.bottom)
        at.height = room.bottom - room.top;
    // With room top 800, bottom 895 and a minimum of 213, a height of 500 is cut to 95 and raised
    // to 213, and the top moves up to 682; std::min keeps a top from ever moving down.
    at.height = std::max(at.height, minimumHeight);
    // Held below the bottom by its minimum, the window moves up: its lower
    // part (the links panel's rows) would lie off the screen.
    if (at.top + at.height > room.bottom)
        at.top = std::min(room.top, std::max(room.highestTop, room.bottom - at.height));
    return at;
}

OnScreen fitOpening(int height, const QRect &geometry, const QMargins &frame, const QList<QRect> &areas,
                    const Chrome &chrome, int minimumHeight)
{
    const QRect outer = geometry.marginsAdded(frame);
    const std::optional<QRect> area = Settings::areaShowingMost(outer, areas);
    if (!area)
        return fitOnScreen(height, ScreenRoom{geometry.top() + chrome.menuBar}, minimumHeight);
    ScreenRoom room = screenRoom(geometry, outer, *area, chrome);
    if (MainWindowLayout::topOnScreen(geometry, areas) && !MainWindowLayout::topOnScreen(outer, areas))
        room.top = std::max(room.top, room.highestTop);
    return fitOnScreen(height, room, minimumHeight);
}

Opening opening(std::optional<int> savedHeight, bool linksShown, int columnHeight, const Chrome &chrome,
                const OpeningPlace &place)
{
    // A first start has no stored panel state, so the panel counts as open.
    const bool linksOpen = !savedHeight || linksShown;
    const int height = savedHeight ? *savedHeight : openingHeight(chrome);
    QRect geometry(place.geometry.topLeft(), QSize(place.geometry.width(), widgetHeight(height, chrome)));
    const OnScreen fitted =
        fitOpening(height, geometry, place.frame, place.areas, chrome, minimumHeight(linksOpen, chrome));
    // The fitted top is the content's, below the menu bar, so the widget starts that much higher.
    geometry.moveTop(fitted.top - chrome.menuBar);
    geometry.setHeight(widgetHeight(fitted.height, chrome));
    geometry = MainWindowLayout::placeOnScreen(geometry, place.areas);
    // The height comes from the geometry after placeOnScreen, which may have stretched it down to
    // the area's bottom.
    return {geometry, restoredHeight(windowHeight(geometry.height(), chrome), linksOpen, columnHeight)};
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
    // With a 60-pixel column and a 30-pixel toolbar: 260 + 60 - 60 - 30 = 230.
    return kDesignMinimumHeight + columnHeight - kCollapsedTrim - chrome.toolbar;
}

ExpandCollapse expandCollapse(bool windowToExpand, bool linksOpen, int columnHeight, const Chrome &chrome)
{
    ExpandCollapse step;
    // Expanding leaves the minimum unset; only collapsing lowers it first.
    if (!windowToExpand)
        step.minimumHeight = minimumHeight(linksOpen, chrome);
    step.height = windowToExpand ? kExpandedHeight : collapsedHeight(columnHeight, chrome);
    step.linksOpen = windowToExpand;
    return step;
}

} // namespace MainWindowHeights
