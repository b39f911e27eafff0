/*
 * Holds the callback that asks for the mini window. The Iconize item is claimed while any window
 * is listed; the action runs the callback if one was given and always reports false.
 */
#include "windowmenu/IconizeFunction.h"

#include "windowmenu/DBCModule.h"
#include "windowmenu/WindowList.h"

IconizeFunction::IconizeFunction(std::function<void()> iconize) : iconize_(std::move(iconize)) {}

bool IconizeFunction::Event_Action(NotifyingMenuItem &)
{
    if (iconize_)
        iconize_();
    return false;
}

void IconizeFunction::Event_EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::logged("IconizeWindow.EnableMenu", [&] {
        if (WindowList::instance().count() >= 1)
            claim(item);
    });
}
