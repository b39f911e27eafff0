#include "app/App.h"
#include "app/FileTypes.h"
#include "mainwindow/MainWindow.h"
#include "platform/gui/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dictionary"));
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    // Closing the main window only hides it; the program ends by Quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second launch asks the running instance of this user and edition
    // to reopen its main window, and ends.
    platform::SingleInstance single(platform::SingleInstance::serverNameFor(QStringLiteral(EDITION_CODE)));
    if (single.sendToRunning(QStringLiteral("reopen")))
        return 0;
    single.listen();

    FileTypes::_Initialize();
    App app;
    MainWindow::instance();   // the default window, opened by the start-up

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
    app.quit(rc);
    const int code = app.exitCode();
    delete MainWindow::existing();
    return code;
}
