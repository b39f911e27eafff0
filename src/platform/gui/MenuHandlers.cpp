/*
 * Keeps menu command handlers keyed by item name and runs them on request, with at most one
 * handler per name. MenuCommandTarget holds one such table, and its enableMenuItems does nothing
 * unless overridden.
 */
#include "platform/gui/MenuHandlers.h"

namespace platform {

void MenuHandlers::add(const QString &itemName, Handler handler)
{
    // A second add under the same name replaces the first handler.
    handlers_.insert(itemName, std::move(handler));
}

void MenuHandlers::remove(const QString &itemName)
{
    handlers_.remove(itemName);
}

bool MenuHandlers::has(const QString &itemName) const
{
    return handlers_.contains(itemName);
}

bool MenuHandlers::run(const QString &itemName) const
{
    const auto it = handlers_.constFind(itemName);
    if (it == handlers_.constEnd() || !*it)
        return false;
    // A copy: the handler may register or remove handlers while it runs.
    const Handler handler = *it;
    return handler();
}

QStringList MenuHandlers::names() const
{
    QStringList list = handlers_.keys();
    list.sort();
    return list;
}

MenuCommandTarget::~MenuCommandTarget() = default;

void MenuCommandTarget::enableMenuItems(MenuItem &) {}

} // namespace platform
