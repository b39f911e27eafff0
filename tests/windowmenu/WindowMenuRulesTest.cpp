/*
 * Checks the pure geometry and naming rules of the Window menu: the zoomed frame, the default
 * place of the mini window, the shortened title of an entry and the name of an entry by its
 * number.
 */
#include "windowmenu/WindowMenuRules.h"

#include <gtest/gtest.h>

using namespace WindowMenuRules;

TEST(WindowMenuRules, ZoomedFrameFillsTheAvailableWidthFromTop100ToTheBottom)
{
    struct Case {
        const char *what;
        QRect available;
        QRect zoomed;
    };
    // QRect's bottom is top plus height minus one. In the first case the available bottom is 22 +
    // 746 - 1 = 767, and the zoomed frame meets it with 100 + 668 - 1 = 767.
    const Case cases[] = {
        // 1024 by 768 with a menu bar of 22: 746 high from top 22.
        {"menu bar at the top", QRect(0, 22, 1024, 746), QRect(0, 100, 1024, 668)},
        {"whole screen", QRect(0, 0, 1280, 1024), QRect(0, 100, 1280, 924)},
        {"second screen to the right, panel at the bottom", QRect(1280, 0, 1920, 1040),
         QRect(1280, 100, 1920, 940)},
    };
    for (const Case &c : cases) {
        const QRect zoomed = zoomedFrame(c.available);
        EXPECT_EQ(zoomed, c.zoomed) << c.what;
        // The bottom meets the available area's bottom.
        EXPECT_EQ(zoomed.bottom(), c.available.bottom()) << c.what;
    }
}

TEST(WindowMenuRules, MiniWindowDefaultPlaceIs150AboveTheBottomAnd5FromTheRight)
{
    struct Case {
        const char *what;
        QSize window;
        QRect available;
        QPoint place;
    };
    // In the second case the place is 22 + 746 - 156 - 150 = 462 down and 1024 - 212 - 5 = 807
    // across. The third case starts from the area's own origin, giving 50 + 600 - 64 - 150 = 436
    // and 100 + 800 - 64 - 5 = 831.
    const Case cases[] = {
        // 22 + 746 - 64 - 150 = 554; 1024 - 64 - 5 = 955.
        {"1024 by 768, menu bar of 22, 64 by 64 icon", QSize(64, 64), QRect(0, 22, 1024, 746), QPoint(955, 554)},
        {"design size", QSize(212, 156), QRect(0, 22, 1024, 746), QPoint(807, 462)},
        {"area not at the origin", QSize(64, 64), QRect(100, 50, 800, 600), QPoint(831, 436)},
    };
    for (const Case &c : cases) {
        const QPoint place = miniWindowPlace(c.window, c.available);
        EXPECT_EQ(place, c.place) << c.what;
        const QRect frame(place, c.window);
        EXPECT_EQ(c.available.bottom() - frame.bottom(), 150) << c.what;
        EXPECT_EQ(c.available.right() - frame.right(), 5) << c.what;
    }
}

TEST(WindowMenuRules, EntryShowsTheFirst31CharactersOfTheTitle)
{
    const QString title40 = QStringLiteral("English-German Dictionary - 40 chars ...");
    ASSERT_EQ(title40.size(), 40);
    EXPECT_EQ(entryTitle(title40), title40.left(31));
    EXPECT_EQ(entryTitle(title40).size(), 31);
    EXPECT_EQ(entryTitle(QStringLiteral("Short")), QStringLiteral("Short"));
    EXPECT_EQ(entryTitle(QString()), QString());
    // A character beyond the Basic Multilingual Plane is not cut in half.
    const QString wide = QString(30, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F4D6") + QStringLiteral("b");
    EXPECT_EQ(entryTitle(wide), wide.left(32));
    EXPECT_EQ(entryName(7), QStringLiteral("Window7"));
}
