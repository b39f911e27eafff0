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
        EXPECT_EQ(p.searchBar[SearchField], c.searchField) << c.what;
        EXPECT_EQ(p.searchBar[FindButton], c.findButton) << c.what;
        EXPECT_EQ(p.results, c.results) << c.what;
        EXPECT_EQ(p.status, QPoint(-1, c.belowResults)) << c.what;
        EXPECT_EQ(p.triangle, QPoint(13, c.belowResults)) << c.what;
        EXPECT_EQ(p.links.front(), c.firstLink) << c.what;
        EXPECT_EQ(p.links.back(), c.lastLink) << c.what;
        // Label 5 stands in the second column's second row.
        EXPECT_EQ(p.links[4].topLeft(), QPoint(177, c.firstLink.y() + 20)) << c.what;
    }
}

// The search bar keeps the design's places while every text fits them; a
// control that needs more room takes it, and moves what stands on its right.
TEST(MainWindowLayout, TheSearchBarMakesRoomForItsTexts)
{
    struct Case {
        const char *what;
        std::array<QSize, kSearchBarControls> needs;
        SearchBarRects at;
        int grown;
        int minimumWidth;
    };
    const QSize none;
    const Case cases[] = {
        {"every text fits", {QSize(20, 15), none, QSize(90, 15), QSize(100, 18), none, QSize(117, 22), QSize(40, 20)},
         kSearchBarDesign, 0, 680},
        {"a caption grows left up to the popup before it, then right",
         {none, none, QSize(140, 20), none, none, none, none},
         {kBooksCaption, kBooksPopup, QRect(215, 12, 140, 23), QRect(361, 13, 121, 20), QRect(487, 14, 16, 16),
          QRect(509, 12, 83, 22), kFindButton},
         0, 680},
        {"the first caption grows right from the window's margin", {QSize(30, 21), none, none, none, none, none, none},
         {QRect(5, 13, 30, 21), QRect(42, 13, 172, 20), QRect(210, 12, 116, 23), QRect(332, 13, 121, 20),
          QRect(458, 14, 16, 16), QRect(480, 12, 112, 22), kFindButton},
         0, 680},
        {"the Find button grows left into the field", {none, none, none, none, none, none, QSize(87, 20)},
         {kBooksCaption, kBooksPopup, kKindCaption, kKindPopup, kBusyIndicator, QRect(475, 12, 97, 22),
          QRect(585, 12, 87, 20)},
         0, 680},
        {"a higher popup: the others stand centred beside it", {none, none, none, QSize(0, 30), none, none, none},
         {QRect(5, 18, 25, 21), QRect(37, 18, 172, 20), QRect(205, 17, 116, 23), QRect(327, 13, 121, 30),
          QRect(453, 19, 16, 16), QRect(475, 17, 117, 22), QRect(605, 17, 67, 20)},
         10, 680},
        {"too wide for the design: the window's least width grows",
         {none, QSize(250, 0), QSize(150, 0), none, none, none, none},
         {kBooksCaption, QRect(37, 13, 250, 20), QRect(293, 12, 150, 23), QRect(449, 13, 121, 20),
          QRect(575, 14, 16, 16), QRect(597, 12, 0, 22), kFindButton},
         0, 680 + 60 + 5},
    };
    for (const Case &c : cases) {
        const SearchBar bar = searchBar(c.needs);
        for (int i = 0; i < kSearchBarControls; ++i)
            EXPECT_EQ(bar.at[std::size_t(i)], c.at[std::size_t(i)]) << c.what << ", control " << i;
        EXPECT_EQ(bar.grown, c.grown) << c.what;
        EXPECT_EQ(bar.minimumWidth, c.minimumWidth) << c.what;
        // The results stand below the bar, as much lower as it grew; a wider
        // window gives the field the room.
        const Placement p = place(QSize(800, 480), true, bar);
        EXPECT_EQ(p.results.top(), kResults.top() + c.grown) << c.what;
        EXPECT_EQ(p.searchBar[FindButton], c.at[FindButton].translated(120, 0)) << c.what;
        EXPECT_EQ(p.searchBar[SearchField].left(), c.at[SearchField].left()) << c.what;
        EXPECT_EQ(p.searchBar[SearchField].right() + 1 + 13, p.searchBar[FindButton].left()) << c.what;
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
