#include "MainWindowFixture.h"

#include "prefs/PrefKeys.h"
#include "windowmenu/IconizeWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QProgressBar>
#include <QToolButton>

#include <memory>

using mwtest::MainWindowTest;
using mwtest::SpeechLog;

namespace {
bool enabled(MainWindow *w, const char *name)
{
    QAction *a = toolItem(w, name);
    return a && a->isEnabled();
}
} // namespace

TEST_F(MainWindowTest, ToolbarItemsInOrder)
{
    start();
    QStringList names;
    for (QAction *a : toolbar(w)->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList{"RecentSx", "RecentDx", "-", "SpeakBTN", "-", "FindClipboardBTN", "-",
                                  "ExpandCollapseBTN", "iconizeBTN"}));
    EXPECT_FALSE(enabled(w, "RecentSx"));
    EXPECT_FALSE(enabled(w, "RecentDx"));
    EXPECT_TRUE(enabled(w, "SpeakBTN"));
    EXPECT_EQ(toolItem(w, "RecentSx")->text(), QStringLiteral("Back"));
}

TEST_F(MainWindowTest, BackAndForwardStepThroughLookups)
{
    start();
    const QStringList queries{"Haus", "apple", "farm", "arm"};
    QStringList labels;
    for (const QString &q : queries) {
        find(q);
        labels << status();
    }
    ASSERT_EQ(session().history().count(), 4);
    EXPECT_TRUE(enabled(w, "RecentSx"));
    EXPECT_FALSE(enabled(w, "RecentDx"));
    const int displayed = session().foundDisplayed();

    for (int p = 3; p >= 1; --p) {
        toolItem(w, "RecentSx")->trigger();
        EXPECT_EQ(session().history().position(), p);
        EXPECT_EQ(searchField(w)->text(), queries.at(p - 1));
        EXPECT_EQ(searchField(w)->selectedText(), queries.at(p - 1));
        EXPECT_EQ(status(), labels.at(p - 1));
        EXPECT_EQ(session().resultMap().value(QStringLiteral("ParolaRicercata")), queries.at(p - 1));
        EXPECT_TRUE(enabled(w, "RecentDx"));
        EXPECT_EQ(enabled(w, "RecentSx"), p > 1);
    }
    toolItem(w, "RecentSx")->trigger();   // nothing before position 1
    EXPECT_EQ(session().history().position(), 1);
    // Styles come back with the text: the headword is bold again.
    resultsView(w)->setCaret(1);
    EXPECT_TRUE(resultsView(w)->textCursor().charFormat().font().bold());

    for (int p = 2; p <= 4; ++p) {
        session().goForward();
        EXPECT_EQ(session().history().position(), p);
        EXPECT_EQ(searchField(w)->text(), queries.at(p - 1));
        EXPECT_TRUE(enabled(w, "RecentSx"));
        EXPECT_EQ(enabled(w, "RecentDx"), p < 4);
    }
    EXPECT_EQ(w->searchedString(), QStringLiteral("arm"));
    EXPECT_EQ(session().foundDisplayed(), displayed);

    // A lookup after stepping back drops the entries after the position.
    session().goBack();
    session().goBack();
    find(QStringLiteral("apple"));
    EXPECT_EQ(session().history().count(), 3);
    EXPECT_FALSE(enabled(w, "RecentDx"));
}

TEST_F(MainWindowTest, StepsWaitWhileALookupRuns)
{
    start();
    find(QStringLiteral("Haus"));
    find(QStringLiteral("apple"));
    searchField(w)->setText(QStringLiteral("farm"));
    findButton(w)->click();
    ASSERT_TRUE(session().isRunning());
    EXPECT_FALSE(enabled(w, "RecentSx"));
    EXPECT_TRUE(busyArrows(w)->isVisibleTo(w));
    session().goBack();
    EXPECT_EQ(session().history().position(), 2);
    waitForLookup();
    EXPECT_EQ(session().history().position(), 3);
    EXPECT_TRUE(enabled(w, "RecentSx"));
    EXPECT_FALSE(busyArrows(w)->isVisibleTo(w));

    // A new lookup supersedes the running one: only the newest is shown.
    searchField(w)->setText(QStringLiteral("Haus"));
    findButton(w)->click();
    searchField(w)->setText(QStringLiteral("apple"));
    findButton(w)->click();
    waitForLookup();
    EXPECT_EQ(session().resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("apple"));
    EXPECT_EQ(session().history().count(), 4);
}

