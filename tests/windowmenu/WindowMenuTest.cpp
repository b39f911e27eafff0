/*
 * Tests the Window menu on the fixture's menu bar and main window. It covers the six own items,
 * how the enabling pass enables them and checks the entry of the front window, and what choosing
 * each item does. A window joins with AddWindowToMenu, which appends an entry and adds one handler
 * for that window to each of Minimize, Iconize and Zoom. RemoveWindowFromMenu, or destroying the
 * window, takes both away again. Zoom keeps the frame it replaced so that the next zoom restores
 * it, and Bring All to Front works through the shared WindowList, which keeps the windows in order
 * from front to back.
 */
#include "WindowMenuFixture.h"

#include "platform/gui/MenuNames.h"
#include "windowmenu/DBCModule.h"
#include "windowmenu/MinimizeWindowMenuHandler.h"
#include "windowmenu/WindowListMenuHandler.h"
#include "windowmenu/WindowMenuRules.h"
#include "windowmenu/ZoomWindowMenuHandler.h"

#include <QDialog>
#include <QScreen>
#include <QSignalSpy>

using wmtest::WindowMenuTest;

namespace {
// The item names, as the dispatcher and child() look them up.
const QString kMinimize = QStringLiteral("WindowMinimizeWindow");
const QString kIconize = QStringLiteral("WindowIconizeWindow");
const QString kZoom = QStringLiteral("WindowZoomWindow");
const QString kBringAll = QStringLiteral("WindowBringAllToFront");

// Records the order in which windows are raised.
struct RaiseLog : QObject {
    QList<QWidget *> raised;
    // Only z-order changes of top-level windows are recorded; returning false lets every event go
    // on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            raised << static_cast<QWidget *>(watched);
        return false;
    }
};
} // namespace

