#include "mainwindow/MainWindowHeights.h"

#include <gtest/gtest.h>

namespace {

using namespace MainWindowHeights;

// A toolbar of this height, enabled, below no menu bar.
Chrome toolbarOf(int height)
{
    return Chrome{0, height, true};
}

TEST(MainWindowHeights, WindowAndWidgetHeightsDifferByAMenuBarInsideTheWindow)
{
    const struct {
        const char *what;
        Chrome chrome;
        int widget, window;
    } cases[] = {
        {"no menu bar in the window", {0, 40, true}, 600, 600},
        {"a menu bar in the window", {22, 40, true}, 600, 578},
        {"a hidden toolbar", {22, 0, true}, 300, 278},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(windowHeight(c.widget, c.chrome), c.window) << c.what;
        EXPECT_EQ(widgetHeight(c.window, c.chrome), c.widget) << c.what;
    }
}

TEST(MainWindowHeights, OpeningAndRestoredHeights)
{
    // Without a saved frame: the design's content below the toolbar.
    EXPECT_EQ(openingHeight(toolbarOf(40)), 560);
    EXPECT_EQ(openingHeight(Chrome{22, 58, true}), 578);
    EXPECT_EQ(openingHeight(Chrome{}), 520);

    const struct {
        int saved;
        bool linksShown;
        int column, height;
    } cases[] = {{500, true, 48, 500}, {500, false, 48, 548}, {183, false, 57, 240}};
    for (const auto &c : cases)
        EXPECT_EQ(restoredHeight(c.saved, c.linksShown, c.column), c.height) << c.saved << " " << c.linksShown;
}

// A menu bar of 19 and a toolbar of 65 above the content, as the desktop
// lays them out; the links panel's column of three labels is 48 high.
// Whatever the start, the window opens with the open panel's minimum, 248
// (267 with the menu bar), and hiding the toolbar then lowers it to 183
// (202) at once.
TEST(MainWindowHeights, EveryStartOpensWithThePanelsMinimum)
{
    const Chrome shown{19, 65, true};
    const Chrome hidden{19, 0, true, 65};
    const struct {
        const char *what;
        std::optional<int> saved;
        bool linksShown;
        int height, minimumWidget, hiddenToolbarMinimumWidget;
    } cases[] = {
        {"first start", std::nullopt, true, 585, 267, 202},
        {"first start, the stored panel state ignored", std::nullopt, false, 585, 267, 202},
        {"later start, links shown", 500, true, 500, 267, 202},
        {"later start, links hidden", 300, false, 348, 267, 202},
    };
    // A screen with room for every one of them.
    const OpeningPlace place{QRect(100, 100, 680, 0), {}, {QRect(0, 0, 1280, 1024)}};
    for (const auto &c : cases) {
        EXPECT_EQ(opening(c.saved, c.linksShown, 48, shown, place).height, c.height) << c.what;
        EXPECT_EQ(widgetHeight(minimumHeight(MinimumOwner::Panel, true, shown), shown), c.minimumWidget) << c.what;
        EXPECT_EQ(widgetHeight(minimumHeight(MinimumOwner::Panel, true, hidden), hidden), c.hiddenToolbarMinimumWidget)
            << c.what << ", the toolbar then hidden";
    }
}

// Where a window opens, on a menu bar of 19 and a toolbar of 65. A window
// as tall as the available area, closed with its toolbar hidden, saved the
// toolbar's height more (896 on an area 850 high): it opened that much past
// the area's bottom. It is fitted to the area now, as a shown window is,
// with the border below its content once that is known.
TEST(MainWindowHeights, AWindowOpensFittedToTheAreaThatShowsIt)
{
    const Chrome shown{19, 65, true};
    const QRect main(0, 22, 1440, 850);
    const QRect lower(0, 900, 1280, 1024);
    const QMargins titleAndBorders(1, 20, 1, 5);
    const struct {
        const char *what;
        std::optional<int> saved;
        bool linksShown;
        OpeningPlace place;
        Opening expected;
    } cases[] = {
        {"saved as tall as the area, the hidden toolbar counted", 896, true,
         {QRect(100, 22, 680, 0), {}, {main}}, {QRect(100, 22, 680, 850), 831}},
        {"the same with the links hidden: a column more until they close", 896, false,
         {QRect(100, 22, 680, 0), {}, {main}}, {QRect(100, 22, 680, 850), 879}},
        {"the title bar and the border below counted once known", 871, true,
         {QRect(100, 42, 680, 0), titleAndBorders, {main}}, {QRect(100, 42, 680, 825), 806}},
        {"on the lower screen, fitted to its area", 1100, true,
         {QRect(50, 950, 680, 0), {}, {main, lower}}, {QRect(50, 950, 680, 974), 955}},
        {"the minimum holds the window: it moves up", 300, true,
         {QRect(100, 800, 680, 0), {}, {main}}, {QRect(100, 605, 680, 267), 248}},
        {"a saved height that fits is kept", 500, false,
         {QRect(100, 100, 680, 0), {}, {main}}, {QRect(100, 100, 680, 519), 548}},
        {"first start: the design's content, the stored panel state ignored", std::nullopt, false,
         {QRect(380, 152, 680, 0), titleAndBorders, {main, lower}}, {QRect(380, 152, 680, 604), 585}},
        {"first start, centred on a small screen: the top rule", std::nullopt, true,
         {QRect(60, -62, 680, 0), {}, {QRect(0, 0, 800, 480)}}, {QRect(60, 100, 680, 380), 361}},
        {"no screen known: as saved", 500, true, {QRect(100, 100, 680, 0), {}, {}}, {QRect(100, 100, 680, 519), 500}},
    };
    for (const auto &c : cases) {
        const Opening at = opening(c.saved, c.linksShown, 48, shown, c.place);
        EXPECT_EQ(at.geometry, c.expected.geometry) << c.what;
        EXPECT_EQ(at.height, c.expected.height) << c.what;
    }
}

// A window whose frame the desktop has just shown, on a menu bar of 19 and
// a toolbar of 65, with a title bar of 20 and a border of 5 below: fitted
// as it opens, its title bar brought down onto the area where only its
// content's top is on one (a frame taller than its area is restored with
// its content at the area's top).
TEST(MainWindowHeights, AWindowJustShownIsFittedWithItsTitleBarAndBorders)
{
    const Chrome shown{19, 65, true};
    const QMargins frame(1, 20, 1, 5);
    const QList<QRect> screen{QRect(0, 0, 1280, 1024)};
    const QList<QRect> stacked{QRect(0, 0, 1280, 1024), QRect(0, -1024, 1280, 1024)};
    const struct {
        const char *what;
        int height;
        QRect geometry;
        QList<QRect> areas;
        OnScreen expected;
    } cases[] = {
        {"content at the area's top: the title bar comes down", 1005, QRect(100, 0, 680, 1024), screen, {39, 980}},
        {"the border below counted", 985, QRect(100, 20, 680, 1004), screen, {39, 980}},
        {"whole already", 500, QRect(100, 300, 680, 519), screen, {319, 500}},
        {"the title bar on the screen above stays there", 700, QRect(100, 10, 680, 719), stacked, {29, 700}},
        {"no screen shows it", 700, QRect(5000, 10, 680, 719), screen, {29, 700}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitOpening(c.height, c.geometry, frame, c.areas, shown, 248), c.expected) << c.what;
}

// A window opens with its toolbar shown: the height it saves counts a
// hidden toolbar's room, so that the content keeps its height.
TEST(MainWindowHeights, TheSavedHeightCountsAHiddenToolbar)
{
    const struct {
        const char *what;
        Chrome chrome;
        int windowHeight, saved;
    } cases[] = {
        {"toolbar shown", {19, 65, true}, 400, 400},
        {"toolbar hidden", {19, 0, true, 65}, 335, 400},
        {"no toolbar at all", {}, 335, 335},
    };
    for (const auto &c : cases)
        EXPECT_EQ(savedHeight(c.windowHeight, c.chrome), c.saved) << c.what;
}

TEST(MainWindowHeights, TheMinimumFollowsThePanelAndAnEnabledToolbar)
{
    const struct {
        const char *what;
        bool linksOpen;
        Chrome chrome;
        int minimum;
    } cases[] = {
        {"open, no toolbar", true, {}, 183},
        {"closed, no toolbar", false, {}, 136},
        {"closed, a toolbar of 28", false, toolbarOf(28), 164},
        {"open, a toolbar of 40", true, toolbarOf(40), 223},
        {"a disabled toolbar does not count", false, {0, 40, false}, 136},
        {"a menu bar in the window does not count", true, {22, 40, true}, 223},
    };
    for (const auto &c : cases)
        EXPECT_EQ(minimumHeight(c.linksOpen, c.chrome), c.minimum) << c.what;
}

// The toolbar's right-click menu hides or shows it: the minimum the window
// applies follows at once, whether the panel is open or closed, and the
// design's minimum, until the window opens, stays as it is. A menu
// bar of 19 in the window and a toolbar of 29: with the panel open the
// window's widget may go down to 231 with the toolbar, 202 without it.
TEST(MainWindowHeights, TheMinimumFollowsTheToolbarHiddenOrShown)
{
    const Chrome shown{19, 29, true};
    const Chrome hidden{19, 0, true};
    const struct {
        const char *what;
        MinimumOwner owner;
        bool linksOpen;
        Chrome chrome;
        int minimum, widget;
    } cases[] = {
        {"panel open, toolbar shown", MinimumOwner::Panel, true, shown, 212, 231},
        {"panel open, toolbar hidden", MinimumOwner::Panel, true, hidden, 183, 202},
        {"panel closed, toolbar shown", MinimumOwner::Panel, false, shown, 165, 184},
        {"panel closed, toolbar hidden", MinimumOwner::Panel, false, hidden, 136, 155},
        {"panel open, toolbar shown but disabled", MinimumOwner::Panel, true, {19, 29, false}, 183, 202},
        {"the design's, toolbar shown", MinimumOwner::Design, true, shown, 260, 279},
        {"the design's, toolbar hidden", MinimumOwner::Design, false, hidden, 260, 279},
    };
    for (const auto &c : cases) {
        const int minimum = minimumHeight(c.owner, c.linksOpen, c.chrome);
        EXPECT_EQ(minimum, c.minimum) << c.what;
        EXPECT_EQ(widgetHeight(minimum, c.chrome), c.widget) << c.what;
    }
}

TEST(MainWindowHeights, TheExpandFlagAndTheScreensRoom)
{
    EXPECT_TRUE(isWindowToExpand(423));
    EXPECT_FALSE(isWindowToExpand(424));

    // A screen whose available area ends at 1000; a window's top may go
    // up to 50 (its title bar then at the area's top).
    const struct {
        const char *what;
        int height;
        ScreenRoom room;
        int minimum;
        ExpandStatus expected;
    } cases[] = {
        {"fits", 500, {100, 1000, 50}, 136, {false, {100, 500}}},
        {"cut at the bottom", 500, {600, 1000, 50}, 136, {false, {600, 400}}},
        {"cut, and the flag from the height before", 430, {700, 1000, 50}, 136, {false, {700, 300}}},
        {"never below the minimum: moved up instead", 423, {900, 1000, 50}, 183, {true, {817, 183}}},
        {"the minimum below the bottom, moved up", 520, {800, 1000, 50}, 248, {false, {752, 248}}},
        {"no higher than the title bar allows", 568, {800, 1000, 50}, 1100, {false, {50, 1100}}},
        {"a window above the screen is not moved down", 568, {20, 1000, 50}, 1100, {false, {20, 1100}}},
        {"a hidden window has no bottom", 400, {}, 136, {true, {0, 400}}},
        {"nor is it below its minimum", 100, {}, 136, {true, {0, 136}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fitOnScreen(c.height, c.room, c.minimum), c.expected.fitted) << c.what;
        const ExpandStatus s = expandStatus(c.height, c.room, c.minimum);
        EXPECT_EQ(s.windowToExpand, c.expected.windowToExpand) << c.what;
        EXPECT_EQ(s.fitted, c.expected.fitted) << c.what;
    }
}

TEST(MainWindowHeights, TheRoomKeepsTheFrameOnTheScreensAvailableArea)
{
    const QRect available(0, 22, 1440, 850);
    // Content at y 200, with a title bar above and a border of 5 below.
    const QRect geometry(100, 200, 680, 560);
    const QRect frame(95, 170, 690, 595);
    const ScreenRoom bare = screenRoom(geometry, frame, available, toolbarOf(40));
    EXPECT_EQ(bare.top, 200);
    EXPECT_EQ(bare.bottom, 867);
    // The title bar of 30 stays on the available area.
    EXPECT_EQ(bare.highestTop, 52);
    // A menu bar inside the window: the toolbar starts below it.
    const ScreenRoom withMenuBar = screenRoom(geometry, frame, available, Chrome{22, 40, true});
    EXPECT_EQ(withMenuBar.top, 222);
    EXPECT_EQ(withMenuBar.bottom, 867);
    EXPECT_EQ(withMenuBar.highestTop, 74);
}

struct ResizeCase {
    const char *name;
    bool open;
    int height;
    int toolbar;
    int top;
    int screenBottom;
    PanelResize expected;
};

TEST(MainWindowHeights, TheTriangleResizesTheWindowByOneColumnOfLinks)
{
    const int column = 48;   // three link labels of 16 pixels
    const ResizeCase cases[] = {
        {"close at 520", false, 520, 0, 40, 1000, {136, {40, 472}, false}},
        {"open again at 472", true, 472, 0, 40, 1000, {183, {40, 520}, false}},
        {"close at 460: expand next", false, 460, 0, 40, 1000, {136, {40, 412}, true}},
        {"open at 400: still expand next", true, 376, 0, 40, 1000, {183, {40, 424}, false}},
        {"toolbar counts in the minimum", false, 200, 30, 40, 1000, {166, {40, 166}, true}},
        {"open below the screen's bottom", true, 520, 0, 500, 1000, {183, {500, 500}, false}},
        {"the minimum moves the window up", true, 400, 0, 900, 1000, {183, {817, 183}, false}},
    };
    for (const ResizeCase &c : cases) {
        const PanelResize r =
            resizeForPanel(c.open, c.height, column, toolbarOf(c.toolbar), ScreenRoom{c.top, c.screenBottom, 30});
        EXPECT_EQ(r.minimumHeight, c.expected.minimumHeight) << c.name;
        EXPECT_EQ(r.fitted, c.expected.fitted) << c.name;
        EXPECT_EQ(r.windowToExpand, c.expected.windowToExpand) << c.name;
    }
}

TEST(MainWindowHeights, TheExpandFlagIsDecidedBeforeTheWindowIsFittedToTheScreen)
{
    // 460 + 48 = 508 is not below 424; the screen then cuts it to 380.
    const PanelResize r = resizeForPanel(true, 460, 48, Chrome{}, ScreenRoom{620, 1000});
    EXPECT_EQ(r.fitted.height, 380);
    EXPECT_FALSE(r.windowToExpand);
}

TEST(MainWindowHeights, TheCollapsedHeightKeepsTheResultsFirstLines)
{
    const struct {
        int column, toolbar, height;
    } cases[] = {{48, 28, 220}, {48, 0, 248}, {57, 40, 217}};
    for (const auto &c : cases)
        EXPECT_EQ(collapsedHeight(c.column, toolbarOf(c.toolbar)), c.height) << c.column << " " << c.toolbar;
}

TEST(MainWindowHeights, ExpandOrCollapseBeforeTheTriangleTurns)
{
    const struct {
        const char *what;
        bool toExpand, linksOpen;
        Chrome chrome;
        std::optional<int> minimum;
        int height;
    } cases[] = {
        {"expand", true, false, toolbarOf(40), std::nullopt, 520},
        {"expand with the panel open", true, true, toolbarOf(40), std::nullopt, 520},
        {"collapse with the panel open: its minimum first", false, true, toolbarOf(40), 223, 208},
        {"collapse with the panel closed", false, false, toolbarOf(40), 176, 208},
        {"collapse below a disabled toolbar", false, false, {0, 40, false}, 136, 208},
        {"collapse below a menu bar", false, true, {22, 28, true}, 211, 220},
    };
    for (const auto &c : cases) {
        const ExpandCollapse step = expandCollapse(c.toExpand, c.linksOpen, 48, c.chrome);
        EXPECT_EQ(step.minimumHeight, c.minimum) << c.what;
        EXPECT_EQ(step.height, c.height) << c.what;
        EXPECT_EQ(step.linksOpen, c.toExpand) << c.what;
    }
}

} // namespace
