/*
 * Stores the window for the handler kinds bound to one. It checks the window under the caller's
 * location name, so a null window raises a RequireException logged under that handler's
 * constructor.
 */
#include "windowmenu/WindowBoundMenuHandler.h"

#include "windowmenu/DBCModule.h"

WindowBoundMenuHandler::WindowBoundMenuHandler(QWidget *window, std::string_view location)
{
    DBCModule::logged(location, [&] {
        DBCModule::Require(window != nullptr);
        window_ = window;
        DBCModule::Ensure(window_ != nullptr);
    });
}
