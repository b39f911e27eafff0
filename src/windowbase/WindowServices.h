#pragma once

#include <QString>

#include <functional>

class AppTypeConst;
class Settings;
class WindowMenuItem;
struct SuggestionServices;

namespace platform {
class MenuDispatcher;
class SpeechSynthesizer;
class SystemServices;
struct MessageRequest;
} // namespace platform

// What a window of the program needs of the rest of it, handed to each
// window when it is made. The objects are the application's and outlive
// every window: the application object owns the windows and, at the end of
// the run, deletes them all (QuitOrder) before these objects go. A window
// never reaches for the application object.
struct WindowServices {
    WindowServices(Settings &typedSettings, platform::SystemServices &desktop)
        : settings(typedSettings), system(desktop)
    {
    }

    Settings &settings;                            // the typed settings
    platform::SystemServices &system;              // beeps, messages, the browser, the clipboard
    const AppTypeConst *edition = nullptr;         // the edition's constants
    platform::MenuDispatcher *menus = nullptr;     // shows the menu bar in a window
    WindowMenuItem *windowMenu = nullptr;          // the Window menu, which lists the windows
    platform::SpeechSynthesizer *speech = nullptr; // none without speech
    QString dataFolder;                            // the edition's per-user data folder
    const SuggestionServices *suggestions = nullptr; // the book list, the main window (suggestions/)
    // What a window could not save as the program quits: the application
    // says it (on standard error, and in an alert at an end the user asked
    // for) and ends with status 1. Empty: the window shows the alert.
    std::function<void(const platform::MessageRequest &)> unsavedAtQuit;
};
