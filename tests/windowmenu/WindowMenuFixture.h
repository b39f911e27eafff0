#pragma once

#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuHandlers.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowMenuItem.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace wmtest {

// A menu bar with the Window menu, the dispatcher that runs its enabling
// passes, and a main window that shows the bar.
struct WindowMenuTest : ::testing::Test {
    platform::MenuItem bar{QStringLiteral("Bar")};
    WindowMenuItem *menu = nullptr;
    platform::MenuCommandTarget application;
    std::unique_ptr<platform::MenuDispatcher> dispatcher;
    std::unique_ptr<QMainWindow> main;

    void SetUp() override
    {
        menu = static_cast<WindowMenuItem *>(bar.append(std::make_unique<WindowMenuItem>()));
        menu->setText(QStringLiteral("Window"));
        dispatcher = std::make_unique<platform::MenuDispatcher>(&bar, &application);
        main = makeWindow(QStringLiteral("English-German Dictionary"));
        dispatcher->installMenuBar(main.get());
    }

    void TearDown() override
    {
        main.reset();
        dispatcher.reset();
        QCoreApplication::processEvents();
    }

    static std::unique_ptr<QMainWindow> makeWindow(const QString &title)
    {
        auto window = std::make_unique<QMainWindow>();
        window->setWindowTitle(title);
        window->resize(400, 300);
        return window;
    }

    // Shows the window and makes it the active one.
    static void bringForward(QWidget *window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    NotifyingMenuItem *item(const QString &name) const
    {
        return qobject_cast<NotifyingMenuItem *>(menu->child(name));
    }

    // The enabling pass that runs before the menu opens, then the state.
    bool enabled(const QString &name)
    {
        dispatcher->runEnablingPass(main.get());
        return item(name)->enabled();
    }

    bool choose(const QString &name) { return dispatcher->choose(name, main.get()); }
};

} // namespace wmtest
