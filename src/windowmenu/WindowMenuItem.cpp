#include "windowmenu/WindowMenuItem.h"

#include "mainwindow/MainWindow.h"
#include "resources/Locales.h"
#include "windowmenu/IconizeWindow.h"

#include <QApplication>

using platform::MenuItem;

namespace {
QWidget *frontWindow()
{
    return QApplication::activeWindow();
}
} // namespace

WindowMenuItem::WindowMenuItem() : MenuItem(QStringLiteral("WindowMenu"))
{
    auto add = [this](const char *name, const QString &text, const char *shortcut, Action action) {
        auto entry = std::make_unique<MenuItem>(QString::fromLatin1(name), text);
        if (!entry->isSeparator())
            entry->setKeyboardShortcut(QString::fromLatin1(shortcut));
        entry->setAction(std::move(action));
        append(std::move(entry));
    };
    add("WindowMinimizeWindow", Locales::klabelmenuwindow2(), "M", [] {
        QWidget *w = frontWindow();
        if (!w) return false;
        w->showMinimized();
        return true;
    });
    add("WindowIconizeWindow", Locales::klabelmenuwindowIconize(), "Option-M", [] {
        MainWindow *main = MainWindow::existing();
        if (!main || !main->isVisible()) return false;
        IconizeWindow::instance()->show();
        main->hide();
        return true;
    });
    add("WindowZoomWindow", Locales::klabelmenuwindow1(), "", [] {
        QWidget *w = frontWindow();
        if (!w) return false;
        if (w->isMaximized()) w->showNormal(); else w->showMaximized();
        return true;
    });
    add("WindowSeparator1", QStringLiteral("-"), "", {});
    add("WindowBringAllToFront", Locales::klabelmenuwindow3(), "", [] {
        QWidget *active = frontWindow();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != active) w->raise();
        if (active) active->raise();
        return true;
    });
    add("WindowSeparator3", QStringLiteral("-"), "", {});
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
