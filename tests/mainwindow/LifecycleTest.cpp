#include "MainWindowFixture.h"

#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuNames.h"
#include "mainwindow/FindFieldWindow.h"
#include "windowmenu/IconizeWindow.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowMenuItem.h"
#include "prefs/PrefKeys.h"
#include "resources/Locales.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QScreen>

using mwtest::MainWindowTest;

namespace {
QString key(const char *name) { return QString::fromLatin1(name); }
}

TEST_F(MainWindowTest, FirstRunDefaultGeometryAndClosingHides)
{
    start();
    EXPECT_EQ(w->width(), 680);
    EXPECT_EQ(w->centralWidget()->height(), 520);
    // Centred on the main screen, but for the borders, which are not known
    // before the window is first shown.
    const QPoint offCentre = w->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    const QMargins borders(w->geometry().left() - w->frameGeometry().left(), w->geometry().top() - w->frameGeometry().top(),
                           w->frameGeometry().right() - w->geometry().right(),
                           w->frameGeometry().bottom() - w->geometry().bottom());
    EXPECT_LE(std::abs(offCentre.x()), std::max(borders.left(), borders.right()) + 1) << offCentre.x();
    EXPECT_LE(std::abs(offCentre.y()), std::max(borders.top(), borders.bottom()) + 1) << offCentre.y();
    EXPECT_EQ(kindPopup(w)->currentIndex(), 0);
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(MainWindow::existing(), w);
    EXPECT_EQ(store->getIntValue(key(PrefKeys::kWINwidth)), 680);
    EXPECT_EQ(store->getIntValue(key(PrefKeys::kWINheight)), w->windowHeight());
}

TEST_F(MainWindowTest, SavedGeometryIsRestored)
{
    start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w->setGeometry(area.left() + 40, area.top() + 120, 760, 600);
    kindPopup(w)->setCurrentIndex(2);
    const int saved = w->windowHeight();
    stop();

    start();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(area.left() + 40, area.top() + 120));
    EXPECT_EQ(w->width(), 760);
    EXPECT_EQ(w->windowHeight(), saved);
    EXPECT_EQ(kindPopup(w)->currentIndex(), 2);
}

// A window closed with its toolbar hidden opens with the toolbar shown:
// the results and the links keep the height they had, at the window's
// smallest too.
TEST_F(MainWindowTest, ARestartAfterTheToolbarWasHiddenKeepsTheContentsHeight)
{
    for (const int content : {300, 183}) {
        SCOPED_TRACE(content);
        start();
        toolbar(w)->toggleViewAction()->trigger();
        ASSERT_FALSE(toolbar(w)->isVisible());
        w->resize(w->width(), content + barsHeight(w));
        ASSERT_EQ(w->centralWidget()->height(), content);
        const int results = resultsView(w)->height();
        stop();

        start();
        ASSERT_TRUE(toolbar(w)->isVisible());
        EXPECT_EQ(w->centralWidget()->height(), content);
        EXPECT_EQ(resultsView(w)->height(), results);
        stop();
    }
}

// A window as tall as the screen's available area, closed with its toolbar
// hidden, saves the toolbar's height more: the next start opened it that
// much past the bottom of the area. It opens where it stood now, whole on
// the area with its title bar and borders (which the desktop shows only
// once the window is shown), the links panel open or closed.
TEST_F(MainWindowTest, ARestartAfterTheToolbarWasHiddenOpensTheWindowWholeOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool linksOpen : {true, false}) {
        SCOPED_TRACE(linksOpen ? "links open" : "links closed");
        start();
        w->setLinksOpen(linksOpen);
        fillTheAreasHeightWithTheToolbarHidden(area, area.left() + 40);
        ASSERT_EQ(w->frameGeometry().top(), area.top());
        ASSERT_EQ(w->frameGeometry().bottom(), area.bottom());
        stop();

        start();
        ASSERT_TRUE(toolbar(w)->isVisible());
        EXPECT_EQ(w->linksOpen(), linksOpen);
        EXPECT_EQ(w->frameGeometry().top(), area.top());
        EXPECT_EQ(w->frameGeometry().bottom(), area.bottom());
        stop();
    }
}

