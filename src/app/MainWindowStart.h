#pragma once

#include "prefs/PrefKeys.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppTypeConst;
class ImageReadAhead;
class MainWindow;
class SessionSetup;
class Settings;

namespace platform {
class SpeechSynthesizer;
}

// The main window's part of the start-up, once for the program and for the
// tests that make the window without the application object. run() goes in
// this order: the session opens the dictionary (an engine failure is thrown
// to the caller: VException), the window takes its speech and shows; on a
// first run the search field offers "apple" with the kind "begin with", the
// appearance values are refreshed, the window takes the default voice and
// the first run's values are stored; a later run gives the window the
// stored voice instead; last, the book popup is filled once the start-up
// has returned.
//
// The window, the session and the settings (over the store just read)
// outlive the start-up; the speech synthesizer, when there is one, too.
struct MainWindowStart {
    MainWindow &window;
    SessionSetup &lookups;
    Settings &settings;
    platform::SpeechSynthesizer *speech = nullptr;

    // The dictionary file, its image when a worker has read it ahead, the
    // user's data folder (the start-up state file) and the edition.
    struct Dictionary {
        QString path;
        std::unique_ptr<ImageReadAhead> readAhead;
        QString dataFolder;
        const AppTypeConst *edition = nullptr;
    };

    // `refreshAppearance` runs on a first run only; each step done is named
    // in `steps` when given ("main-window", "first-run-defaults" or
    // "restored-state", "start-up-task").
    void run(Dictionary dictionary, bool firstRun, const std::function<void()> &refreshAppearance = {},
             QStringList *steps = nullptr) const;

    // The synthesizer is ready or has failed: the window takes the stored
    // voice (the default voice while none is stored), and a synthesizer
    // that became ready after the first run's values were stored stores
    // the default voice and rate of that channel now.
    void speechChanged() const;

private:
    // The default voice and rate of a ready synthesizer, none otherwise;
    // asked while no voice is stored, once the window took its voice.
    std::optional<PrefKeys::SpeechDefaults> speechDefaults() const;
};
