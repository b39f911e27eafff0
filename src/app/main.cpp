#include "app/App.h"
#include "app/EISplashScreenWD.h"
#include "edition/Edition.h"
#include "mainwindow/MainWindow.h"
#include "platform/core/TerminationSignals.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/SystemServices.h"
#include "resources/GlobalTexts.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

const char kUsage[] =
    "usage: dictionary [--help]\n"
    "The bilingual dictionary, edition " EDITION_CODE ". It needs a graphical desktop (X11 or Wayland).\n"
    "\n"
    "Environment:\n"
    "  DICTIONARY_DATA_DIR           the data directory, with database_01.vdb (default: ../share/dictionary\n"
    "                                beside the program)\n"
    "  DICTIONARY_DB_KEY             the database key (default: the first line of database.key in the data\n"
    "                                directory)\n"
    "  DICTIONARY_SITE=host:port     the server of the update check and of the suggestions (default\n"
    "                                dictionary.example.org:80)\n"
    "  DICTIONARY_SPEECH_ENGINE      the Qt TextToSpeech engine that speaks (speechd, flite, ...); none turns\n"
    "                                speech off\n"
    "  DICTIONARY_NO_INDEX=1         every lookup by the full scan, without the search index\n"
    "  DICTIONARY_QUIT_WHEN_SHOWN=1  print the start-up time once the windows show, and quit\n"
    "  XDG_CONFIG_HOME               the preferences go into Tarvex/<Language-Language> Dict in it\n"
    "                                (default ~/.config); one copy of the program runs on them\n"
    "  XDG_DATA_HOME                 the start-up state and the links go into Tarvex/<Language-Language> Dict\n"
    "                                in it (default ~/.local/share)\n"
    "  XDG_RUNTIME_DIR               where the socket of the running copy is made, when the folder\n"
    "                                is the user's own and closed to others\n"
    "  XDG_CACHE_HOME                else the socket goes into its folder dictionary (default ~/.cache)\n"
    "  PATH                          where the mail command that sends suggestions is found\n"
    "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM  the desktop the windows show on\n";

const char kNoDisplay[] =
    "dictionary: no display to show the windows on: the program needs a graphical desktop (DISPLAY or\n"
    "WAYLAND_DISPLAY set, or QT_QPA_PLATFORM naming a platform)\n";

// While the display is being opened, what Qt says is held back: when the
// display cannot be opened, Qt ends the program with an abort; this one
// says why first, then what Qt said, and ends with status 1. When it opens,
// what Qt said goes out as it would have.
QByteArray saidBeforeTheDisplay;

void fatalBeforeTheDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    saidBeforeTheDisplay += qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "dictionary: the display could not be opened (DISPLAY=%s, WAYLAND_DISPLAY=%s,"
                             " QT_QPA_PLATFORM=%s): the program needs a graphical desktop\n",
                     qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData(),
                     qgetenv("QT_QPA_PLATFORM").constData());
        std::fputs(saidBeforeTheDisplay.constData(), stderr);
        std::_Exit(1);
    }
}

// The running application, while main runs it.
const App *theApp = nullptr;

// Qt answers a lost display (the X server or the Wayland compositor gone)
// by ending the process with exit(), past the program's own quit: nothing
// can be shown or saved then, but standard error still says what was lost.
void sayWhatAnAbruptEndLost()
{
    if (!theApp)
        return;
    const QString lost = theApp->lostAtAnAbruptEnd();
    if (!lost.isEmpty())
        std::fprintf(stderr, "dictionary: the program ended without its quit (the display was lost?): %s\n",
                     qPrintable(lost));
}

// Draws the pictures that the start-up shows, in the order it takes them:
// the main window's toolbar icons, the splash window's picture, the
// application icon. The pictures are kept once drawn (and drawing them is
// safe on any thread), so the start-up finds them ready.
void preparePictures()
{
    using namespace ResourceItems;
    for (Picture (*picture)() : {back_forwardmask, back_unavailable, forward_unavailable, SpeakerMask, SpeakerPict,
                                 icon_find_clipboard_mask, icon_find_clipboard, icon_miniwindow_mask, icon_miniwindow,
                                 icon_iconize_mask, icon_iconize})
        picture();
    EISplashScreenWD::backdropPicture();
    AppIconMask();
    Icona_Italiano();
}
} // namespace