TEST_F(MainWindowTest, ALookupChangesTheHistoryButtonsAtItsStartAndItsEndOnly)
{
    start();
    find(QStringLiteral("Haus"));
    find(QStringLiteral("apple"));
    QAction *back = toolItem(w, "RecentSx");
    ASSERT_TRUE(back->isEnabled());
    const qint64 icon = back->icon().cacheKey();
    QStringList changes;
    QObject::connect(back, &QAction::changed, back,
                     [&] { changes << QString::fromLatin1(back->isEnabled() ? "enabled" : "disabled"); });
    find(QStringLiteral("farm"));
    // Back waits while the lookup runs and comes back with its result; the
    // icon stays the one made with the toolbar.
    EXPECT_EQ(changes, (QStringList{"disabled", "enabled"}));
    EXPECT_EQ(back->icon().cacheKey(), icon);
}

TEST_F(MainWindowTest, SpeakSelectionQueryNeitherAndRefusal)
{
    start();
    ASSERT_NE(w->voice(), nullptr);
    find(QStringLiteral("apple"));
    const QString headword = session().resultMap().headword(1);
    resultsView(w)->setSelection(int(resultsView(w)->Text().indexOf(headword)), int(headword.size()));
    toolItem(w, "SpeakBTN")->trigger();
    EXPECT_EQ(speech.spoken, QStringList{headword});

    resultsView(w)->setCaret(0);
    searchField(w)->setText(QStringLiteral(" Haus "));
    toolItem(w, "SpeakBTN")->trigger();
    EXPECT_EQ(speech.spoken.last(), QStringLiteral(" Haus "));   // not trimmed

    speech.busy = true;
    toolItem(w, "SpeakBTN")->trigger();
    EXPECT_EQ(speech.stops, 1);   // the running speech stops first

    searchField(w)->clear();
    resultsView(w)->setCaret(0);
    const int spoken = int(speech.spoken.size());
    toolItem(w, "SpeakBTN")->trigger();
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(speech.spoken.size(), spoken);

    speech.refuse = true;
    searchField(w)->setText(QStringLiteral("Haus"));
    toolItem(w, "SpeakBTN")->trigger();
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.first().message, QStringLiteral("An error occurred trying to speak the text."));
    EXPECT_TRUE(enabled(w, "SpeakBTN"));
}

// An engine that accepts the text and then fails, or never starts speaking,
// ends in the same alert as a refusal, once per text; the window stays usable.
TEST_F(MainWindowTest, SpeakFailingAfterAcceptanceShowsTheAlertOnce)
{
    const struct {
        const char *name;
        SpeechLog::Engine engine;
    } cases[] = {
        {"fails later", SpeechLog::Engine::FailsLater},
        {"never starts", SpeechLog::Engine::NeverStarts},
    };
    start();
    ASSERT_NE(w->voice(), nullptr);
    searchField(w)->setText(QStringLiteral("Haus"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        services.messages.clear();
        speech.engine = c.engine;
        toolItem(w, "SpeakBTN")->trigger();
        EXPECT_TRUE(services.messages.isEmpty());   // not before the failure shows
        ASSERT_TRUE(QTest::qWaitFor([&] { return !services.messages.isEmpty(); }, 5000));
        QTest::qWait(10 * speech.startTimeoutMs);   // nothing more comes for that text
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages.first().message, QStringLiteral("An error occurred trying to speak the text."));
        EXPECT_TRUE(enabled(w, "SpeakBTN"));
    }
    // Each failed text has its own alert.
    services.messages.clear();
    speech.engine = SpeechLog::Engine::NeverStarts;
    toolItem(w, "SpeakBTN")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.messages.size() == 1; }, 5000));
    toolItem(w, "SpeakBTN")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.messages.size() == 2; }, 5000));
}

