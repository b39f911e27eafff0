#pragma once

#include "platform/gui/MenuItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace platform {

class MenuCommandTarget;

// Runs the program's one menu model: builds a Qt menu bar for every window
// that has one, runs the enabling pass before a menu opens and before a
// shortcut acts, and hands a chosen item to the handler registered under
// its name, first the front window's, then the application's. The quit
// item's shortcut also acts in a window without a menu bar. Items
// without a handler fall back to their own action, to the focused text
// control's standard edit command (items with an edit command) or to
// quitting (the quit item).
class MenuDispatcher : public QObject {
    Q_OBJECT
public:
    MenuDispatcher(MenuItem *bar, MenuCommandTarget *application, QObject *parent = nullptr);
    ~MenuDispatcher() override;

    MenuItem *bar() const { return bar_; }

    // Builds a menu bar showing the model into the window. The window's
    // own handlers and enabling apply when it is a MenuCommandTarget.
    QMenuBar *installMenuBar(QMainWindow *window);

    // The enabling pass: every item is reset (enabled when it enables
    // itself), every item with a handler in the application or the window
    // (or an action of its own) is enabled, the focused text control
    // enables its edit commands, then the application's and the window's
    // enableMenuItems run and may enable or disable items.
    void runEnablingPass(QWidget *window);

    // Chooses the item as the user would from the window's menu bar (the
    // active window when nullptr): runs the enabling pass, and when the
    // item is enabled runs its command. Returns whether a command ran.
    bool choose(const QString &itemName, QWidget *window = nullptr);

    // How the user last acted: with the pointer (a click: a menu opened or
    // an item chosen with the mouse) or with the keyboard (a key: a menu
    // opened by its Alt key, an item chosen with the arrows and Return, a
    // shortcut). Holding Alt means the Option key only with the pointer:
    // a menu opened by Alt and its letter is opened with Alt held down.
    // Before any input, as after a click.
    enum class Input { Pointer, Keyboard };
    Input lastInput() const { return lastInput_; }

    // What the quit item does when nobody handles it.
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    // The Qt action that shows the item in the window's menu bar.
    QAction *actionFor(QWidget *window, const QString &itemName) const;

    // The menus' titles as a menu bar shows them: each gets the first of
    // its letters that no title before it took as its Alt key ("&File",
    // "&Edit"); a title without a free letter gets none, and an ampersand
    // of a text shows as itself.
    static QStringList menuBarTitles(const QStringList &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct View;
    void buildMenu(View &view, QMenu *menu, MenuItem *item);
    void showTitles(const View &view);
    void syncAction(QAction *action, MenuItem *item);
    static bool runEditCommand(MenuItem::EditCommand command);
    // The quit item's shortcut pressed in a window without the menu bar
    // (the mini window): the item is chosen there, as from a menu bar.
    // True when the key was taken.
    bool quitsFromAWindowWithoutMenuBar(QObject *watched, const QKeyEvent &key);
    static void enableEditCommands(MenuItem &bar);

    MenuItem *bar_;
    MenuCommandTarget *application_;
    std::function<void()> quitHandler_;
    QHash<QWidget *, View *> views_;
    Input lastInput_ = Input::Pointer;
};

} // namespace platform
