// The main window on the second of two screens, one below the other
// (the offscreen platform set up by two-screens.json, which lists its
// screens by name: "1-main" is the main one).
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>

using mwtest::MainWindowTest;

TEST_F(MainWindowTest, OnTheLowerScreenTheLinksPanelKeepsTheWindowsHeight)
{
    QScreen *main = QGuiApplication::primaryScreen();
    QScreen *below = QGuiApplication::screenAt(main->geometry().bottomLeft() + QPoint(0, 1));
    ASSERT_NE(below, nullptr);
    ASSERT_NE(below, main);
    start();
    const QRect lower = below->availableGeometry();
    w->setGeometry(lower.left() + 100, lower.top() + 100, 680, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->screen(), below);

    const int height = w->height();
    for (int toggle = 0; toggle < 2; ++toggle) {
        const bool wasOpen = w->linksOpen();
        w->setLinksOpen(!wasOpen);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->geometry().top(), lower.top() + 100);
        EXPECT_GT(w->height(), w->minimumHeight()) << "panel " << (wasOpen ? "closed" : "opened");
    }
    EXPECT_EQ(w->height(), height);
}
