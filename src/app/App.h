#pragma once

#include "app/SessionSetup.h"
#include "platform/core/HeldFolder.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/SpeechSynthesizer.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PreferencesServices.h"
#include "resources/AppTypeConst.h"
#include "suggestions/SuggestionServices.h"
#include "updatecheck/Cron.h"
#include "windowbase/QuitOrder.h"
#include "windowbase/WindowServices.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class UpdateCheckReporter;
class UpdateChecker;
class ImageReadAhead;
class MainWindow;

namespace platform {
enum class AlertType;
class MenuDispatcher;
class MenuItem;
class SingleInstance;
class SystemServices;
struct MessageRequest;
}

// The application object: what the whole program shares for the whole run
// (preferences, edition constants, speech synthesizer, per-user folders,
// the dictionary file, the update-check timer), the start-up that prepares
// it, the quit-time save, and the application's menu commands. It owns
// every window: they close at quit and are deleted with it, before the
// services they were handed (WindowServices).
class App : public QObject, public platform::MenuCommandTarget {
    Q_OBJECT
public:
    // What the start-up asks of the rest of the desktop; tests replace any
    // of them. The defaults show the splash and about windows (through the
    // application's system services), refresh the appearance values, start
    // the database engine and the Qt speech synthesizer.
    struct Hooks {
        std::function<void(platform::SystemServices &system)> showSplash;
        std::function<void(const QString &applicationName, platform::SystemServices &system)> showAbout;
        std::function<void(const QString &)> setThemeProperties;
        std::function<qint64(qint64 cacheBytes)> startEngine;  // the cache size, 0 when it failed
        std::function<void()> shutDownEngine;
        std::function<std::unique_ptr<platform::SpeechSynthesizer>()> makeSpeech;
        static Hooks defaults();
    };

    // How the start-up ended.
    enum class StartResult { Running, NoDictionary, EngineFailed, PrefsDamaged, DictionaryUnreadable, Failed };

    static constexpr qint64 kEngineCacheBytes = 10485760;

    // Creates the application object with its menu bar, binds the
    // application's menu commands and derives the edition constants and the
    // per-user folders' places (made by the start-up). One at a time. The
    // system services outlive it; the application and every window it makes
    // use them for beeps, messages, the browser and modal runs.
    explicit App(platform::SystemServices &system, Hooks hooks = Hooks::defaults(), QObject *parent = nullptr);
    ~App() override;

    // Shared properties.
    QString EIFolder;    // <Preferences folder>/Tarvex/<DictTypeE> Dict
    QString EIFolder2;   // <Application Support folder>/Tarvex/<DictTypeE> Dict
    QString percorsoDB;  // <data directory>/database_01.vdb
    // The dictionary file read and unsealed on a worker from the moment
    // the start-up found it; the session's database takes the image when
    // the start-up opens the file.
    std::unique_ptr<ImageReadAhead> databaseReadAhead;
    std::unique_ptr<Cron> CheckTimer;
    std::unique_ptr<platform::SpeechSynthesizer> theSpeech;
    std::unique_ptr<AppTypeConst> AppType;
    std::unique_ptr<TarvexPrefs> prefs;
    // The typed settings over `prefs`, which the windows use.
    Settings settings;
    // The one update check that runs at a time, made with the application
    // object over its settings and edition; the timer's ticks start the
    // daily check there.
    std::unique_ptr<UpdateChecker> updateCheck;
    bool chiusura = false;

    platform::MenuDispatcher &menuDispatcher() { return *dispatcher_; }
    // What a window is made with.
    WindowServices windowServices();
    // The main window, made (not opened) on the first call.
    MainWindow *mainWindow();

    // The preferences folder as the launch's one-copy guard holds it: the
    // start-up reads the preferences there and the quit saves them there,
    // wherever the folder is moved meanwhile. Without it, the start-up
    // makes and opens EIFolder itself.
    void keepPreferencesIn(platform::HeldFolder folder) { preferencesHeld_ = std::move(folder); }
    // The launch's one-copy guard, which outlives the application object:
    // the quit stops its listening first thing.
    void quitStopsListeningOf(platform::SingleInstance &guard) { guard_ = &guard; }

    // The start-up; the program runs on when the result is Running. Every
    // other result has shown its message and quit the program.
    StartResult Event_Open();

    // Quits in order: the windows close (windowsAtQuit; the main window
    // saves its state), then Event_Close, then the event loop ends with the
    // exit code. A second call does nothing. The windows are deleted when
    // the App is, at the end of the run (not from inside the window event
    // that asked to quit), before the services they were handed.
    void quit(int exitCode = 0);
    // The desktop or a terminal asks the program to end (a TERM, HUP or INT
    // signal, the session manager's end): it quits as File > Quit does, the
    // windows' state and the preferences saved, but waits for no one: what
    // could not be saved is said on standard error only, and the program
    // ends with status 1; an alert that waits then, or shows later, is said
    // there and taken away. A suggestion under way is
    // given up to kSendingAtEndMs to be sent and is given up after; a second
    // request gives it up at once. Standard error then says whether it was
    // lost or is with `mail`, which is left to finish and may still send
    // it; an outcome that comes while the end waits (`mail` failed, say) is
    // said there in its alert's words. Asked during the start-up, the end
    // follows once the start-up has returned.
    void endOnRequest();
    static constexpr int kSendingAtEndMs = 10000;
    // What an end outside this order (the display lost, which Qt answers
    // by ending the process) leaves unsaved, and what becomes of a
    // suggestion under way, for standard error; empty once the quit-time
    // save has run.
    QString lostAtAnAbruptEnd() const;
    // The order in which the windows end: every other window, then the
    // correction sheet, the mini window and the main window last.
    static QuitOrder windowsAtQuit();
    bool isQuitting() const { return quitting_; }
    // Forgets what a run leaves behind once its App is gone: the menu bar
    // and the font numbers with their file in that run's folder, so another
    // run starts clean.
    static void forgetRunState();
    int exitCode() const { return exitCode_; }

