/*
 * Builds a Qt menu bar for each main window from one shared MenuItem tree and routes choices back
 * to handlers. Each window gets a View that maps the tree's items to that window's actions and
 * submenus; the tree's changed and childrenChanged signals refresh or rebuild them. An enabling
 * pass runs before a menu shows, before a shortcut matches and before a choice runs. It recomputes
 * each item's enabled state from auto-enable, the registered handlers, the focused text widget and
 * the targets' own enablers.
 */
#include "platform/gui/MenuDispatcher.h"

#include "platform/gui/MenuHandlers.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

// One window's copy of the menu. The QPointer members become null once Qt deletes the window,
// action or menu, so stale entries read as null instead of dangling.
struct MenuDispatcher::View {
    QPointer<QWidget> window;
    QHash<MenuItem *, QPointer<QAction>> actions;
    QHash<MenuItem *, QPointer<QMenu>> menus;
};

MenuDispatcher::MenuDispatcher(MenuItem *bar, MenuCommandTarget *application, QObject *parent)
    : QObject(parent), bar_(bar), application_(application)
{
    // An application-wide filter sees every widget's key and mouse events, which lets eventFilter
    // track the last input kind and run the enabling pass before shortcuts match.
    qApp->installEventFilter(this);
}

MenuDispatcher::~MenuDispatcher()
{
    if (qApp)
        qApp->removeEventFilter(this);
    qDeleteAll(views_);
}

QMenuBar *MenuDispatcher::installMenuBar(QMainWindow *window)
{
    auto *menuBar = new QMenuBar(window);
    auto *view = new View;
    view->window = window;
    views_.insert(window, view);
    // The view goes as soon as the window's destroyed signal fires, so later lookups by that
    // window pointer find nothing instead of a dead view.
    connect(window, &QObject::destroyed, this, [this, window] { delete views_.take(window); });

    for (MenuItem *top : bar_->children()) {
        QMenu *menu = menuBar->addMenu(top->text());
        menu->setObjectName(top->name());
        view->menus.insert(top, menu);
        buildMenu(*view, menu, top);
        // A changed top-level item re-titles the whole bar, because its new text can move the
        // access keys of the titles after it.
        connect(top, &MenuItem::changed, menu, [this, window] {
            if (const View *current = views_.value(window))
                showTitles(*current);
        });
        // Opening any top menu first enables the items, so the menu reflects the window's state at
        // that moment.
        connect(menu, &QMenu::aboutToShow, this, [this, window] { runEnablingPass(window); });
    }
    showTitles(*view);
    window->setMenuBar(menuBar);
    return menuBar;
}

// Doubles each literal & so it shows as text, then marks with & the first digit or cased letter
// not already taken, compared case-folded. E.g. File, Find, Edit gives &File, F&ind, &Edit. A
// title with no free character gets no access key.
QStringList MenuDispatcher::menuBarTitles(const QStringList &texts)
{
    QStringList titles;
    QString taken;
    for (const QString &text : texts) {
        QString title = text;
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // A key the user can type with Alt: a letter with a case, or a digit.
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar c = title.at(i);
            const bool typable = c.isDigit() || (c.isLetter() && (c.isLower() || c.isUpper()));
            if (!typable || taken.contains(c.toCaseFolded()))
                continue;
            taken.append(c.toCaseFolded());
            title.insert(i, QLatin1Char('&'));
            break;
        }
        titles.append(title);
    }
    return titles;
}

void MenuDispatcher::showTitles(const View &view)
{
    QStringList texts;
    QList<QMenu *> menus;
    for (MenuItem *top : bar_->children()) {
        if (QMenu *menu = view.menus.value(top)) {
            texts.append(top->text());
            menus.append(menu);
        }
    }
    const QStringList titles = menuBarTitles(texts);
    for (qsizetype i = 0; i < menus.size(); ++i)
        menus.at(i)->setTitle(titles.at(i));
}

