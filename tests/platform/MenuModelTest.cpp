/*
 * Checks the menu layer: MenuItem trees that are built, searched and changed, a MenuDispatcher
 * that mirrors one tree into the menu bar of each window it is installed in, and the routing of a
 * chosen item to handlers. A choice goes to the window's handlers before the application's. An
 * enabling pass sets each item's state from handlers, auto-enable flags, the Quit kind, the
 * focused text control and the two enableMenuItems overrides. The fixture builds a File menu,
 * creates the dispatcher over the bar and the application, installs the bar in a window and only
 * then registers handlers. Each handler appends to the shared `ran` list, so a test can see which
 * one ran.
 */
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using platform::MenuItem;

TEST(MenuShortcut, MenuNotationBecomesQtKeys)
{
    // Cmd becomes Ctrl and Option becomes Alt; a bare letter gains Ctrl; a written Ctrl becomes
    // Meta+Ctrl; "-" and "+" both separate keys, so "Option-Shift-K" gives "Ctrl+Alt+Shift+K".
    struct Case { const char *notation; const char *portable; };
    const Case cases[] = {
        {"Cmd+W", "Ctrl+W"},   {"Cmd+Q", "Ctrl+Q"},       {"Cmd+,", "Ctrl+,"},
        {"Cmd+?", "Ctrl+?"},   {"M", "Ctrl+M"},           {"Option-M", "Ctrl+Alt+M"},
        {"Cmd+Option-M", "Ctrl+Alt+M"}, {"Cmd+Shift+S", "Ctrl+Shift+S"}, {"Option-Shift-K", "Ctrl+Alt+Shift+K"},
        {"Ctrl+K", "Meta+Ctrl+K"}, {"", ""},
    };
    // PortableText keeps the expected strings the same whatever the platform's native key names
    // are.
    for (const Case &c : cases)
        EXPECT_EQ(platform::shortcutToKeySequence(QString::fromLatin1(c.notation)).toString(QKeySequence::PortableText),
                  QString::fromLatin1(c.portable)) << c.notation;
}

TEST(MenuItemModel, ChildrenKeepOrderAndAreFoundByName)
{
    MenuItem bar(QStringLiteral("bar"));
    MenuItem *file = bar.append(std::make_unique<MenuItem>(QStringLiteral("File"), QStringLiteral("File")));
    file->append(std::make_unique<MenuItem>(QStringLiteral("Open"), QStringLiteral("Open")));
    file->append(std::make_unique<MenuItem>(QStringLiteral("Sep"), QStringLiteral("-")));
    MenuItem *close = file->append(std::make_unique<MenuItem>(QStringLiteral("Close"), QStringLiteral("Close")));
    EXPECT_EQ(bar.child(QStringLiteral("File")), file);
    EXPECT_EQ(bar.child(QStringLiteral("Close")), nullptr);   // not a direct child
    EXPECT_EQ(bar.find(QStringLiteral("Close")), close);      // found at any depth
    EXPECT_TRUE(file->child(QStringLiteral("Sep"))->isSeparator());
    QStringList names;
    // descendants walks depth first in insertion order, so File comes before its own children.
    for (MenuItem *item : bar.descendants())
        names << item->name();
    EXPECT_EQ(names, (QStringList{"File", "Open", "Sep", "Close"}));
    // remove reports true for a direct child; once it is removed, find no longer reaches it.
    EXPECT_TRUE(file->remove(close));
    EXPECT_EQ(bar.find(QStringLiteral("Close")), nullptr);
}

