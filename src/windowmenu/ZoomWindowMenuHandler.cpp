#include "windowmenu/ZoomWindowMenuHandler.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowMenuRules.h"

#include <QGuiApplication>
#include <QScreen>

ZoomWindowMenuHandler::ZoomWindowMenuHandler(QWidget *window)
{
    DBCModule::logged("ZoomWindowMenuHandler.Constructor", [&] {
        DBCModule::Require(window != nullptr);
        window_ = window;
        DBCModule::Ensure(window_ != nullptr);
    });
}

bool ZoomWindowMenuHandler::hasZoomBox(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)
        && window->minimumSize() != window->maximumSize();
}

bool ZoomWindowMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("ZoomWindowMenuHandler.Action", [&] {
        QWidget *window = window_.data();
        if (!window)
            return false;
        if (zoomed_) {
            window->setGeometry(old_);
        } else {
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
        QWidget *window = window_.data();
        if (window && window == WindowList::instance().window(0) && hasZoomBox(window))
            claim(item);
    });
}
