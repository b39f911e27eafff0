/*
 * Builds the single menu bar lazily and keeps it in a file-local pointer. The constructor appends
 * the four top-level menus in bar order. Each builder first appends its menu, then fills it
 * through add(), which finds that menu by name. The static accessors look items up by name through
 * instance(), so calling one builds the bar if none exists yet.
 */
#include "app/Menu.h"

#include "platform/gui/MenuNames.h"
#include "resources/Locales.h"
#include "windowmenu/WindowMenuItem.h"

using platform::MenuItem;

namespace {
// Owned here: set by instance(), and deleted and cleared only by release().
Menu *theMenu = nullptr;

MenuItem *item(QLatin1String name)
{
    return Menu::instance()->find(name);
}
} // namespace

Menu *Menu::instance()
{
    if (!theMenu)
        theMenu = new Menu;
    return theMenu;
}

// Deleting through the pointer and then clearing it lets the next instance() call build a fresh
// bar instead of returning a dangling one.
void Menu::release()
{
    delete theMenu;
    theMenu = nullptr;
}

// Call order is bar order: File, Edit, Window, Help.
Menu::Menu() : MenuItem(QStringLiteral("MenuBar"))
{
    Untitled0();
    Untitled2();
    Untitled3();
    Untitled5();
}

// The menu named by menuName must already be appended to the bar, which is why each builder
// appends its top-level menu before its first add().
MenuItem *Menu::add(const QString &menuName, const QString &name, const QString &text,
                    const QString &shortcut, bool autoEnable, MenuItem::Kind kind)
{
    auto entry = std::make_unique<MenuItem>(name, text, kind);
    entry->setAutoEnable(autoEnable);
    // Separators are left without a keyboard shortcut even if one is passed.
    if (!entry->isSeparator())
        entry->setKeyboardShortcut(shortcut);
    return child(menuName)->append(std::move(entry));
}

void Menu::Untitled0()
{
    auto file = std::make_unique<MenuItem>(MenuName::UntitledMenu9, Locales::kMENUfile());
    file->setAutoEnable(false);
    append(std::move(file));
    // Items are keyed by name, so each separator gets its own name even though all share the text
    // "-".
    const QString m = MenuName::UntitledMenu9;
    add(m, MenuName::MenuFileCheckUpdates, Locales::kMENUFileCheckUpdates(), {}, false);
    add(m, QStringLiteral("UntitledMenu12"), QStringLiteral("-"), {}, false);
    add(m, MenuName::MenuFileClose, Locales::kMENUFileClose(), QStringLiteral("Cmd+W"), false);
    // Of the File items only Quit is created with automatic enabling.
    add(m, MenuName::MENUFileChiudiProgramma, Locales::kMENUFileQuit(), QStringLiteral("Cmd+Q"),
        true, MenuItem::Kind::Quit);
}

void Menu::Untitled2()
{
    auto edit = std::make_unique<MenuItem>(MenuName::UntitledMenu2, Locales::kMENUEdit());
    edit->setAutoEnable(false);
    append(std::move(edit));
    const QString m = MenuName::UntitledMenu2;
    const QString sep = QStringLiteral("-");
    add(m, MenuName::MenuEditUndo, Locales::kMENUEditUndo(), QStringLiteral("Cmd+Z"), false);
    add(m, QStringLiteral("UntitledMenu8"), sep, {}, false);
    // add() returns the appended item, so the edit command can be set on it in the same statement.
    add(m, MenuName::EditCut, Locales::kMENUEditCut(), QStringLiteral("Cmd+X"), false)
        ->setEditCommand(MenuItem::EditCommand::Cut);
    add(m, MenuName::EditCopy, Locales::kMENUEditCopy(), QStringLiteral("Cmd+C"), false)
        ->setEditCommand(MenuItem::EditCommand::Copy);
    add(m, MenuName::EditPaste, Locales::kMENUEditPaste(), QStringLiteral("Cmd+V"), false)
        ->setEditCommand(MenuItem::EditCommand::Paste);
    add(m, MenuName::EditClear, Locales::kMENUEditClear(), {}, false)
        ->setEditCommand(MenuItem::EditCommand::Clear);
    add(m, QStringLiteral("UntitledMenu7"), sep, {}, false);
    add(m, MenuName::EditSelectAll, Locales::kMENUEditSelectAll(), QStringLiteral("Cmd+A"), false)
        ->setEditCommand(MenuItem::EditCommand::SelectAll);
    add(m, QStringLiteral("UntitledMenu6"), sep, {}, false);
    add(m, MenuName::MENUEditSpeak, Locales::kMENUEditSpeak(), {}, false);
    add(m, QStringLiteral("UntitledMenu5"), sep, {}, false);
    add(m, MenuName::MenuEditFind, Locales::kMENUEditFind(), QStringLiteral("Cmd+F"), false);
    add(m, MenuName::MenuEditFindAgain, Locales::kMENUEditFindAgain(), QStringLiteral("Cmd+G"), false);
    add(m, QStringLiteral("UntitledMenu4"), sep, {}, false);
    add(m, MenuName::MENUEditPreferences, Locales::kMENUEditPreferences(), QStringLiteral("Cmd+,"),
        false, MenuItem::Kind::Preferences);
    add(m, MenuName::MENUEditFindClipboard, Locales::kMENUEditFindClipboard(), {}, false);
}

void Menu::Untitled3()
{
    auto window = std::make_unique<WindowMenuItem>();
    window->setText(Locales::klabelmenuwindow0());
    window->setAutoEnable(false);
    append(std::move(window));
    // About goes into the window menu under MenuName::WindowMenu, the name by which add() looks up
    // the WindowMenuItem just appended.
    add(MenuName::WindowMenu, MenuName::MENUAppleAboutThisApplication, Locales::kMENUApple(),
        {}, false, MenuItem::Kind::About);
}

void Menu::Untitled5()
{
    // The Help menu's title is the same in every language.
    auto help = std::make_unique<MenuItem>(MenuName::HelpMenu, QStringLiteral("Help"));
    help->setAutoEnable(true);
    append(std::move(help));
    const QString m = MenuName::HelpMenu;
    add(m, MenuName::MENUHelp, Locales::kMENUHelpManual2(), QStringLiteral("Cmd+?"), true);
    // Every Help item, separator included, is created with automatic enabling, as is the Help menu
    // itself.
    add(m, QStringLiteral("UntitledSeparator"), QStringLiteral("-"), {}, true);
    add(m, MenuName::MenuFileVisitUs, Locales::kMENUFileVisitUs(), {}, true);
}

// qobject_cast yields null when the child under that name is not a WindowMenuItem.
WindowMenuItem *Menu::windowMenu() const
{
    return qobject_cast<WindowMenuItem *>(child(MenuName::WindowMenu));
}

MenuItem *Menu::MENUAppleAboutThisApplication() { return item(MenuName::MENUAppleAboutThisApplication); }
MenuItem *Menu::MENUEditPreferences() { return item(MenuName::MENUEditPreferences); }
MenuItem *Menu::MENUFileChiudiProgramma() { return item(MenuName::MENUFileChiudiProgramma); }
MenuItem *Menu::MENUHelp() { return item(MenuName::MENUHelp); }
MenuItem *Menu::MenuFileCheckUpdates() { return item(MenuName::MenuFileCheckUpdates); }
MenuItem *Menu::EditPaste() { return item(MenuName::EditPaste); }
MenuItem *Menu::EditSelectAll() { return item(MenuName::EditSelectAll); }
MenuItem *Menu::MenuFileClose() { return item(MenuName::MenuFileClose); }
