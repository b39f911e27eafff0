/*
 * Handler for a window's own entry. It claims the item whenever the window still exists, refreshes
 * the text from the current title, and checks the entry when the window is WindowList's index 0.
 * That window may be a floating one. The action restores a minimized window, shows it and passes
 * it to platform::bringForward.
 */
#include "windowmenu/WindowListMenuHandler.h"

#include "platform/gui/WindowActivation.h"
#include "windowmenu/DBCModule.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowList.h"
#include "windowmenu/WindowMenuRules.h"

WindowListMenuHandler::WindowListMenuHandler(QWidget *window)
    : WindowBoundMenuHandler(window, "WindowListMenuHandler.Constructor")
{
}

bool WindowListMenuHandler::Event_Action(NotifyingMenuItem &)
{
    return DBCModule::logged("WindowListMenuHandler.Action", [&] {
        QWidget *window = this->window();
        if (!window)
            return false;
        // showNormal comes first, since show alone leaves a minimized window minimized.
        if (window->isMinimized())
            window->showNormal();
        window->show();
        platform::bringForward(window);
        return true;
    });
}

void WindowListMenuHandler::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("WindowListMenuHandler.EnableMenu", [&] {
        QWidget *window = this->window();
        if (!window)
            return;
        claim(item);
        item.setText(WindowMenuRules::entryTitle(window->windowTitle()));
        // The check is set anew on each pass, so it moves to whichever window is frontmost at that
        // moment.
        item.setChecked(window == WindowList::instance().window(0));
    });
}
