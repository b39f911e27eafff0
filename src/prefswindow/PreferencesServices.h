#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class UpdateChecker;

// What the preferences window asks of the rest of the program, set by the
// application. An empty function does nothing (or answers nothing).
struct PreferencesServices {
    // The rate of the main window's speech channel in words per minute;
    // none while the main window has no channel (no speech).
    std::function<std::optional<double>()> speechRate;
    // Turns the daily background check on or off at once.
    std::function<void(bool on)> setAutomaticChecks;
    // Refreshes the cached appearance values (fonts, sizes, text colours).
    std::function<void()> refreshAppearance;
    // The installed font families; empty: the ones Qt lists.
    std::function<QStringList()> installedFonts;
    // The application's update check, which Check Now starts; none: Check
    // Now does nothing. It outlives the window.
    UpdateChecker *updateCheck = nullptr;
};
