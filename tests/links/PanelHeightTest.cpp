/*
 * Checks resizeForPanel and its helpers against worked heights. Opening the links panel adds one
 * column to the window's height and closing it takes one away. The result is held at a minimum
 * that includes the toolbar and cut at the screen's bottom, and a flag marks a height below 424.
 */
#include "links/PanelHeight.h"

#include <gtest/gtest.h>

namespace {

using namespace links;

struct ResizeCase {
    const char *name;
    bool open;
    int height;
    int toolbar;
    int top;
    int screenBottom;
    PanelResize expected;
};

TEST(PanelHeight, TheTriangleResizesTheWindowByOneColumnOfLinks)
{
    const int column = 48;   // three link labels of 16 pixels
    // Each expected triple is minimum, height and flag. Closing at 460 gives 460 - 48 = 412, which
    // is below 424, so the flag is set. With a 30-pixel toolbar the closed minimum is 136 + 30 =
    // 166, which lifts 200 - 48 = 152. Opened with its top at 500, the window stops at 1000 - 500
    // = 500.
    const ResizeCase cases[] = {
        {"close at 520", false, 520, 0, 40, 1000, {136, 472, false}},
        {"open again at 472", true, 472, 0, 40, 1000, {183, 520, false}},
        {"close at 460: expand next", false, 460, 0, 40, 1000, {136, 412, true}},
        {"open at 400: still expand next", true, 376, 0, 40, 1000, {183, 424, false}},
        {"toolbar counts in the minimum", false, 200, 30, 40, 1000, {166, 166, true}},
        {"open below the screen's bottom", true, 520, 0, 500, 1000, {183, 500, false}},
        {"never below the minimum on a small screen", true, 400, 0, 900, 1000, {183, 183, false}},
    };
    for (const ResizeCase &c : cases) {
        const PanelResize r = resizeForPanel(c.open, c.height, column, c.toolbar, c.top, c.screenBottom);
        EXPECT_EQ(r.minimumHeight, c.expected.minimumHeight) << c.name;
        EXPECT_EQ(r.height, c.expected.height) << c.name;
        EXPECT_EQ(r.windowToExpand, c.expected.windowToExpand) << c.name;
    }
}

TEST(PanelHeight, TheExpandFlagIsDecidedBeforeTheWindowIsFittedToTheScreen)
{
    // 460 + 48 = 508 is not below 424; the screen then cuts it to 380.
    const PanelResize r = resizeForPanel(true, 460, 48, 0, 620, 1000);
    EXPECT_EQ(r.height, 380);
    EXPECT_FALSE(r.windowToExpand);
}

TEST(PanelHeight, MinimumAndScreenFit)
{
    EXPECT_EQ(panelMinimumHeight(true, 0), 183);
    EXPECT_EQ(panelMinimumHeight(false, 28), 164);
    EXPECT_TRUE(isWindowToExpand(423));
    EXPECT_FALSE(isWindowToExpand(424));
    // The first argument is the window's top: 100 + 500 fits under 1000, while 600 + 500 does not
    // and is cut to 1000 - 600 = 400.
    EXPECT_EQ(heightOnScreen(100, 500, 1000, 136), 500);
    EXPECT_EQ(heightOnScreen(600, 500, 1000, 136), 400);
}

} // namespace