// Each title gets an ampersand before its first letter that no earlier title has taken, compared
// without case. For "File", "Format", "Fit", the F is taken, so Format gets o and Fit gets i. For
// "ab", "ba", "AB", the third finds a and b both taken and stays unmarked. A literal ampersand is
// doubled.
TEST(MenuBarTitles, EachMenuGetsAnAltKeyOfItsOwn)
{
    const struct {
        const char *what;
        QStringList texts, titles;
    } cases[] = {
        {"the program's menus", {"File", "Edit", "Window", "Help"}, {"&File", "&Edit", "&Window", "&Help"}},
        {"a first letter taken", {"File", "Format", "Fit"}, {"&File", "F&ormat", "F&it"}},
        {"letters of another case are the same key", {"edit", "Extra"}, {"&edit", "E&xtra"}},
        {"an ampersand of the text stays one", {"Find & Replace", "Rest"}, {"&Find && Replace", "&Rest"}},
        {"no letter free", {"ab", "ba", "AB"}, {"&ab", "&ba", "AB"}},
        {"letters without a case give none; digits do", {"編集", "2 Edit"}, {"編集", "&2 Edit"}},
        {"no menus", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::MenuDispatcher::menuBarTitles(c.texts), c.titles) << c.what;
}

namespace {
// A window with a menu bar and handlers of its own.
class TargetWindow : public QMainWindow, public platform::MenuCommandTarget {
public:
    // Each name must be in the bar, because the result of find is used without a check.
    QStringList enableRequests;
    void enableMenuItems(MenuItem &bar) override
    {
        for (const QString &name : enableRequests)
            bar.find(name)->setEnabled(true);
    }
};

class Application : public platform::MenuCommandTarget {
public:
    // While busy, the application's enabler disables Check even though a handler for it exists.
    bool busy = false;
    void enableMenuItems(MenuItem &bar) override
    {
        bar.find(QStringLiteral("Check"))->setEnabled(!busy);
    }
};

struct MenuFixture : ::testing::Test {
    MenuItem bar{QStringLiteral("bar")};
    Application app;
    std::unique_ptr<platform::MenuDispatcher> dispatcher;
    // Members are destroyed in reverse order: the window first, then the dispatcher, then the
    // application and the bar, whose pointers the dispatcher holds.
    TargetWindow window;
    QStringList ran;

    void SetUp() override
    {
        MenuItem *file = bar.append(std::make_unique<MenuItem>(QStringLiteral("File"), QStringLiteral("File")));
        // The name doubles as the visible text. The shortcut is in menu notation. With autoEnable
        // set, an item is enabled without any handler.
        auto add = [file](const char *name, const char *shortcut, bool autoEnable,
                          MenuItem::Kind kind = MenuItem::Kind::Plain) {
            auto item = std::make_unique<MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name), kind);
            item->setKeyboardShortcut(QString::fromLatin1(shortcut));
            item->setAutoEnable(autoEnable);
            return file->append(std::move(item));
        };
        add("Check", "", false);
        add("Close", "Cmd+W", false);
        add("Speak", "", false);
        add("Auto", "", true);
        // Nobody has no handler and no auto-enable, so it stays disabled unless an enabler turns
        // it on.
        add("Nobody", "Cmd+K", false);
        // The Quit kind is enabled without a handler and, when chosen, falls back to the
        // dispatcher's quit handler.
        add("Quit", "Cmd+Q", true, MenuItem::Kind::Quit);
        // Copy is enabled only when the focused text control can answer the edit command.
        add("Copy", "", false)->setEditCommand(MenuItem::EditCommand::Copy);
        dispatcher = std::make_unique<platform::MenuDispatcher>(&bar, &app);
        dispatcher->installMenuBar(&window);
        // These handlers are registered after installMenuBar, yet choose and the enabling pass
        // still find them.
        app.menuHandlers().add(QStringLiteral("Check"), [this] { ran << "app:Check"; return true; });
        app.menuHandlers().add(QStringLiteral("Close"), [this] { ran << "app:Close"; return true; });
        window.menuHandlers().add(QStringLiteral("Close"), [this] { ran << "window:Close"; return true; });
        window.menuHandlers().add(QStringLiteral("Speak"), [this] { ran << "window:Speak"; return true; });
    }

    // Reads the model's state, not the QAction's.
    bool enabled(const char *name) { return bar.find(QString::fromLatin1(name))->enabled(); }
};
} // namespace