void MenuDispatcher::buildMenu(View &view, QMenu *menu, MenuItem *parent)
{
    // Clearing first lets the same call rebuild a menu when its children change. Items with
    // children become submenus, built recursively, and separators keep their names.
    menu->clear();
    for (MenuItem *item : parent->children()) {
        if (item->isSeparator()) {
            menu->addSeparator()->setObjectName(item->name());
            continue;
        }
        if (item->count() > 0) {
            QMenu *sub = menu->addMenu(item->text());
            sub->setObjectName(item->name());
            view.menus.insert(item, sub);
            buildMenu(view, sub, item);
            continue;
        }
        QAction *action = menu->addAction(item->text());
        action->setObjectName(item->name());
        // The role tells Qt which items it may move into a platform application menu; Plain items
        // keep NoRole.
        switch (item->kind()) {
        case MenuItem::Kind::Quit: action->setMenuRole(QAction::QuitRole); break;
        case MenuItem::Kind::Preferences: action->setMenuRole(QAction::PreferencesRole); break;
        case MenuItem::Kind::About: action->setMenuRole(QAction::AboutRole); break;
        case MenuItem::Kind::Plain: action->setMenuRole(QAction::NoRole); break;
        }
        view.actions.insert(item, action);
        syncAction(action, item);
        // This desktop has no application menu: the about item stays in its
        // menu, in a section of its own, apart from the items after it (the
        // Window menu's window entries).
        if (item->kind() == MenuItem::Kind::About && item != parent->children().last())
            menu->addSeparator();
        // The lambda keeps the window and the item's name rather than the item, and choose looks
        // the item up again by that name.
        QWidget *window = view.window;
        const QString name = item->name();
        connect(action, &QAction::triggered, this, [this, window, name] { choose(name, window); });
        // The action is the receiver, so this connection ends when a rebuild's clear deletes the
        // action.
        connect(item, &MenuItem::changed, action, [this, action, item] { syncAction(action, item); });
    }
    // Menus whose items change at run time (the Window menu) are rebuilt.
    // The view is looked up each time: it goes when its window starts to
    // be destroyed, before the window's menus.
    disconnect(parent, &MenuItem::childrenChanged, menu, nullptr);
    QWidget *windowKey = view.window;
    // The disconnect above keeps this to one connection per menu, even though every rebuild
    // reaches this point again.
    connect(parent, &MenuItem::childrenChanged, menu, [this, windowKey, menu, parent] {
        if (View *current = views_.value(windowKey))
            buildMenu(*current, menu, parent);
    });
}

// Copies the item's state to the action; an item is checkable only while it is checked, so an
// unchecked item shows no check mark.
void MenuDispatcher::syncAction(QAction *action, MenuItem *item)
{
    action->setText(item->text());
    action->setShortcut(item->keySequence());
    action->setEnabled(item->enabled());
    action->setCheckable(item->checked());
    action->setChecked(item->checked());
}

// Returns null when the window has no menu bar from this dispatcher or no item has that name; the
// stored action itself reads null once deleted.
QAction *MenuDispatcher::actionFor(QWidget *window, const QString &itemName) const
{
    const View *view = views_.value(window);
    MenuItem *item = bar_->find(itemName);
    if (!view || !item)
        return nullptr;
    return view->actions.value(item);
}

void MenuDispatcher::runEnablingPass(QWidget *window)
{
    if (!window)
        window = QApplication::activeWindow();
    // Only a window that is itself a MenuCommandTarget adds handlers and enablers; any other
    // window leaves just the application's.
    auto *windowTarget = dynamic_cast<MenuCommandTarget *>(window);

    const QList<MenuItem *> items = bar_->descendants();
    for (MenuItem *item : items) {
        // Menus themselves stay open to the user.
        if (item->count() > 0 && item->parentItem() == bar_)
            continue;
        // Each pass starts again from auto-enable, so nothing stays enabled from an earlier pass
        // for another window.
        item->setEnabled(item->autoEnable());
    }
    // Items with a handler are enabled first, so that the enabling handlers
    // may still disable one (the update check while a check runs).
    for (MenuItem *item : items) {
        const QString name = item->name();
        if ((application_ && application_->menuHandlers().has(name))
            || (windowTarget && windowTarget->menuHandlers().has(name)))
            item->setEnabled(true);
    }
    for (MenuItem *item : items)
        item->enableMenu();
    // Edit items follow the focused text widget. The application's enabler runs before the
    // window's, so the window has the last word, and a window that is also the application target
    // runs only once.
    enableEditCommands(*bar_);
    if (application_)
        application_->enableMenuItems(*bar_);
    if (windowTarget && windowTarget != application_)
        windowTarget->enableMenuItems(*bar_);
}

bool MenuDispatcher::choose(const QString &itemName, QWidget *window)
{
    if (!window)
        window = QApplication::activeWindow();
    MenuItem *item = bar_->find(itemName);
    if (!item)
        return false;
    // Enables again first and refuses a disabled item, so a choice that arrives through a stale
    // action or a shortcut still obeys the current state.
    runEnablingPass(window);
    if (!item->enabled())
        return false;

    auto *windowTarget = dynamic_cast<MenuCommandTarget *>(window);
    // The window's handler takes precedence over the application's for the same name; the first
    // handler found decides the result.
    if (windowTarget && windowTarget->menuHandlers().has(itemName))
        return windowTarget->menuHandlers().run(itemName);
    if (application_ && application_->menuHandlers().has(itemName))
        return application_->menuHandlers().run(itemName);
    if (item->hasOwnCommand())
        return item->runAction();
    if (item->editCommand() != MenuItem::EditCommand::None)
        return runEditCommand(item->editCommand());
    if (item->kind() == MenuItem::Kind::Quit && quitHandler_) {
        quitHandler_();
        return true;
    }
    return false;
}