    // The quit-time save: the selected books and unfound words, the
    // preferences file, the engine's shut-down. Runs once. Settings that
    // could not be saved make the exit status 1.
    void Event_Close();
    // The application's part of every menu-enabling pass.
    void enableMenuItems(platform::MenuItem &bar) override;
    // "appr" (appearance changed) and "aevt"/"rapp" (reopen).
    bool Event_HandleAppleEvent(const QString &eventClass, const QString &eventID);

    bool _MENUAppleAboutThisApplication_Action();
    bool _MENUEditPreferences_Action();
    bool _MenuFileCheckUpdates_Action();
    bool _MENUFileQuit_Action();
    bool _MENUHelp_Action();
    void showMessageBox(const QString &message, const QString &explanation, platform::AlertType alertType,
                        const QString &defaultButton);

    // The edition's manual page for an edition code; empty for an unknown
    // edition.
    static QString helpPageUrl(const QString &editionCode);

    // The dictionary file, "database_01.vdb" in the data directory.
    static QString dictionaryFile();
    // Says that there is no dictionary ("No Dict available!", and on
    // standard error), before the program ends without it.
    static void sayNoDictionary(platform::SystemServices &system);
    // The per-user folder of this build's edition inside the user's
    // Preferences folder (what EIFolder is), known before any App exists.
    static QString preferencesFolder();
    // Before anything is made: none when every folder that the launch would
    // make something in (the preferences and data folders, the socket's
    // folder under the cache folder, or the nearest folder above each that
    // is there) is the launch's user's own (inputs.uid); else says in a
    // message (and on standard error) which folder is whose, and gives the
    // exit status 1 of the launch, which ends.
    static std::optional<int> refuseAnotherUsersFolders(const platform::SingleInstance::Inputs &inputs,
                                                        platform::SystemServices &system);
    // The launch's turn in the rule of one copy per user and edition: none
    // when this launch is the copy that runs, else the exit status of the
    // launch, which ends. A later launch hands "reopen" to the running copy
    // (status 0); one that cannot reach it says that a copy runs (and that
    // it does not answer, when it is stopped, or that it is still ending,
    // when its quit has begun but it holds the lock after the launch's
    // wait), in a message; one that can hold no lock names the file that
    // stops it, and one whose preferences folder takes no file names the
    // folder; these end with status 1.
    // What the guard lacks goes to standard error.
    static std::optional<int> claimTheRun(platform::SingleInstance &guard, platform::SystemServices &system);

    // What the start-up did, in order (for the tests of its order).
    const QStringList &startupSteps() const { return steps_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StartResult runStartup();
    void _ApplicationAddMenuHandlers();
    void makeFolder(const QString &path);
    void fail(const QString &message, const QString &explanation, const QString &button);
    // Says a failure on standard error, on one line, then in the standard
    // alert (showMessageBox), which waits for the user unless the program is
    // asked to end.
    void sayFailure(const QString &message, const QString &explanation, platform::AlertType alertType,
                    const QString &button = {});
    // What the quit could not save: said, and the exit status becomes 1.
    void sayUnsavedAtQuit(const platform::MessageRequest &request);
    // The synthesizer became ready or failed: the main window takes the
    // stored voice, or goes without speech.
    void speechChanged();
    void iconizeMainWindow();

    platform::SystemServices &system_;
    Hooks hooks_;
    // The lookup session over `settings`, made before any window and opened
    // by the start-up; a child of the application object (it goes with the
    // member, before the object). Its life covers the main window's: the
    // windows are deleted in the destructor's body, before the members go.
    SessionSetup lookups_;
    std::unique_ptr<platform::MenuDispatcher> dispatcher_;
    // The book list and the main window for the suggestion windows.
    SuggestionServices suggestions_;
    // The main window's speech rate, the update-check timer and check and
    // the appearance values for the preferences window.
    PreferencesServices preferences_;
    // Shows the outcomes of the update check.
    std::unique_ptr<UpdateCheckReporter> updateReporter_;
    // The folder the preferences are kept in (EIFolder when the run began).
    platform::HeldFolder preferencesHeld_;
    platform::SingleInstance *guard_ = nullptr;
    QStringList steps_;
    bool started_ = false;
    bool quitting_ = false;
    bool closed_ = false;
    bool endPending_ = false;   // asked to end during the start-up
    bool endAsked_ = false;     // asked to end, from outside: no alert waits
    bool alertWaits_ = false;   // sayFailure's alert is shown
    bool ending_ = false;       // asked to end; waiting for a suggestion under way
    bool engineStarted_ = false;
    bool appearancePending_ = false;
    int exitCode_ = 0;
};
