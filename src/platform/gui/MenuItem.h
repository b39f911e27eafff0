#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// One item of the program's menu model: a command, a separator (text "-"),
// a menu of its own items, or the whole menu bar. Items carry a name that
// is unique across the bar; handlers are registered and items are looked up
// by that name. The Qt menus of every window are views of this one model
// (see MenuBarView).
class MenuItem : public QObject {
    Q_OBJECT
public:
    // Kinds that the desktop may show elsewhere (an application menu); on
    // Linux they stay in the menu they were appended to.
    enum class Kind { Plain, Quit, Preferences, About };
    // The standard edit commands that the focused text control answers
    // when nobody registered a handler for the item.
    enum class EditCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

    explicit MenuItem(const QString &name, const QString &text = QString(),
                      Kind kind = Kind::Plain);
    ~MenuItem() override;

    QString name() const { return name_; }
    Kind kind() const { return kind_; }

    QString text() const { return text_; }
    void setText(const QString &text);
    bool isSeparator() const { return text_ == QLatin1String("-"); }

    // The shortcut as written in the menu tables ("Cmd+W", "Option-M", "M").
    QString keyboardShortcut() const { return shortcut_; }
    void setKeyboardShortcut(const QString &shortcut);
    QKeySequence keySequence() const;

    // On: the item is enabled by itself. Off: only the enabling pass that
    // runs before a menu opens or a shortcut acts enables it.
    bool autoEnable() const { return autoEnable_; }
    void setAutoEnable(bool on) { autoEnable_ = on; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    bool checked() const { return checked_; }
    void setChecked(bool on);

    EditCommand editCommand() const { return editCommand_; }
    void setEditCommand(EditCommand command) { editCommand_ = command; }

    // The item's own command, for items that act on their own. It runs
    // when neither the front window nor the application registered a
    // handler under the item's name, and makes the item enabled on every
    // enabling pass.
    using Action = std::function<bool()>;
    void setAction(Action action) { action_ = std::move(action); }

    // The item's own step of the enabling pass, after every item has been
    // reset and the items with a registered handler enabled: an item with
    // an action of its own enables itself. Items that decide their
    // enabling themselves (the Window menu's) override it.
    virtual void enableMenu();
    // Whether the item has a command of its own, and running it (false
    // when it declined). The menu dispatcher runs it when neither the
    // front window nor the application registered a handler for the item.
    virtual bool hasOwnCommand() const;
    virtual bool runAction();

    // Children keep the order in which they were appended. The item takes
    // ownership.
    MenuItem *append(std::unique_ptr<MenuItem> item);
    MenuItem *insert(int index, std::unique_ptr<MenuItem> item);
    // Removes and deletes the item; false when it is not a child.
    bool remove(MenuItem *item);
    const QList<MenuItem *> &children() const { return children_; }
    int count() const { return int(children_.size()); }
    MenuItem *parentItem() const { return parentItem_; }

    // The direct child of that name, or nullptr.
    MenuItem *child(const QString &name) const;
    // This item or any item below it of that name, or nullptr.
    MenuItem *find(const QString &name);

    // Every item below this one, depth first, in menu order.
    QList<MenuItem *> descendants() const;

signals:
    void changed();          // text, shortcut, enabled or checked state
    void childrenChanged();  // an item was appended, inserted or removed

private:
    QString name_;
    QString text_;
    QString shortcut_;
    Kind kind_;
    bool autoEnable_ = false;
    bool enabled_ = true;
    bool checked_ = false;
    EditCommand editCommand_ = EditCommand::None;
    Action action_;
    QList<MenuItem *> children_;
    MenuItem *parentItem_ = nullptr;
};

// Translates the menu tables' shortcut notation into a Qt key sequence:
// "Cmd" becomes Ctrl, "Option" becomes Alt, "Shift" stays Shift; every
// shortcut holds the command key, so "M" becomes Ctrl+M and "Option-M"
// Ctrl+Alt+M. Modifiers may be joined with "+" or "-". An empty text gives
// an empty sequence.
QKeySequence shortcutToKeySequence(const QString &shortcut);

} // namespace platform
