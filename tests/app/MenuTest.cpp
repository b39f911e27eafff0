/*
 * Checks the menu bar singleton: its four menus in order, each item's name, text, shortcut and
 * auto-enable flag, and that names are unique across the bar. It also checks that the static
 * accessors return the same item on every call, with the expected kind. Two more tests check which
 * commands an App binds handlers for, and which help page each edition code maps to. The
 * expectMenu helper compares one named menu, row by row, against a table of Row records.
 */
#include "app/App.h"
#include "app/Menu.h"
#include "support/RecordingServices.h"
#include "windowmenu/WindowMenuItem.h"

#include <gtest/gtest.h>

using platform::MenuItem;

namespace {
// One expected item. Text and shortcut are compared exactly, so an empty shortcut expects an empty
// keyboardShortcut().
struct Row { const char *name; const char *text; const char *shortcut; bool autoEnable; };

// Finds the menu by name through child(), checks its title and auto-enable flag, then compares
// each child against the row at the same index. Extra, missing or reordered items all fail.
void expectMenu(const char *menuName, const char *title, bool autoEnable, const std::vector<Row> &rows)
{
    MenuItem *menu = Menu::instance()->child(QString::fromLatin1(menuName));
    // An ASSERT in a void helper ends only this helper; the calling test goes on to the next menu.
    ASSERT_NE(menu, nullptr) << menuName;
    EXPECT_EQ(menu->text(), QString::fromUtf8(title));
    EXPECT_EQ(menu->autoEnable(), autoEnable) << menuName;
    // The count is asserted first so that rows.at() below cannot go past the table and throw.
    ASSERT_EQ(menu->count(), int(rows.size())) << menuName;
    for (int i = 0; i < menu->count(); ++i) {
        const MenuItem *item = menu->children().at(i);
        const Row &r = rows.at(size_t(i));
        EXPECT_EQ(item->name(), QString::fromLatin1(r.name)) << menuName << " row " << i;
        EXPECT_EQ(item->text(), QString::fromUtf8(r.text)) << r.name;
        EXPECT_EQ(item->keyboardShortcut(), QString::fromLatin1(r.shortcut)) << r.name;
        EXPECT_EQ(item->autoEnable(), r.autoEnable) << r.name;
    }
}
} // namespace

TEST(MenuBar, FourMenusInOrderWithTheirItems)
{
    // The bar is released before the first instance() call, and the next check shows that a later
    // call gives back that same object.
    Menu::release();
    Menu *bar = Menu::instance();
    EXPECT_EQ(Menu::instance(), bar);
    QStringList titles;
    for (MenuItem *m : bar->children())
        titles << m->name();
    // Menus are matched by their names, not their titles, and in the bar's child order.
    EXPECT_EQ(titles, (QStringList{"UntitledMenu9", "UntitledMenu2", "WindowMenu", "HelpMenu"}));

    // Only the quit item here has autoEnable set, although its menu does not. The %a in its text
    // is expected literally.
    expectMenu("UntitledMenu9", "File", false, {
        {"MenuFileCheckUpdates", "Check for Updates", "", false},
        {"UntitledMenu12", "-", "", false},
        {"MenuFileClose", "Close", "Cmd+W", false},
        {"MENUFileChiudiProgramma", "Quit %a", "Cmd+Q", true},
    });
    expectMenu("UntitledMenu2", "Edit", false, {
        {"MenuEditUndo", "Undo", "Cmd+Z", false},
        {"UntitledMenu8", "-", "", false},
        {"EditCut", "Cut", "Cmd+X", false},
        {"EditCopy", "Copy", "Cmd+C", false},
        {"EditPaste", "Paste", "Cmd+V", false},
        {"EditClear", "Clear", "", false},
        {"UntitledMenu7", "-", "", false},
        {"EditSelectAll", "Select All", "Cmd+A", false},
        {"UntitledMenu6", "-", "", false},
        {"MENUEditSpeak", "Speak", "", false},
        {"UntitledMenu5", "-", "", false},
        {"MenuEditFind", "Find in Field", "Cmd+F", false},
        {"MenuEditFindAgain", "Find in Field Again", "Cmd+G", false},
        {"UntitledMenu4", "-", "", false},
        {"MENUEditPreferences", "Preferences...", "Cmd+,", false},
        {"MENUEditFindClipboard", "Find Clipboard", "", false},
    });
    expectMenu("WindowMenu", "Window", false, {
        {"WindowMinimizeWindow", "Minimize", "M", false},
        {"WindowIconizeWindow", "Iconize", "Option-M", false},
        {"WindowZoomWindow", "Zoom", "", false},
        {"WindowSeparator1", "-", "", false},
        {"WindowBringAllToFront", "Bring All to Front", "", false},
        {"WindowSeparator3", "-", "", false},
        {"MENUAppleAboutThisApplication", "About %a", "", false},
    });
    // Help is the only menu with autoEnable set, and each of its three items has it too.
    expectMenu("HelpMenu", "Help", true, {
        {"MENUHelp", "%a Help", "Cmd+?", true},
        {"UntitledSeparator", "-", "", true},
        {"MenuFileVisitUs", "Visit Tarvex", "", true},
    });
    // qobject_cast gives nullptr unless the Window menu is a WindowMenuItem.
    EXPECT_NE(qobject_cast<WindowMenuItem *>(bar->child(QStringLiteral("WindowMenu"))), nullptr);

    // Item names are unique across the bar.
    QStringList names;
    for (MenuItem *item : bar->descendants())
        names << item->name();
    // A repeated name would make the set smaller than the list.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
}

