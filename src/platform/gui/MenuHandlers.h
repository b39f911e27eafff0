#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Command handlers registered under menu-item names. A handler takes no
// arguments and answers whether it handled the command.
class MenuHandlers {
public:
    using Handler = std::function<bool()>;

    void add(const QString &itemName, Handler handler);
    void remove(const QString &itemName);
    bool has(const QString &itemName) const;
    // Runs the handler; false when none is registered or it declined.
    bool run(const QString &itemName) const;
    QStringList names() const;

private:
    QHash<QString, Handler> handlers_;
};

class MenuItem;

// Whatever answers menu commands: the application and each window with a
// menu bar. Its handlers enable their items on every enabling pass;
// enableMenuItems may enable further items.
class MenuCommandTarget {
public:
    virtual ~MenuCommandTarget();

    MenuHandlers &menuHandlers() { return handlers_; }
    const MenuHandlers &menuHandlers() const { return handlers_; }

    // Runs on each enabling pass, after every item has been reset. The bar
    // is the whole menu model.
    virtual void enableMenuItems(MenuItem &bar);

private:
    MenuHandlers handlers_;
};

} // namespace platform