TEST_F(MenuFixture, EnablingPassFollowsHandlersAutoEnableAndEnablers)
{
    dispatcher->runEnablingPass(&window);
    struct Case { const char *name; bool enabled; };
    const Case cases[] = {
        {"Check", true},   // the application's handler
        {"Close", true},   // handlers of both
        {"Speak", true},   // the window's handler
        {"Auto", true},    // enables itself
        {"Nobody", false}, // no handler, auto-enable off
        {"Quit", true},
        {"Copy", false},   // no text control has the focus
    };
    for (const Case &c : cases)
        EXPECT_EQ(enabled(c.name), c.enabled) << c.name;
    // The window's QAction mirrors the model's state after the pass.
    EXPECT_EQ(dispatcher->actionFor(&window, QStringLiteral("Nobody"))->isEnabled(), false);

    // An enabler may disable an item that has a handler.
    app.busy = true;
    // The enablers run after the handler check, so the application can disable an item that has a
    // handler.
    dispatcher->runEnablingPass(&window);
    EXPECT_FALSE(enabled("Check"));
    // ... and the window's enabler may enable more.
    window.enableRequests << QStringLiteral("Nobody");
    dispatcher->runEnablingPass(&window);
    EXPECT_TRUE(enabled("Nobody"));
}

TEST_F(MenuFixture, ChoosingRunsTheWindowsHandlerBeforeTheApplications)
{
    EXPECT_TRUE(dispatcher->choose(QStringLiteral("Close"), &window));
    EXPECT_TRUE(dispatcher->choose(QStringLiteral("Check"), &window));
    // Close ran only the window's handler: the first handler that answers ends the search.
    EXPECT_EQ(ran, (QStringList{"window:Close", "app:Check"}));

    // Another window without handlers of its own reaches the application.
    QMainWindow plain;
    // A plain QMainWindow is not a MenuCommandTarget, so only the application's handlers serve it.
    dispatcher->installMenuBar(&plain);
    EXPECT_TRUE(dispatcher->choose(QStringLiteral("Close"), &plain));
    EXPECT_EQ(ran.last(), QStringLiteral("app:Close"));
    // Speak has a handler only on the other window, so here it is disabled, and choose returns
    // false without running anything.
    EXPECT_FALSE(dispatcher->choose(QStringLiteral("Speak"), &plain));   // disabled there
    EXPECT_FALSE(dispatcher->choose(QStringLiteral("NoSuchItem"), &window));
}

TEST_F(MenuFixture, DisabledItemsDoNothingAndQuitFallsBackToTheQuitHandler)
{
    app.busy = true;
    // While busy, Check is disabled, so choose refuses and no handler runs.
    EXPECT_FALSE(dispatcher->choose(QStringLiteral("Check"), &window));
    EXPECT_TRUE(ran.isEmpty());
    int quits = 0;
    dispatcher->setQuitHandler([&quits] { ++quits; });
    // Quit has no handler, so the callback given to setQuitHandler runs once and choose reports
    // success.
    EXPECT_TRUE(dispatcher->choose(QStringLiteral("Quit"), &window));
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuFixture, ShortcutsActOnlyAfterTheEnablingPass)
{
    auto *field = new QLineEdit(&window);
    window.setCentralWidget(field);
    // The window must be shown and active for the key presses below to reach its QActions.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    // The model still says "enabled" from an earlier pass; the pass that
    // runs before the shortcut acts disables the item, so nothing runs.
    bar.find(QStringLiteral("Check"))->setKeyboardShortcut(QStringLiteral("Cmd+K"));
    dispatcher->runEnablingPass(&window);
    ASSERT_TRUE(enabled("Check"));
    app.busy = true;
    // Cmd+K was mapped to Ctrl+K. The key press first runs an enabling pass, which now disables
    // Check.
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(enabled("Check"));
    app.busy = false;
    // With busy cleared, the pass before the shortcut enables Check again and its handler runs.
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{"app:Check"});
    ran.clear();

    // An item enabled by the pass acts on its shortcut.
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{"window:Close"});

    // The item's text control answers the standard edit command.
    field->setText(QStringLiteral("word"));
    field->selectAll();
    // With text selected in the focused QLineEdit, the pass enables Copy.
    dispatcher->runEnablingPass(&window);
    EXPECT_TRUE(enabled("Copy"));
}