// A saved frame taller than the screen's available area is fitted into it,
// its content at the area's top, and its title bar above the area: the
// window comes down so that the title bar is on the area (this desktop
// does so itself), and it ends at the area's bottom with its border.
TEST_F(MainWindowTest, ASavedFrameTallerThanTheScreenOpensWholeOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    start();
    const int titleBar = w->geometry().top() - w->frameGeometry().top();
    ASSERT_GT(titleBar, 0) << "a platform that shows title bars";
    w->hide();
    stop();
    {
        TarvexPrefs saved(prefsFile(), QString::fromLatin1(PrefKeys::kVersionName));
        saved.setValue(key(PrefKeys::kWINleft), area.left() + 40);
        saved.setValue(key(PrefKeys::kWINtop), area.top() + titleBar);
        saved.setValue(key(PrefKeys::kWINwidth), 680);
        saved.setValue(key(PrefKeys::kWINheight), area.height() + 100);
        ASSERT_TRUE(saved.writeToFile().ok());
    }

    start();
    EXPECT_EQ(w->frameGeometry().top(), area.top());
    EXPECT_EQ(w->frameGeometry().bottom(), area.bottom());
}

TEST_F(MainWindowTest, SavedLinksClosedAndOffScreenFrame)
{
    start();
    w->setLinksOpen(false);
    const int saved = w->windowHeight();
    stop();
    start();
    EXPECT_FALSE(w->linksOpen());
    EXPECT_EQ(w->windowHeight(), saved);
    // An off-screen frame and a bad kind of search.
    store->setValue(key(PrefKeys::kWINleft), 20000);
    store->setValue(key(PrefKeys::kWINtop), 20000);
    store->setValue(key(PrefKeys::kWINkindOfSearch), 7);
    w->hide();
    stop();
    start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.intersects(w->geometry()));
    EXPECT_EQ(kindPopup(w)->currentIndex(), 0);
}

TEST_F(MainWindowTest, ResizeLaysOutResultsAndLinks)
{
    start();
    w->resize(800, w->height());
    w->setWindowHeight(520 + toolbarHeight(w));
    const int H = w->centralWidget()->height();
    ASSERT_EQ(H, 520);
    EXPECT_EQ(panelLabel(w, 1)->y(), 460);
    EXPECT_EQ(panelLabel(w, 2)->y(), 480);
    EXPECT_EQ(panelLabel(w, 12)->y(), 500);
    EXPECT_EQ(resultsView(w)->y() + resultsView(w)->height(), 440);
    EXPECT_EQ(panelLabel(w, 0)->y(), 442);
    EXPECT_EQ(triangle(w)->y(), 442);
    EXPECT_EQ(resultsView(w)->width(), 801);
    EXPECT_EQ(findButton(w)->x(), 725);
    // The status label keeps its place and width at the left: its text
    // stands centred in the design's 681 pixels, not across the window.
    const QLabel *status = w->findChild<QLabel *>(QStringLiteral("AbbreviationsTEXT0"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry(), QRect(-1, 442, 681, 18));

    w->setLinksOpen(false);
    const int H2 = w->centralWidget()->height();
    EXPECT_EQ(resultsView(w)->y() + resultsView(w)->height(), H2 - 32);
    EXPECT_GE(w->minimumHeight(), 136 + toolbarHeight(w));
}

TEST_F(MainWindowTest, MenuEnablingAndCommands)
{
    start();
    platform::MenuDispatcher &dispatcher = *menus;
    dispatcher.runEnablingPass(w);
    // Undo is enabled until it is used.
    EXPECT_TRUE(w->menuHandlers().has(QStringLiteral("MenuEditUndo")));
    w->menuHandlers().run(QStringLiteral("MenuEditUndo"));
    EXPECT_FALSE(session().canUndo());
    find(QStringLiteral("apple"));
    EXPECT_TRUE(session().canUndo());

    w->menuHandlers().run(QStringLiteral("MenuFileVisitUs"));
    EXPECT_EQ(services.urls.size(), 1);

    services.clipboard = QStringLiteral("farm yard");
    w->menuHandlers().run(QStringLiteral("MENUEditFindClipboard"));
    waitForLookup();
    EXPECT_EQ(session().resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("farm"));

    w->menuHandlers().run(QStringLiteral("MenuFileClose"));
    EXPECT_FALSE(w->isVisible());
}

// Alt and a menu's letter opens that menu, as elsewhere on the desktop,
// also while the search field has the keys: the field does not take it.
TEST_F(MainWindowTest, AltAndAMenusLetterOpensTheMenuFromTheSearchField)
{
    start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    SelectAllEditField *field = searchField(w);
    field->setFocus();
    field->setText(QStringLiteral("Haus"));
    const struct {
        Qt::Key key;
        QLatin1String menu;
    } cases[] = {{Qt::Key_F, MenuName::UntitledMenu9}, {Qt::Key_E, MenuName::UntitledMenu2},
                 {Qt::Key_W, MenuName::WindowMenu}, {Qt::Key_H, MenuName::HelpMenu}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu.data());
        QMenu *menu = w->menuBar()->findChild<QMenu *>(c.menu);
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(field, c.key, Qt::AltModifier);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(field->text(), QStringLiteral("Haus"));
        menu->close();
    }
}