namespace {
// What the focused editor allows. found stays false when the focus is not one of the three editor
// kinds, and every other flag then stays false too.
struct TextState {
    bool found = false;
    bool readOnly = false;
    bool hasSelection = false;
    bool hasText = false;
    bool canUndo = false;
};

TextState focusedTextState()
{
    TextState s;
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        s.found = true;
        s.readOnly = line->isReadOnly();
        s.hasSelection = line->hasSelectedText();
        s.hasText = !line->text().isEmpty();
        s.canUndo = line->isUndoAvailable();
    } else if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
        s.found = true;
        s.readOnly = edit->isReadOnly();
        s.hasSelection = edit->textCursor().hasSelection();
        s.hasText = !edit->document()->isEmpty();
        s.canUndo = edit->document()->isUndoAvailable();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        s.found = true;
        s.readOnly = plain->isReadOnly();
        s.hasSelection = plain->textCursor().hasSelection();
        s.hasText = !plain->document()->isEmpty();
        s.canUndo = plain->document()->isUndoAvailable();
    }
    return s;
}
} // namespace

void MenuDispatcher::enableEditCommands(MenuItem &bar)
{
    const TextState s = focusedTextState();
    if (!s.found)
        return;
    for (MenuItem *item : bar.descendants()) {
        // Each case only enables: Copy needs a selection but works read-only, Paste needs only a
        // writable editor, and Cut and Clear need both.
        switch (item->editCommand()) {
        case MenuItem::EditCommand::None: break;
        case MenuItem::EditCommand::Undo:
            if (s.canUndo && !s.readOnly) item->setEnabled(true);
            break;
        case MenuItem::EditCommand::Cut:
        case MenuItem::EditCommand::Clear:
            if (s.hasSelection && !s.readOnly) item->setEnabled(true);
            break;
        case MenuItem::EditCommand::Copy:
            if (s.hasSelection) item->setEnabled(true);
            break;
        case MenuItem::EditCommand::Paste:
            if (!s.readOnly) item->setEnabled(true);
            break;
        case MenuItem::EditCommand::SelectAll:
            if (s.hasText) item->setEnabled(true);
            break;
        }
    }
}

bool MenuDispatcher::runEditCommand(MenuItem::EditCommand command)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focusedTextState().found)
        return false;
    const char *slot = nullptr;
    switch (command) {
    case MenuItem::EditCommand::None: return false;
    case MenuItem::EditCommand::Undo: slot = "undo"; break;
    case MenuItem::EditCommand::Cut: slot = "cut"; break;
    case MenuItem::EditCommand::Copy: slot = "copy"; break;
    case MenuItem::EditCommand::Paste: slot = "paste"; break;
    case MenuItem::EditCommand::SelectAll: slot = "selectAll"; break;
    // Clear has no slot of that name, so it deletes directly: QLineEdit::del for a line edit, the
    // cursor's selection for the other editors.
    case MenuItem::EditCommand::Clear:
        if (auto *line = qobject_cast<QLineEdit *>(focus)) {
            if (!line->isReadOnly()) line->del();
        } else if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
            if (!edit->isReadOnly()) edit->textCursor().removeSelectedText();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
            if (!plain->isReadOnly()) plain->textCursor().removeSelectedText();
        }
        return true;
    }
    // The other commands call the editor's slot of that name through the meta-object system; the
    // result tells whether the call was made.
    return QMetaObject::invokeMethod(focus, slot);
}

// Lets the Quit shortcut work in windows that have no menu bar from this dispatcher, where no
// action carries it.
bool MenuDispatcher::quitsFromAWindowWithoutMenuBar(QObject *watched, const QKeyEvent &key)
{
    if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QWidget *widget = qobject_cast<QWidget *>(watched);
    QWidget *window = widget ? widget->window() : nullptr;
    // The windows with the menu bar have its shortcuts; a modal window or
    // an open popup keeps the keys to itself.
    if (!window || views_.contains(window) || window->windowType() == Qt::Popup
        || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // The key and its modifiers become one sequence, compared with each Quit item's shortcut; the
    // first match runs the quit and consumes the key.
    const QKeySequence pressed(key.keyCombination());
    for (MenuItem *item : bar_->descendants()) {
        if (item->kind() == MenuItem::Kind::Quit && !item->keySequence().isEmpty() && item->keySequence() == pressed) {
            choose(item->name(), window);
            return true;
        }
    }
    return false;
}

bool MenuDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        // lastInput_ records whether the keyboard or the pointer acted last; the event itself
        // still passes on.
        lastInput_ = Input::Keyboard;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        lastInput_ = Input::Pointer;
        break;
    default:
        break;
    }
    // Qt asks the focused widget about a key before it matches shortcuts:
    // that is the moment to enable the items, so that a shortcut of a
    // disabled item does nothing and one of an enabled item acts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The pass runs only for Ctrl or Alt keys in a window that has a menu bar from this
        // dispatcher, so plain typing does not trigger it.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            QWidget *widget = qobject_cast<QWidget *>(watched);
            QWidget *window = widget ? widget->window() : nullptr;
            if (window && views_.contains(window))
                runEnablingPass(window);
        }
    }
    if (event->type() == QEvent::KeyPress && quitsFromAWindowWithoutMenuBar(watched, *static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace platform
