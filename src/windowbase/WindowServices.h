#pragma once

#include "platform/gui/SystemServices.h"

#include <QString>

class AppTypeConst;
class Settings;
class WindowMenuItem;
struct SuggestionServices;

namespace platform {
class MenuDispatcher;
class SpeechSynthesizer;
} // namespace platform

// What a window of the program needs of the rest of it, handed to each
// window when it is made. The objects are the application's and outlive
// every window: the application object owns the windows and, at the end of
// the run, deletes them all (QuitOrder) before these objects go. A window
// never reaches for the application object.
struct WindowServices {
    Settings *settings = nullptr;                  // the typed settings
    const AppTypeConst *edition = nullptr;         // the edition's constants
    platform::MenuDispatcher *menus = nullptr;     // shows the menu bar in a window
    WindowMenuItem *windowMenu = nullptr;          // the Window menu, which lists the windows
    platform::SpeechSynthesizer *speech = nullptr; // none without speech
    platform::SystemServices *system = nullptr;    // beeps, messages, the browser, the clipboard
    QString dataFolder;                            // the edition's per-user data folder
    const SuggestionServices *suggestions = nullptr; // the book list, the main window (suggestions/)

    // The desktop's services: the handed-in ones, or the installed ones for
    // a window or check made without them.
    platform::SystemServices &systemServices() const
    {
        return system ? *system : platform::SystemServices::current();
    }
};
