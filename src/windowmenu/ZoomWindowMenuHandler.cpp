/*
 * Toggles one window between its own frame and the zoomed frame from WindowMenuRules, keeping the
 * unzoomed frame in old_ and the state in zoomed_. The item is enabled only while the window is
 * the first entry of WindowList and hasZoomBox allows it.
 */
#include "windowmenu/ZoomWindowMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowMenuRules.h"

#include <QGuiApplication>
#include <QScreen>

ZoomWindowMenuHandler::ZoomWindowMenuHandler(QWidget *window)
    : WindowBoundMenuHandler(window, "ZoomWindowMenuHandler.Constructor")
{
}

bool ZoomWindowMenuHandler::hasZoomBox(const QWidget *window)
{
    // A fixed-size window has equal minimum and maximum sizes, so it counts as having no zoom box
    // even when the maximize hint is set.
    return window && window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)
        && window->minimumSize() != window->maximumSize();
}

bool ZoomWindowMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("ZoomWindowMenuHandler.Action", [&] {
        QWidget *window = this->window();
        if (!window)
            return false;
        if (zoomed_) {
            window->setGeometry(old_);
        } else {
            // A window not yet placed on a screen falls back to the primary screen; with no screen
            // at all it returns before the toggle, so zoomed_ keeps its value.
            QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            if (!screen)
                return false;
            old_ = window->geometry();
            window->setGeometry(WindowMenuRules::zoomedFrame(screen->availableGeometry()));
        }
        zoomed_ = !zoomed_;
        return false;
    });
}

void ZoomWindowMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("ZoomWindowMenuHandler.EnableMenu", [&] {
        QWidget *window = this->window();
        if (window && window == WindowList::instance().window(0) && hasZoomBox(window))
            claim(item);
    });
}
