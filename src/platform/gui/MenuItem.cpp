/*
 * Implements the menu model's items. Each setter stores its value and emits changed() only when
 * the value differs. Children sit in an ordered list that the item owns, both there and as their
 * QObject parent, and lookups walk that tree depth first. shortcutToKeySequence turns a menu-table
 * shortcut into a Qt key sequence by peeling off leading modifier words and always adding Ctrl.
 */
#include "platform/gui/MenuItem.h"

namespace platform {

MenuItem::MenuItem(const QString &name, const QString &text, Kind kind)
    : name_(name), text_(text), kind_(kind)
{
    setObjectName(name);
}

MenuItem::~MenuItem() = default;

void MenuItem::setText(const QString &text)
{
    // Equal values return early, so changed() fires only on a real change.
    if (text_ == text)
        return;
    text_ = text;
    emit changed();
}

void MenuItem::setKeyboardShortcut(const QString &shortcut)
{
    if (shortcut_ == shortcut)
        return;
    shortcut_ = shortcut;
    emit changed();
}

QKeySequence MenuItem::keySequence() const
{
    return shortcutToKeySequence(shortcut_);
}

void MenuItem::setEnabled(bool on)
{
    if (enabled_ == on)
        return;
    enabled_ = on;
    emit changed();
}

void MenuItem::setChecked(bool on)
{
    if (checked_ == on)
        return;
    checked_ = on;
    emit changed();
}

void MenuItem::enableMenu()
{
    // Without an action, the item keeps the state that the reset gave it.
    if (action_)
        setEnabled(true);
}

bool MenuItem::hasOwnCommand() const
{
    return bool(action_);
}

bool MenuItem::runAction()
{
    return action_ ? action_() : false;
}

MenuItem *MenuItem::append(std::unique_ptr<MenuItem> item)
{
    return insert(int(children_.size()), std::move(item));
}

MenuItem *MenuItem::insert(int index, std::unique_ptr<MenuItem> item)
{
    MenuItem *raw = item.release();
    // The item also becomes a QObject child, so deleting this item deletes its children too.
    raw->setParent(this);
    raw->parentItem_ = this;
    // The index is clamped: -1 inserts first, and any index past the end appends.
    children_.insert(qBound(0, index, int(children_.size())), raw);
    emit childrenChanged();
    return raw;
}

bool MenuItem::remove(MenuItem *item)
{
    if (!children_.removeOne(item))
        return false;
    item->parentItem_ = nullptr;
    delete item;
    emit childrenChanged();
    return true;
}

MenuItem *MenuItem::child(const QString &name) const
{
    for (MenuItem *item : children_)
        if (item->name_ == name)
            return item;
    return nullptr;
}

MenuItem *MenuItem::find(const QString &name)
{
    // This item is checked before its children, so the first match in menu order wins.
    if (name_ == name)
        return this;
    for (MenuItem *item : children_)
        if (MenuItem *found = item->find(name))
            return found;
    return nullptr;
}

QList<MenuItem *> MenuItem::descendants() const
{
    QList<MenuItem *> all;
    for (MenuItem *item : children_) {
        all.append(item);
        all.append(item->descendants());
    }
    return all;
}

QKeySequence shortcutToKeySequence(const QString &shortcut)
{
    QString rest = shortcut.trimmed();
    if (rest.isEmpty())
        return {};
    struct Modifier { const char *word; Qt::KeyboardModifier qt; };
    static const Modifier modifiers[] = {
        {"Cmd", Qt::ControlModifier},     {"Command", Qt::ControlModifier},
        {"Option", Qt::AltModifier},      {"Alt", Qt::AltModifier},
        {"Shift", Qt::ShiftModifier},
        // The Mac's control key has no counterpart in the menu tables'
        // usual sense; the Meta key is the nearest one.
        {"Ctrl", Qt::MetaModifier},       {"Control", Qt::MetaModifier},
    };
    Qt::KeyboardModifiers mods;
    bool found = true;
    // Peels off one modifier word at a time while more than one character remains. A word counts
    // only when a separator and at least one key character follow it. For "Option-M" (8
    // characters), "Option" matches with '-' at index 6, so Alt is added and "M" is left, which
    // ends the loop.
    while (found && rest.size() > 1) {
        found = false;
        for (const Modifier &m : modifiers) {
            const QString word = QString::fromLatin1(m.word);
            if (rest.size() > word.size() + 1 && rest.startsWith(word, Qt::CaseInsensitive)
                && (rest.at(word.size()) == QLatin1Char('+')
                    || rest.at(word.size()) == QLatin1Char('-'))) {
                mods |= m.qt;
                rest = rest.mid(word.size() + 1);
                found = true;
                break;
            }
        }
    }
    // Every menu key needs the command key, as on the Mac: "M" is
    // Command-M and "Option-M" is Command-Option-M.
    mods |= Qt::ControlModifier;
    QStringList parts;
    // Modifiers are written in a fixed order and the key is upper-cased, so "Option-m" becomes
    // "Ctrl+Alt+M" for PortableText parsing.
    if (mods & Qt::MetaModifier) parts << QStringLiteral("Meta");
    if (mods & Qt::ControlModifier) parts << QStringLiteral("Ctrl");
    if (mods & Qt::AltModifier) parts << QStringLiteral("Alt");
    if (mods & Qt::ShiftModifier) parts << QStringLiteral("Shift");
    parts << rest.toUpper();
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace platform