TEST_F(MainWindowTest, OneWindowThatStaysHiddenWhenAskedFor)
{
    start();
    w->hide();
    EXPECT_EQ(MainWindow::instance(windowServices(), session()), w);
    EXPECT_EQ(MainWindow::existing(), w);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, SearchFieldSelectAll)
{
    start();
    SelectAllEditField *field = searchField(w);
    field->setText(QStringLiteral("house"));
    field->setCursorPosition(2);
    EXPECT_TRUE(field->selectAllEnabled());
    field->_EditSelectAll_Action();
    EXPECT_EQ(field->selectedText(), QStringLiteral("house"));
    EXPECT_FALSE(field->selectAllEnabled());   // already wholly selected
    field->clear();
    EXPECT_FALSE(field->selectAllEnabled());   // empty
}

// Minimized once and hidden, the window comes back in its normal state
// whenever it is shown again.
TEST_F(MainWindowTest, ShowingAgainUndoesAMinimize)
{
    start();
    w->showMinimized();
    QCoreApplication::processEvents();
    w->hide();
    w->Show();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
}

// A stored book that the dictionary no longer holds is dropped when the
// popup is filled: the popup shows "all the dictionaries" and the lookups
// search them all.
TEST_F(MainWindowTest, AStoredBookTheDictionaryLacksIsDropped)
{
    start();
    settings.setSelectedBooks({99999});
    stop();
    start();
    EXPECT_TRUE(settings.selectedBooks().isEmpty());
    EXPECT_EQ(booksPopup(w)->currentIndex(), 0);
    find(QStringLiteral("Haus"));
    EXPECT_GT(session().foundDisplayed(), 0);
}

// While Alt (the Option key) is held, Edit > Find in Field reads as a
// dedication, and the command first tells a short story, then opens the
// find dialog as always.
TEST_F(MainWindowTest, TheOptionKeyShowsTheAuthorsWords)
{
    start();
    find(QStringLiteral("Haus"));
    platform::MenuItem *item = Menu::instance()->find(QStringLiteral("MenuEditFind"));
    ASSERT_NE(item, nullptr);

    services.modifiers = Qt::AltModifier;
    menus->runEnablingPass(w);
    const QString dedication = item->text();
    EXPECT_NE(dedication, Locales::kMENUEditFind());
    EXPECT_FALSE(dedication.isEmpty());
    w->menuHandlers().run(QStringLiteral("MenuEditFind"));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_FALSE(services.messages[0].message.isEmpty());
    FindFieldWindow *dialog = FindFieldWindow::existing();
    ASSERT_NE(dialog, nullptr);
    delete dialog;

    services.modifiers = Qt::NoModifier;
    menus->runEnablingPass(w);
    EXPECT_EQ(item->text(), Locales::kMENUEditFind());
    w->menuHandlers().run(QStringLiteral("MenuEditFind"));
    EXPECT_EQ(services.messages.size(), 1);   // no story without Alt
    EXPECT_NE(FindFieldWindow::existing(), nullptr);
    delete FindFieldWindow::existing();
}

// Shown again after being hidden (iconized, closed), the window goes back
// where it was when the desktop places it anew; later moves are the user's.
TEST_F(MainWindowTest, ShownAgainTheWindowKeepsItsPlace)
{
    start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place = area.topLeft() + QPoint(40, 60);
    w->move(place);
    w->hide();
    w->Show();
    w->move(place + QPoint(35, 90));   // the desktop's own placement
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pos(), place);
    w->move(place + QPoint(10, 10));   // the user moves it
    QCoreApplication::processEvents();
    EXPECT_EQ(w->pos(), place + QPoint(10, 10));
}