TEST_F(MainWindowTest, SpokenOrStoppedSpeechShowsNoAlert)
{
    start();
    ASSERT_NE(w->voice(), nullptr);
    searchField(w)->setText(QStringLiteral("Haus"));

    speech.engine = SpeechLog::Engine::Speaks;
    toolItem(w, "SpeakBTN")->trigger();
    QTest::qWait(10 * speech.startTimeoutMs);
    EXPECT_TRUE(services.messages.isEmpty());

    // Speak again while the engine has not yet started: the first text is
    // stopped by the user, even if the engine then reports an error, and the
    // second is spoken.
    speech.engine = SpeechLog::Engine::NeverStarts;
    speech.errorOnStop = true;
    toolItem(w, "SpeakBTN")->trigger();
    speech.busy = true;
    speech.engine = SpeechLog::Engine::Speaks;
    toolItem(w, "SpeakBTN")->trigger();
    EXPECT_EQ(speech.stops, 1);
    QTest::qWait(10 * speech.startTimeoutMs);
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(speech.spoken.size(), 3);
}

TEST_F(MainWindowTest, NoSynthesizerDisablesSpeak)
{
    withSpeech = false;
    start();
    EXPECT_EQ(w->voice(), nullptr);
    EXPECT_FALSE(enabled(w, "SpeakBTN"));
    searchField(w)->setText(QStringLiteral("Haus"));
    toolItem(w, "SpeakBTN")->trigger();   // must not fail
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(MainWindowTest, CollapseAndExpand)
{
    start();
    ASSERT_TRUE(w->linksOpen());
    EXPECT_FALSE(w->isWindowToExpand());
    toolItem(w, "ExpandCollapseBTN")->trigger();
    EXPECT_FALSE(w->linksOpen());
    EXPECT_FALSE(panelLabel(w, 1)->isVisibleTo(w));
    EXPECT_TRUE(w->isWindowToExpand());
    EXPECT_LT(w->windowHeight(), 424);
    EXPECT_EQ(w->width(), 680);
    // The window ends at its minimum height with the links closed.
    EXPECT_GE(w->height(), w->minimumHeight());

    toolItem(w, "ExpandCollapseBTN")->trigger();
    EXPECT_TRUE(w->linksOpen());
    EXPECT_TRUE(panelLabel(w, 12)->isVisibleTo(w));
    EXPECT_FALSE(w->isWindowToExpand());
    EXPECT_EQ(w->windowHeight(), 520 + w->linksHeight());
}

TEST_F(MainWindowTest, CollapsingOnTheFirstRunReachesTheSmallSize)
{
    // No frame stored: the window opens at its design size and minimum.
    start();
    toolItem(w, "ExpandCollapseBTN")->trigger();
    ASSERT_FALSE(w->linksOpen());
    // 200 plus the column less the toolbar, then the column off; never below
    // the closed panel's minimum.
    const int tb = toolbarHeight(w);
    EXPECT_EQ(w->windowHeight(), std::max(200 - tb, 136 + tb));
}

// A toolbar the user hides takes no room: the window's heights count it
// no more, and again once it is shown.
TEST_F(MainWindowTest, AHiddenToolbarCountsInNoHeight)
{
    start();
    const QWidget *content = w->centralWidget();
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        toolbar(w)->setVisible(shown);
        const int bars = w->height() - content->height();   // the menu bar and a shown toolbar
        EXPECT_EQ(w->windowHeight(), content->height() + (shown ? toolbar(w)->height() : 0));
        // The panel's minimum for its new state counts what stands above
        // the content.
        triangle(w)->click();
        EXPECT_EQ(w->minimumHeight(), (w->linksOpen() ? 183 : 136) + bars);
    }
}