TEST(MenuBar, AccessorsFindTheirItemsAndKinds)
{
    // Pairs a static accessor with the name and Kind its item must have.
    struct Case { MenuItem *(*accessor)(); const char *name; MenuItem::Kind kind; };
    // About, Preferences and Quit have their own kinds; the other accessors' items are Plain.
    const Case cases[] = {
        {&Menu::MENUAppleAboutThisApplication, "MENUAppleAboutThisApplication", MenuItem::Kind::About},
        {&Menu::MENUEditPreferences, "MENUEditPreferences", MenuItem::Kind::Preferences},
        {&Menu::MENUFileChiudiProgramma, "MENUFileChiudiProgramma", MenuItem::Kind::Quit},
        {&Menu::MENUHelp, "MENUHelp", MenuItem::Kind::Plain},
        {&Menu::MenuFileCheckUpdates, "MenuFileCheckUpdates", MenuItem::Kind::Plain},
        {&Menu::EditPaste, "EditPaste", MenuItem::Kind::Plain},
        {&Menu::EditSelectAll, "EditSelectAll", MenuItem::Kind::Plain},
        {&Menu::MenuFileClose, "MenuFileClose", MenuItem::Kind::Plain},
    };
    for (const Case &c : cases) {
        MenuItem *item = c.accessor();
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(item->kind(), c.kind) << c.name;
        EXPECT_EQ(c.accessor(), item) << c.name;   // the same item every time
    }
}

TEST(MenuBar, ApplicationBindsOnlyItsFourCommands)
{
    testsupport::RecordingServices services;
    App app(services);
    // The test checks eight items: four with a handler and four without. The quit item is among
    // those without one.
    const QStringList bound = app.menuHandlers().names();
    for (const char *name : {"MENUAppleAboutThisApplication", "MENUEditPreferences", "MenuFileCheckUpdates", "MENUHelp"})
        EXPECT_TRUE(bound.contains(QString::fromLatin1(name))) << name;
    for (const char *name : {"EditPaste", "EditSelectAll", "MenuFileClose", "MENUFileChiudiProgramma"})
        EXPECT_FALSE(bound.contains(QString::fromLatin1(name))) << name;
}

TEST(MenuBar, HelpPagesPerEdition)
{
    struct Case { const char *code; const char *path; };
    const Case cases[] = {
        {"ei902", "/english-italian_dictionary/manual"},
        {"eg902", "/english-german_dictionary/manual"},
        {"es902", "/english-spanish_dictionary/manual"},
        {"je902", "/japanese-english_dictionary/help/"},
    };
    // Only the end of each URL is compared, so the site part before the path is not checked.
    for (const Case &c : cases)
        EXPECT_TRUE(App::helpPageUrl(QString::fromLatin1(c.code)).endsWith(QString::fromLatin1(c.path))) << c.code;
    // An edition code with no help page gives an empty string.
    EXPECT_EQ(App::helpPageUrl(QStringLiteral("xx902")), QString());
}