// Shown again, a window that was not minimized meanwhile goes straight to
// the screen: passing it through the minimized state would map it at once,
// before it has told the desktop its place, and the desktop would place it
// anew for a moment. A window minimized meanwhile still passes through it.
TEST_F(MainWindowTest, ShownAgainTheWindowIsMinimizedOnTheWayOnlyIfItWasMinimized)
{
    struct StateLog : QObject {
        int minimized = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::WindowStateChange)
                minimized += static_cast<QWidget *>(parent())->isMinimized();
            return false;
        }
    };
    start();
    for (const bool minimizedFirst : {false, true}) {
        SCOPED_TRACE(minimizedFirst);
        if (minimizedFirst) {
            w->showMinimized();
            w->showNormal();
            QCoreApplication::processEvents();
        }
        w->hide();
        StateLog log;
        log.setParent(w);
        w->installEventFilter(&log);
        w->Show();
        w->removeEventFilter(&log);
        log.setParent(nullptr);
        EXPECT_EQ(log.minimized > 0, minimizedFirst);
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(w->isVisible());
    }
}

// However the main window comes back, the mini window that stood for it goes:
// here through the main window's own entry in the Window menu.
TEST_F(MainWindowTest, BroughtBackThroughTheWindowMenuTheMainWindowClosesTheMiniWindow)
{
    start();
    w->iconize();
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(mini->isVisible());
    ASSERT_FALSE(w->isVisible());

    NotifyingMenuItem *entry = Menu::instance()->windowMenu()->entryFor(w);
    ASSERT_NE(entry, nullptr);
    entry->Event_EnableMenu();
    EXPECT_TRUE(entry->Event_Action());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
}

// The fixture ends as the program does: no window of the run is left to
// be closed later through services that are gone, the mini window included,
// and what the windows keep at their close reaches the file.
TEST_F(MainWindowTest, StoppingLeavesNoWindowAndKeepsWhatTheWindowsStore)
{
    start();
    w->iconize();
    ASSERT_NE(IconizeWindow::existing(), nullptr);
    IconizeWindow::existing()->move(40, 50);
    stop();
    const QStringList left = testsupport::leftoverWindows();
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QStringLiteral(", ")));
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
    EXPECT_EQ(MainWindow::existing(), nullptr);

    start();
    const std::optional<QRect> mini = settings.windowFrame(Settings::Frame::MiniWindow, QRect(0, 0, 64, 64));
    ASSERT_TRUE(mini.has_value());
    EXPECT_EQ(mini->topLeft(), QPoint(40, 50));
}

// Alt and E open the Edit menu with Alt held down: that is the menu's key,
// not the Option key, so the menu names Find in Field plainly every time,
// and the command chosen from it with the keyboard tells no story. Opened
// with the pointer while Alt is held, the menu shows the dedication, and the
// command chosen with the pointer, Alt held, first tells the story.
TEST_F(MainWindowTest, AMenuOpenedByItsAltKeyNamesFindInFieldPlainly)
{
    start();
    find(QStringLiteral("Haus"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QMenu *edit = w->menuBar()->findChild<QMenu *>(MenuName::UntitledMenu2);
    ASSERT_NE(edit, nullptr);
    QAction *findItem = menus->actionFor(w, QStringLiteral("MenuEditFind"));
    ASSERT_NE(findItem, nullptr);
    services.modifiers = Qt::AltModifier;   // held down from here on

    for (int opening = 1; opening <= 6; ++opening) {
        SCOPED_TRACE(opening);
        QTest::keyClick(searchField(w), Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(findItem->text().toStdString(), Locales::kMENUEditFind().toStdString());
        edit->close();
    }

    // Chosen with the keyboard in the menu opened by Alt and E.
    QTest::keyClick(searchField(w), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(edit->isVisible());
    edit->setActiveAction(findItem);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(services.messages.isEmpty()) << "no story";
    ASSERT_NE(FindFieldWindow::existing(), nullptr);
    delete FindFieldWindow::existing();

    // Opened and chosen with the pointer, Alt held.
    QMenuBar *bar = w->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::AltModifier, bar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(edit->isVisible());
    EXPECT_NE(findItem->text().toStdString(), Locales::kMENUEditFind().toStdString());
    EXPECT_FALSE(findItem->text().isEmpty());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::AltModifier, edit->actionGeometry(findItem).center());
    EXPECT_FALSE(edit->isVisible());
    ASSERT_EQ(services.messages.size(), 1) << "the story";
    ASSERT_NE(FindFieldWindow::existing(), nullptr);
    delete FindFieldWindow::existing();
}