int main(int argc, char **argv)
{
    // A TERM, HUP or INT signal ends the program in its own order from here
    // on, not by the signal's default action: caught here, it is acted on
    // from the event loop. One ignored at the launch (nohup, a background
    // job) stays ignored.
    platform::TerminationSignals endSignals;
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    const QtMessageHandler qtHandler = qInstallMessageHandler(fatalBeforeTheDisplay);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(qtHandler);
    std::fputs(saidBeforeTheDisplay.constData(), stderr);
    saidBeforeTheDisplay = QByteArray();
    // The program runs on without them.
    if (const QString problem = endSignals.problem(); !problem.isEmpty())
        std::fprintf(stderr, "dictionary: %s\n",
                     qPrintable(Globals::FormatString(Locales::kEndSignalsNotCaughtTEXT(), QStringLiteral("p"),
                                                      problem)));
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    // Closing the main window only hides it; the program ends by Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Until the application object exists, an end asked for ends the
    // message that waits for the user (no dictionary, another copy runs):
    // the launch then ends as it would have after that message, having
    // made nothing more.
    QMetaObject::Connection endBeforeTheRun =
        QObject::connect(&endSignals, &platform::TerminationSignals::received, &qapp, [] { QCoreApplication::exit(1); });
    endSignals.report();

    // The desktop's services: the run's messages, beeps, links and modal
    // windows go through this one instance.
    platform::SystemServices system;

    // Without the dictionary the program says so and ends before it makes
    // anything: no per-user folder, lock or socket.
    if (!QFileInfo::exists(App::dictionaryFile())) {
        App::sayNoDictionary(system);
        return 1;
    }

    // Nothing is made in another user's folders (root launched with that
    // user's HOME, as sudo -E leaves it): the launch says whose they are
    // and ends before it makes anything.
    const platform::SingleInstance::Inputs inputs = platform::SingleInstance::Inputs::current();
    if (const std::optional<int> ended = App::refuseAnotherUsersFolders(inputs, system))
        return *ended;

    // One copy per preferences folder, whatever the rest of the
    // environment: the lock of the edition's preferences folder decides. A
    // second launch asks the running copy to reopen its main window, or
    // says that a copy runs, and ends. The guard holds the folder open for
    // the whole run, past the application object.
    platform::SingleInstance single(
        platform::SingleInstance::placeFor(QStringLiteral(EDITION_CODE), App::preferencesFolder(), inputs));
    if (const std::optional<int> ended = App::claimTheRun(single, system))
        return *ended;
    // Drawn on a worker while the main window is made.
    std::future<void> pictures = std::async(std::launch::async, preparePictures);

    App app(system);
    app.keepPreferencesIn(single.preferencesFolder().duplicate());
    app.quitStopsListeningOf(single);
    app.mainWindow();   // the default window, opened by the start-up
    // From now on a TERM, HUP or INT signal ends the program as File > Quit
    // does (during the start-up, once it has returned).
    QObject::disconnect(endBeforeTheRun);
    QObject::connect(&endSignals, &platform::TerminationSignals::received, &app, [&app] { app.endOnRequest(); });
    // Qt ends the process by itself when the display is lost: what that
    // leaves unsaved is said then.
    theApp = &app;
    std::atexit(sayWhatAnAbruptEndLost);

    QObject::connect(&single, &platform::SingleInstance::messageReceived, &app, [&app](const QString &message) {
        if (message == QLatin1String("reopen"))
            app.Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("rapp"));
    });
    // Whatever else ends the event loop quits in order as well.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &app, [&app] { app.quit(app.exitCode()); });

    QTimer::singleShot(0, &app, [&app, &sinceLaunch] {
        app.Event_Open();
        // For start-up timing: DICTIONARY_QUIT_WHEN_SHOWN=1 prints the time
        // from main to the windows of the start-up shown (once the events
        // the start-up posted are handled) and ends the program.
        if (qEnvironmentVariableIntValue("DICTIONARY_QUIT_WHEN_SHOWN") == 1) {
            QTimer::singleShot(0, QCoreApplication::instance(), [&sinceLaunch] {
                std::fprintf(stderr, "start-up shown after %lld ms\n", static_cast<long long>(sinceLaunch.elapsed()));
                QCoreApplication::quit();
            });
        }
    });
    const int rc = QApplication::exec();
    pictures.wait();
    app.quit(rc);
    theApp = nullptr;
    return app.exitCode();
}
