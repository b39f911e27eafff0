#include "mainwindow/MainWindowLayout.h"

#include <gtest/gtest.h>

using namespace MainWindowLayout;

TEST(MainWindowLayout, TheControlsFollowTheContentsSize)
{
    struct Case {
        const char *what;
        QSize content;
        bool linksOpen;
        QRect group, searchField, findButton, results;
        int belowResults;         // the status label's and the triangle's top
        QRect firstLink, lastLink;
    };
    const Case cases[] = {
        {"design width, panel open", {680, 480}, true, {0, -1, 680, 481}, {475, 12, 117, 22}, {605, 12, 67, 20},
         {-1, 47, 681, 353}, 402, {11, 420, 156, 16}, {509, 460, 156, 16}},
        {"design width, panel closed", {680, 480}, false, {0, -1, 680, 481}, {475, 12, 117, 22}, {605, 12, 67, 20},
         {-1, 47, 681, 401}, 450, {11, 420, 156, 16}, {509, 460, 156, 16}},
        {"narrower than the design", {600, 480}, false, {0, -1, 680, 481}, {475, 12, 117, 22}, {605, 12, 67, 20},
         {-1, 47, 681, 401}, 450, {11, 420, 156, 16}, {509, 460, 156, 16}},
        {"wider, the field and the results grow", {800, 300}, true, {0, -1, 800, 301}, {475, 12, 237, 22},
         {725, 12, 67, 20}, {-1, 47, 801, 173}, 222, {11, 240, 156, 16}, {509, 280, 156, 16}},
        {"too low for any results", {680, 100}, true, {0, -1, 680, 101}, {475, 12, 117, 22}, {605, 12, 67, 20},
         {-1, 47, 681, 0}, 49, {11, 40, 156, 16}, {509, 80, 156, 16}},
    };
    for (const Case &c : cases) {
        const Placement p = place(c.content, c.linksOpen);
        EXPECT_EQ(p.group, c.group) << c.what;
        EXPECT_EQ(p.searchField, c.searchField) << c.what;
        EXPECT_EQ(p.findButton, c.findButton) << c.what;
        EXPECT_EQ(p.results, c.results) << c.what;
        EXPECT_EQ(p.status, QPoint(-1, c.belowResults)) << c.what;
        EXPECT_EQ(p.triangle, QPoint(13, c.belowResults)) << c.what;
        EXPECT_EQ(p.links.front(), c.firstLink) << c.what;
        EXPECT_EQ(p.links.back(), c.lastLink) << c.what;
        // Label 5 stands in the second column's second row.
        EXPECT_EQ(p.links[4].topLeft(), QPoint(177, c.firstLink.y() + 20)) << c.what;
    }
}

TEST(PlaceOnScreen, ClampsFramesOntoTheScreen)
{
    const QList<QRect> screens{QRect(0, 22, 1440, 850), QRect(1440, 0, 1024, 768)};
    struct Case {
        QRect frame;
        QRect placed;
    };
    const Case cases[] = {
        {QRect(100, 100, 680, 560), QRect(100, 100, 680, 560)},         // fits: unchanged
        {QRect(1600, 100, 680, 560), QRect(1600, 100, 680, 560)},       // on the second screen
        {QRect(5000, 4000, 680, 560), QRect(760, 312, 680, 560)},       // off every screen
        {QRect(-3000, 200, 680, 560), QRect(0, 200, 680, 560)},
        {QRect(100, 10, 680, 560), QRect(100, 100, 680, 772)},          // above the available top
        {QRect(100, -900, 680, 560), QRect(100, 22, 680, 560)},      // off: onto the screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeOnScreen(c.frame, screens), c.placed)
            << c.frame.x() << "," << c.frame.y();
}

// With a screen above the main one, the top rule holds for the screen that
// shows the frame: a title bar on the upper screen stays where it is.
TEST(PlaceOnScreen, TheTopRuleKeepsATitleBarThatIsOnAScreenAboveTheMainOne)
{
    const QList<QRect> screens{QRect(0, 22, 1440, 850), QRect(0, -1080, 1920, 1080)};
    struct Case {
        QRect frame;
        QRect placed;
    };
    const Case cases[] = {
        {QRect(100, -900, 680, 560), QRect(100, -900, 680, 560)},     // on the upper screen
        {QRect(100, -100, 680, 560), QRect(100, -100, 680, 560)},     // across both, top on the upper one
        {QRect(1500, -100, 300, 560), QRect(1500, -100, 300, 560)},   // beside the main screen, top on the upper one
        {QRect(100, 10, 680, 560), QRect(100, 100, 680, 772)},        // top in the gap between them
        {QRect(1500, -1100, 300, 560), QRect(1500, -980, 300, 980)},  // above the upper screen: its own top rule
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeOnScreen(c.frame, screens), c.placed)
            << c.frame.x() << "," << c.frame.y();
}