// Alt and a menu's letter opens that menu, also from a text field, which
// does not take the letter; the model keeps its texts.
TEST_F(MenuFixture, AltAndAMenusLetterOpensTheMenu)
{
    // The Edit menu is added after installMenuBar, and it still appears in the window's bar.
    bar.append(std::make_unique<MenuItem>(QStringLiteral("Edit"), QStringLiteral("Edit")))
        ->append(std::make_unique<MenuItem>(QStringLiteral("Undo"), QStringLiteral("Undo")));
    QMainWindow editor;
    dispatcher->installMenuBar(&editor);
    auto *field = new QLineEdit(&editor);
    editor.setCentralWidget(field);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    field->setFocus();

    // Each QMenu carries its item's name as its objectName.
    QMenu *edit = editor.menuBar()->findChild<QMenu *>(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), QStringLiteral("&Edit"));
    EXPECT_EQ(bar.child(QStringLiteral("Edit"))->text(), QStringLiteral("Edit"));
    // Alt+E opens the menu, and the focused field gets no letter.
    QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(field->text().isEmpty());
    edit->close();

    // A title that changes keeps a key of its own.
    bar.child(QStringLiteral("Edit"))->setText(QStringLiteral("Fix"));
    EXPECT_EQ(edit->title(), QStringLiteral("F&ix"));
}

TEST_F(MenuFixture, MenusFollowTextChangesAndNewItems)
{
    QMenu *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("File"));
    ASSERT_NE(menu, nullptr);
    // The new text reaches the window's existing QAction.
    bar.find(QStringLiteral("Close"))->setText(QStringLiteral("Close Window"));
    EXPECT_EQ(dispatcher->actionFor(&window, QStringLiteral("Close"))->text(), QStringLiteral("Close Window"));
    const qsizetype before = menu->actions().size();
    MenuItem *added = bar.child(QStringLiteral("File"))->append(
        std::make_unique<MenuItem>(QStringLiteral("Window1"), QStringLiteral("Front")));
    bool chosen = false;
    // setAction gives the item its own callback, which the QAction runs when triggered.
    added->setAction([&chosen] { chosen = true; return true; });
    // An item appended to a shown menu adds exactly one action to it.
    EXPECT_EQ(menu->actions().size(), before + 1);
    dispatcher->actionFor(&window, QStringLiteral("Window1"))->trigger();
    EXPECT_TRUE(chosen);
}

// Without an application menu the about item stays in its menu, set apart
// by a separator from the items that follow it (the Window menu's window
// entries), and with no separator of its own when it is last.
TEST_F(MenuFixture, TheAboutItemStandsInASectionOfItsOwn)
{
    QMenu *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("File"));
    ASSERT_NE(menu, nullptr);
    MenuItem *file = bar.child(QStringLiteral("File"));
    file->append(std::make_unique<MenuItem>(QStringLiteral("About"), QStringLiteral("About"), MenuItem::Kind::About));
    ASSERT_FALSE(menu->actions().isEmpty());
    // About is last, so no separator follows it.
    EXPECT_EQ(menu->actions().last()->objectName(), QStringLiteral("About"));

    file->append(std::make_unique<MenuItem>(QStringLiteral("Window1"), QStringLiteral("Front")));
    QStringList shown;
    for (const QAction *action : menu->actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    ASSERT_GE(shown.size(), 3);
    // Appending after About inserts a separator between the two.
    EXPECT_EQ(shown.mid(shown.size() - 3), (QStringList{"About", "-", "Window1"}));
}

TEST_F(MenuFixture, AMenuThatChangesWhileAWindowWithItsBarIsDestroyedIsLeftAlone)
{
    // A window that takes its entry out of a menu as it goes (the Window
    // menu does so), and shows that menu in its own menu bar.
    auto other = std::make_unique<QMainWindow>();
    dispatcher->installMenuBar(other.get());
    MenuItem *file = bar.child(QStringLiteral("File"));
    MenuItem *entry = file->append(std::make_unique<MenuItem>(QStringLiteral("Window1"), QStringLiteral("Other")));
    // With file as the context object, Qt drops this connection if file is destroyed first.
    QObject::connect(other.get(), &QObject::destroyed, file, [file, entry] { file->remove(entry); });
    // Destroying the window emits destroyed, which removes the entry while that window is still
    // being torn down.
    other.reset();
    EXPECT_EQ(file->child(QStringLiteral("Window1")), nullptr);
    // The other windows' menus follow the change.
    EXPECT_EQ(dispatcher->actionFor(&window, QStringLiteral("Window1")), nullptr);
}