TEST_F(WindowMenuTest, ItsOwnItemsInOrderWithNamesTextsAndShortcuts)
{
    struct Case {
        const char *name;
        const char *text;
        const char *shortcut;
        const char *keys;
    };
    const Case cases[] = {
        {"WindowMinimizeWindow", "Minimize", "M", "Ctrl+M"},
        {"WindowIconizeWindow", "Iconize", "Option-M", "Ctrl+Alt+M"},
        {"WindowZoomWindow", "Zoom", "", ""},
        {"WindowSeparator1", "-", "", ""},
        {"WindowBringAllToFront", "Bring All to Front", "", ""},
        {"WindowSeparator3", "-", "", ""},
    };
    // The menu holds only its own six items until a window joins.
    ASSERT_EQ(menu->count(), int(std::size(cases)));
    for (int i = 0; i < menu->count(); ++i) {
        const Case &c = cases[i];
        auto *entry = qobject_cast<NotifyingMenuItem *>(menu->children().at(i));
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->name(), QLatin1String(c.name));
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.text)) << c.name;
        // The shortcut text and the key sequence are kept apart: Option-M is the text shown, and
        // Ctrl+Alt+M, read in portable form, is the key sequence.
        EXPECT_EQ(entry->keyboardShortcut(), QLatin1String(c.shortcut)) << c.name;
        EXPECT_EQ(entry->keySequence(), QKeySequence::fromString(QLatin1String(c.keys), QKeySequence::PortableText))
            << c.name;
    }
    EXPECT_EQ(menu->WindowMinimizeWindow(), item(kMinimize));
    EXPECT_EQ(menu->WindowIconizeWindow(), item(kIconize));
    EXPECT_EQ(menu->WindowZoomWindow(), item(kZoom));
    EXPECT_EQ(menu->WindowBringAllToFront(), item(kBringAll));
    // The Qt menu shows the same keys.
    EXPECT_EQ(dispatcher->actionFor(main.get(), kIconize)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    EXPECT_EQ(dispatcher->actionFor(main.get(), kMinimize)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
}

TEST_F(WindowMenuTest, AnItemAccessorWithoutItsItemBreaksThePostcondition)
{
    // Once the item is removed from the menu, its accessor breaks its postcondition instead of
    // answering null.
    menu->remove(item(kZoom));
    EXPECT_THROW(menu->WindowZoomWindow(), EnsureException);
}

TEST_F(WindowMenuTest, WithoutRegisteredWindowsOnlyBringAllToFrontIsEnabledWhileAWindowIsOpen)
{
    // With no registered window, Minimize, Iconize and Zoom have no handler to claim them. Bring
    // All to Front needs only a visible window.
    bringForward(main.get());
    EXPECT_FALSE(enabled(kMinimize));
    EXPECT_FALSE(enabled(kIconize));
    EXPECT_FALSE(enabled(kZoom));
    EXPECT_TRUE(enabled(kBringAll));
    main->hide();
    EXPECT_FALSE(enabled(kBringAll));
}

TEST_F(WindowMenuTest, EnablingAndCheckMarkFollowTheFrontWindow)
{
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    NotifyingMenuItem *entry = menu->entryFor(main.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(enabled(kMinimize));
    EXPECT_TRUE(enabled(kIconize));
    EXPECT_TRUE(enabled(kZoom));
    EXPECT_TRUE(enabled(kBringAll));
    EXPECT_TRUE(entry->enabled());
    EXPECT_TRUE(entry->checked());
    EXPECT_TRUE(dispatcher->actionFor(main.get(), entry->name())->isChecked());

    // Another document window in front.
    auto other = makeWindow(QStringLiteral("New Entry"));
    // other is not registered, so no handler claims Minimize or Zoom for it. Iconize and Bring All
    // to Front stay enabled, and main's entry stays enabled but loses its check mark.
    bringForward(other.get());
    EXPECT_FALSE(enabled(kMinimize));
    EXPECT_FALSE(enabled(kZoom));
    EXPECT_TRUE(enabled(kIconize));
    EXPECT_TRUE(enabled(kBringAll));
    EXPECT_TRUE(entry->enabled());
    EXPECT_FALSE(entry->checked());

    // Back in front.
    bringForward(main.get());
    EXPECT_TRUE(enabled(kZoom));
    EXPECT_TRUE(entry->checked());
}

TEST_F(WindowMenuTest, AFixedSizeWindowCannotBeZoomed)
{
    QDialog fixed;
    // A fixed size leaves nothing to zoom into, so Zoom stays off while Minimize still claims.
    fixed.setFixedSize(300, 200);
    menu->AddWindowToMenu(&fixed);
    bringForward(&fixed);
    EXPECT_FALSE(enabled(kZoom));
    EXPECT_TRUE(enabled(kMinimize));
    // Minimize claims, but a window without a minimize button stays.
    choose(kMinimize);
    EXPECT_FALSE(fixed.isMinimized());
    menu->RemoveWindowFromMenu(&fixed);
}

TEST_F(WindowMenuTest, ZoomFillsTheAvailableAreaAndTheNextZoomRestoresTheExactFrame)
{
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    // before is the frame that every restoring zoom must bring back exactly.
    const QRect before(40, 60, 420, 310);
    main->setGeometry(before);
    const QRect available = main->screen()->availableGeometry();

    EXPECT_FALSE(choose(kZoom));   // handled, but answers false as the menu expects
    // The zoomed frame is the available area from top 100 down to its bottom.
    EXPECT_EQ(main->geometry(), WindowMenuRules::zoomedFrame(available));
    EXPECT_EQ(main->geometry().top(), 100);
    EXPECT_EQ(main->geometry().width(), available.width());
    EXPECT_EQ(main->geometry().bottom(), available.bottom());

    // The user moves and resizes the zoomed window.
    main->setGeometry(10, 120, 300, 200);
    // The restore goes back to before and not to the moved frame, so the frame replaced by the
    // zoom is kept until the next restore.
    choose(kZoom);
    EXPECT_EQ(main->geometry(), before);

    // And again: zoomed from where it stands now.
    choose(kZoom);
    EXPECT_EQ(main->geometry(), WindowMenuRules::zoomedFrame(available));
    choose(kZoom);
    EXPECT_EQ(main->geometry(), before);
}

TEST_F(WindowMenuTest, AWindowThatLeavesAndJoinsAgainStartsUnzoomed)
{
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    const QRect before(40, 60, 420, 310);
    main->setGeometry(before);
    choose(kZoom);
    // Leaving the menu drops the handler and the frame it kept. After joining again the window
    // counts as unzoomed, and the next zoom zooms instead of restoring.
    menu->RemoveWindowFromMenu(main.get());
    menu->AddWindowToMenu(main.get());
    main->setGeometry(before);
    choose(kZoom);
    EXPECT_EQ(main->geometry(), WindowMenuRules::zoomedFrame(main->screen()->availableGeometry()));
}

TEST_F(WindowMenuTest, MinimizeMinimizesTheFrontWindow)
{
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    // Like Zoom, Minimize answers false although it ran.
    EXPECT_FALSE(choose(kMinimize));
    EXPECT_TRUE(main->isMinimized());
}

TEST_F(WindowMenuTest, TheEntryShowsThe31FirstCharactersOfTheTitleAndFollowsItsChanges)
{
    const QString title40 = QStringLiteral("English-German Dictionary: 40 characters");
    ASSERT_EQ(title40.size(), 40);
    main->setWindowTitle(title40);
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    NotifyingMenuItem *entry = menu->entryFor(main.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), title40.left(31));
    EXPECT_EQ(entry->text().size(), 31);

    main->setWindowTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(entry->text(), title40.left(31));   // until the next enabling pass
    // The pass reads the title again and updates both the entry and its Qt action.
    dispatcher->runEnablingPass(main.get());
    EXPECT_EQ(entry->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(dispatcher->actionFor(main.get(), entry->name())->text(), QStringLiteral("Renamed"));
}

TEST_F(WindowMenuTest, RegisteringTwiceKeepsOneEntryAndOneHandlerPerItem)
{
    // before counts only the menu's own items, as no window has joined yet.
    const int before = menu->count();
    menu->AddWindowToMenu(main.get());
    menu->AddWindowToMenu(main.get());
    EXPECT_EQ(menu->count(), before + 1);
    // After two registrations each per-window item holds exactly one handler, and Bring All to
    // Front holds one as well.
    for (const QString &name : {kMinimize, kIconize, kZoom})
        EXPECT_EQ(item(name)->handlerCount(), 1) << qPrintable(name);
    EXPECT_EQ(item(kBringAll)->handlerCount(), 1);

    // A window that never registered: nothing changes.
    auto stranger = makeWindow(QStringLiteral("Stranger"));
    EXPECT_NO_THROW(menu->RemoveWindowFromMenu(stranger.get()));
    EXPECT_EQ(menu->count(), before + 1);

    menu->RemoveWindowFromMenu(main.get());
    EXPECT_EQ(menu->count(), before);
    for (const QString &name : {kMinimize, kIconize, kZoom})
        EXPECT_EQ(item(name)->handlerCount(), 0) << qPrintable(name);
    EXPECT_FALSE(menu->isRegistered(main.get()));
}

TEST_F(WindowMenuTest, AMissingWindowBreaksThePreconditionAndChangesNothing)
{
    const int before = menu->count();
    // A null window is refused before anything is added or removed.
    EXPECT_THROW(menu->AddWindowToMenu(nullptr), RequireException);
    EXPECT_THROW(menu->RemoveWindowFromMenu(nullptr), RequireException);
    EXPECT_EQ(menu->count(), before);
    // Nor can a handler of one window be made without one.
    EXPECT_THROW(std::make_shared<ZoomWindowMenuHandler>(nullptr), RequireException);
    EXPECT_THROW(std::make_shared<MinimizeWindowMenuHandler>(nullptr), RequireException);
    EXPECT_THROW(std::make_shared<WindowListMenuHandler>(nullptr), RequireException);
}

TEST_F(WindowMenuTest, EntriesFollowInTheOrderOfRegistrationEachWithItsOwnName)
{
    // An item appended after the menu was built (the about item) stays
    // before the entries.
    menu->append(std::make_unique<platform::MenuItem>(QStringLiteral("About"), QStringLiteral("About")));
    auto second = makeWindow(QStringLiteral("Second"));
    menu->AddWindowToMenu(main.get());
    menu->AddWindowToMenu(second.get());
    const QList<platform::MenuItem *> &children = menu->children();
    // Six own items, the About item, then one entry per window: 9 in all, with the entries at 7
    // and 8 in the order the windows joined.
    ASSERT_EQ(children.size(), 9);
    EXPECT_EQ(children.at(6)->name(), QStringLiteral("About"));
    EXPECT_EQ(children.at(7), menu->entryFor(main.get()));
    EXPECT_EQ(children.at(8), menu->entryFor(second.get()));
    EXPECT_TRUE(children.at(7)->name().startsWith(QStringLiteral("Window")));
    EXPECT_NE(children.at(7)->name(), children.at(8)->name());
    EXPECT_EQ(children.at(8)->text(), QStringLiteral("Second"));

    // Leaving and joining again: a new entry at the end, under a new name.
    const QString oldName = children.at(7)->name();
    menu->RemoveWindowFromMenu(main.get());
    menu->AddWindowToMenu(main.get());
    // The new entry goes to the end, after second's, and the old name no longer finds anything.
    EXPECT_EQ(menu->children().last(), menu->entryFor(main.get()));
    EXPECT_EQ(menu->child(oldName), nullptr);
}

TEST_F(WindowMenuTest, AWindowsEntryBringsItToTheFront)
{
    auto about = makeWindow(QStringLiteral("About"));
    menu->AddWindowToMenu(main.get());
    menu->AddWindowToMenu(about.get());
    // about is raised first and main last, so main is in front and about's entry is enabled but
    // unchecked.
    bringForward(about.get());
    bringForward(main.get());
    NotifyingMenuItem *aboutEntry = menu->entryFor(about.get());
    EXPECT_TRUE(enabled(aboutEntry->name()));
    EXPECT_FALSE(aboutEntry->checked());

    EXPECT_TRUE(choose(aboutEntry->name()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(about.get()));
    // window(0) is the front of the window list.
    EXPECT_EQ(WindowList::instance().window(0), about.get());
    // The check mark moves only on the next enabling pass.
    dispatcher->runEnablingPass(main.get());
    EXPECT_TRUE(aboutEntry->checked());
    EXPECT_FALSE(menu->entryFor(main.get())->checked());

    // A minimized window comes back too.
    about->showMinimized();
    // Choosing the entry also brings a minimized window back.
    EXPECT_TRUE(choose(aboutEntry->name()));
    EXPECT_FALSE(about->isMinimized());
}

TEST_F(WindowMenuTest, IconizeAsksForTheMainWindowToBeIconized)
{
    QSignalSpy asked(menu, &WindowMenuItem::iconizeRequested);
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    // Choosing Iconize answers false and emits iconizeRequested on the menu once.
    EXPECT_FALSE(choose(kIconize));
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(WindowMenuTest, BringAllToFrontRaisesFromTheBackAndActivatesTheFrontWindow)
{
    auto second = makeWindow(QStringLiteral("Second"));
    auto third = makeWindow(QStringLiteral("Third"));
    // Bringing the windows forward in the order third, second, main leaves main in front and third
    // at the back.
    bringForward(third.get());
    bringForward(second.get());
    bringForward(main.get());
    ASSERT_EQ(WindowList::instance().frontToBack(), (QList<QWidget *>{main.get(), second.get(), third.get()}));

    RaiseLog log;
    // The filter is installed on the application, so it sees the z-order changes of every window.
    qApp->installEventFilter(&log);
    EXPECT_TRUE(choose(kBringAll));
    qApp->removeEventFilter(&log);
    // Raising from the back, third first and main last, leaves the stacking as it was and ends
    // with main active.
    EXPECT_EQ(log.raised, (QList<QWidget *>{third.get(), second.get(), main.get()}));
    EXPECT_EQ(WindowList::instance().frontToBack(), (QList<QWidget *>{main.get(), second.get(), third.get()}));
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

TEST_F(WindowMenuTest, AWindowThatGoesLeavesTheMenuAndIsNeverReachedAgain)
{
    auto gone = makeWindow(QStringLiteral("Gone"));
    menu->AddWindowToMenu(gone.get());
    bringForward(gone.get());
    const QString entryName = menu->entryFor(gone.get())->name();
    // The enabling pass of the open menu has made its handlers active.
    dispatcher->runEnablingPass(main.get());
    ASSERT_TRUE(item(kZoom)->enabled());
    ASSERT_NE(item(kZoom)->ActiveHandler(), nullptr);

    // Destroying the window removes its entry and its handlers, the active one included, so a
    // later choice reaches nothing.
    gone.reset();
    EXPECT_EQ(menu->child(entryName), nullptr);
    EXPECT_EQ(item(kZoom)->ActiveHandler(), nullptr);
    EXPECT_EQ(item(kZoom)->handlerCount(), 0);
    EXPECT_FALSE(item(kZoom)->runAction());
    EXPECT_FALSE(item(kMinimize)->runAction());
}

TEST_F(WindowMenuTest, TheWindowListSkipsFloatingWindowsForMinimize)
{
    menu->AddWindowToMenu(main.get());
    bringForward(main.get());
    // A Tool window is a floating window. The list skips it, so main still counts as the front
    // window and Minimize stays enabled.
    QWidget floating(nullptr, Qt::Tool);
    floating.resize(64, 64);
    floating.show();
    // The events of showing are delivered before the list is asked.
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowList::instance().frontNonFloatingWindow(), main.get());
    EXPECT_TRUE(enabled(kMinimize));
}
