#include "windowmenu/WindowMenuItem.h"

#include "resources/Locales.h"
#include "windowmenu/MenuNames.h"

#include <QApplication>

using platform::MenuItem;

namespace {
QWidget *frontWindow()
{
    return QApplication::activeWindow();
}
} // namespace

WindowMenuItem::WindowMenuItem() : MenuItem(MenuName::WindowMenu)
{
    auto add = [this](QLatin1String name, const QString &text, const char *shortcut, Action action) {
        auto entry = std::make_unique<MenuItem>(name, text);
        if (!entry->isSeparator())
            entry->setKeyboardShortcut(QString::fromLatin1(shortcut));
        entry->setAction(std::move(action));
        append(std::move(entry));
    };
    add(MenuName::WindowMinimizeWindow, Locales::klabelmenuwindow2(), "M", [] {
        QWidget *w = frontWindow();
        if (!w) return false;
        w->showMinimized();
        return true;
    });
    add(MenuName::WindowIconizeWindow, Locales::klabelmenuwindowIconize(), "Option-M", [this] {
        emit iconizeRequested();
        return true;
    });
    add(MenuName::WindowZoomWindow, Locales::klabelmenuwindow1(), "", [] {
        QWidget *w = frontWindow();
        if (!w) return false;
        if (w->isMaximized()) w->showNormal(); else w->showMaximized();
        return true;
    });
    add(QLatin1String("WindowSeparator1"), QStringLiteral("-"), "", {});
    add(MenuName::WindowBringAllToFront, Locales::klabelmenuwindow3(), "", [] {
        QWidget *active = frontWindow();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != active) w->raise();
        if (active) active->raise();
        return true;
    });
    add(QLatin1String("WindowSeparator3"), QStringLiteral("-"), "", {});
}

void WindowMenuItem::AddWindowToMenu(QWidget *window)
{
    if (!window || entries_.contains(window))
        return;
    const QString name = QStringLiteral("Window") + QString::number(quintptr(window->winId()));
    auto entry = std::make_unique<MenuItem>(name, window->windowTitle().left(31));
    QPointer<QWidget> target = window;
    entry->setAction([target] {
        if (!target) return false;
        target->show();
        target->raise();
        target->activateWindow();
        return true;
    });
    entries_.insert(window, name);
    append(std::move(entry));
}

void WindowMenuItem::RemoveWindowFromMenu(QWidget *window)
{
    const auto it = entries_.find(window);
    if (it == entries_.end())
        return;
    if (MenuItem *entry = child(*it))
        remove(entry);
    entries_.erase(it);
}

bool WindowMenuItem::isRegistered(QWidget *window) const
{
    return entries_.contains(window);
}