// Hidden from the window's right-click menu, or shown again, the toolbar
// changes the window's minimum height at once, with the panel open or
// closed: the window may go as low as the panel and the bars it shows.
TEST_F(MainWindowTest, HidingOrShowingTheToolbarAppliesTheMinimumHeight)
{
    start();
    const std::unique_ptr<QMenu> menu(w->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QAction *toggle = toolbar(w)->toggleViewAction();
    ASSERT_TRUE(menu->actions().contains(toggle));
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "panel open" : "panel closed");
        // A turn of the triangle applies the panel's minimum again.
        triangle(w)->click();
        if (w->linksOpen() != open)
            triangle(w)->click();
        const int panel = open ? 183 : 136;
        ASSERT_EQ(w->minimumHeight(), panel + barsHeight(w));
        ASSERT_GT(toolbarHeight(w), 0);
        for (const bool shown : {false, true}) {
            toggle->trigger();
            ASSERT_EQ(toolbar(w)->isVisible(), shown);
            EXPECT_EQ(w->minimumHeight(), panel + barsHeight(w)) << (shown ? "shown again" : "hidden");
            // As low as the window goes, the content keeps the panel's
            // minimum, no more.
            w->resize(w->width(), w->minimumHeight());
            EXPECT_EQ(w->centralWidget()->height(), panel) << (shown ? "shown again" : "hidden");
        }
    }
}

// The first start and a later one open with the same minimum height, the
// open panel's below the bars, and hiding the toolbar lowers it at once.
TEST_F(MainWindowTest, EveryStartHasThePanelsMinimumHeightWhichFollowsTheToolbar)
{
    for (const char *run : {"first start", "later start"}) {
        SCOPED_TRACE(run);
        start();
        ASSERT_TRUE(w->linksOpen());
        ASSERT_GT(toolbarHeight(w), 0);
        EXPECT_EQ(w->minimumHeight(), 183 + barsHeight(w));
        toolbar(w)->toggleViewAction()->trigger();
        ASSERT_FALSE(toolbar(w)->isVisible());
        EXPECT_EQ(w->minimumHeight(), 183 + barsHeight(w));
        toolbar(w)->toggleViewAction()->trigger();
        stop();
    }
}

// The toolbar's right-click menu names it, and a right-click on the menu
// bar shows the same menu, which shows a hidden toolbar again.
TEST_F(MainWindowTest, TheRightClickMenusOfTheToolbarAndTheMenuBarNameTheToolbar)
{
    start();
    QAction *toggle = toolbar(w)->toggleViewAction();
    EXPECT_EQ(toggle->text(), QStringLiteral("Toolbar"));
    for (QWidget *clicked : {static_cast<QWidget *>(toolbar(w)), w->menuWidget()}) {
        ASSERT_NE(clicked, nullptr);
        SCOPED_TRACE(clicked->metaObject()->className());
        toolbar(w)->setVisible(clicked == toolbar(w));
        const QPoint at(clicked->width() - 5, clicked->height() / 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &rightClick);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QStringList shown;
        for (const QAction *a : menu->actions())
            shown << a->text();
        if (menu->actions().contains(toggle))
            toggle->trigger();
        menu->close();
        EXPECT_EQ(shown, QStringList{QStringLiteral("Toolbar")});
        EXPECT_EQ(toolbar(w)->isVisible(), clicked != toolbar(w));
    }
}

// Collapsed, moved down until less than the open panel's minimum fits
// below its top, then expanded: the window moves up rather than leave the
// links panel's lower rows below the screen.
TEST_F(MainWindowTest, AnExpandNearTheScreensBottomKeepsTheWindowOnTheScreen)
{
    start();
    toolItem(w, "ExpandCollapseBTN")->trigger();
    ASSERT_TRUE(w->isWindowToExpand());
    const QRect area = w->screen()->availableGeometry();
    w->move(w->x(), area.bottom() - w->frameGeometry().height() + 40);
    QCoreApplication::processEvents();
    ASSERT_GT(w->frameGeometry().bottom(), area.bottom() - 183);

    toolItem(w, "ExpandCollapseBTN")->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->linksOpen());
    EXPECT_GE(w->height(), w->minimumHeight());
    EXPECT_LE(w->frameGeometry().bottom(), area.bottom());
    EXPECT_GE(w->frameGeometry().top(), area.top());
    const PanelLabel *lastRow = panelLabel(w, 3);
    EXPECT_LE(lastRow->mapToGlobal(QPoint(0, lastRow->height())).y(), area.bottom() + 1);
}

TEST_F(MainWindowTest, IconizeShowsTheMiniWindow)
{
    start();
    toolItem(w, "iconizeBTN")->trigger();
    EXPECT_FALSE(w->isVisible());
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->isVisible());
}
