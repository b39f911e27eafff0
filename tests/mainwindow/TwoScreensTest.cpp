// The main window on two screens, one below the other (the offscreen
// platform set up by two-screens.json, which lists its screens by name:
// "1-main" is the main one).
#include "MainWindowFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

using mwtest::MainWindowTest;

namespace {
// The screen below the main one.
QScreen *lowerScreen()
{
    const QScreen *main = QGuiApplication::primaryScreen();
    return QGuiApplication::screenAt(main->geometry().bottomLeft() + QPoint(0, 1));
}
} // namespace

TEST_F(MainWindowTest, OnTheLowerScreenTheLinksPanelKeepsTheWindowsHeight)
{
    QScreen *below = lowerScreen();
    ASSERT_NE(below, nullptr);
    ASSERT_NE(below, QGuiApplication::primaryScreen());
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

// A window as tall as its screen's available area, closed with its toolbar
// hidden, saves a height that counts the toolbar, as the toolbar shows
// again at the next start. That start opened the window the toolbar's
// height past the bottom of the area, the links panel's last row off the
// screen. It now opens whole on the area, where it stood, and as tall, the
// links panel open or closed, on either screen.
TEST_F(MainWindowTest, ARestartAfterTheToolbarWasHiddenOpensTheWindowWholeOnItsScreen)
{
    const struct {
        const char *what;
        bool lower, linksOpen;
    } cases[] = {
        {"main screen, links open", false, true},
        {"main screen, links closed", false, false},
        {"lower screen, links open", true, true},
        {"lower screen, links closed", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QScreen *screen = c.lower ? lowerScreen() : QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        start();
        w->setLinksOpen(c.linksOpen);
        fillTheAreasHeightWithTheToolbarHidden(area, area.left() + 100);
        ASSERT_EQ(w->screen(), screen);
        ASSERT_EQ(w->frameGeometry().top(), area.top());
        ASSERT_EQ(w->frameGeometry().bottom(), area.bottom());
        stop();

        start();
        ASSERT_TRUE(toolbar(w)->isVisible());
        EXPECT_EQ(w->linksOpen(), c.linksOpen);
        EXPECT_EQ(w->screen(), screen);
        EXPECT_EQ(w->frameGeometry().top(), area.top());
        EXPECT_EQ(w->frameGeometry().bottom(), area.bottom());
        const QWidget *lastRow = panelLabel(w, c.linksOpen ? 12 : 0);
        EXPECT_LE(lastRow->mapToGlobal(QPoint(0, lastRow->height() - 1)).y(), area.bottom());
        stop();
    }
}
