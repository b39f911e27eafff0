#include "app/App.h"
#include "app/EISplashScreenWD.h"
#include "app/FileTypes.h"
#include "mainwindow/MainWindow.h"
#include "platform/gui/SingleInstance.h"
#include "resources/ResourceItems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <future>

namespace {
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
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    QApplication qapp(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    // Closing the main window only hides it; the program ends by Quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second launch asks the running instance of this user and edition
    // to reopen its main window, and ends.
    platform::SingleInstance single(platform::SingleInstance::serverNameFor(QStringLiteral(EDITION_CODE)));
    if (single.start(QStringLiteral("reopen")) == platform::SingleInstance::Role::HandedOver)
        return 0;
    // Drawn on a worker while the main window is made.
    std::future<void> pictures = std::async(std::launch::async, preparePictures);

    FileTypes::_Initialize();
    App app;
    app.mainWindow();   // the default window, opened by the start-up

    QObject::connect(&single, &platform::SingleInstance::messageReceived, &app, [&app](const QString &message) {
        if (message == QLatin1String("reopen"))
            app.Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("rapp"));
    });
    // The desktop ending the session quits in order as well.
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
    const int code = app.exitCode();
    delete MainWindow::existing();
    return code;
}
