// window-bench: the time from Return in the main window's search field to
// the results shown, on a real dictionary, in the real main window
// (offscreen): the lookup thread, the results view, the status label.
//
//   window-bench [--data DIR] [--query TEXT] [--kind begin|equal|contain] [--repeat N]
//
// DIR holds database_01.vdb and database.key (default: the build's data
// folder); settings go to temporary folders. Before timing, the search
// index and the order of the records are complete. Prints one line of
// JSON: query, kind, lookups, displayed, really, median_us, p90_us, p99_us,
// max_us, and the process's memory once the lookups are done: rss_mb (resident
// now) and peak_mb (the most it was resident, index build included).
#include "app/App.h"
#include "common/OffscreenTool.h"
#include "dictionary/EIdb.h"
#include "mainwindow/MainWindow.h"
#include "platform/core/DataDirectory.h"
#include "support/RecordingServices.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char kUsage[] =
    "usage: window-bench [--data DIR] [--query TEXT] [--kind begin|equal|contain] [--repeat N]\n"
    "Times the main window's lookup from Return in its search field to the results shown, offscreen, on\n"
    "the dictionary of DIR (default: the build's data directory), and prints the median, 90th and 99th\n"
    "percentile and the longest in microseconds, and the memory resident at the end and at its peak.\n";

// A figure of /proc/self/status ("VmRSS", "VmHWM") in MB; -1 when it
// cannot be read.
double statusMegabytes(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return double(line.mid(name.size() + 1).trimmed().split(' ').front().toLongLong()) / 1024.0;
    }
    return -1;
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t at = size_t(std::min<double>(double(sorted.size() - 1), p * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

} // namespace

int main(int argc, char **argv)
{
    tools::prepareOffscreenTool();
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QString dataDir = QStringLiteral(DATA_DIR);
    QString query = QStringLiteral("Haus");
    QString kind = QStringLiteral("begin");
    int repeat = 30;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype k = 1; k < args.size(); ++k) {
        const QString &a = args.at(k);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (k + 1 >= args.size()) {
            QTextStream(stderr) << "window-bench: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        const QString v = args.at(++k);
        if (a == QLatin1String("--data"))
            dataDir = v;
        else if (a == QLatin1String("--query"))
            query = v;
        else if (a == QLatin1String("--kind"))
            kind = v;
        else if (a == QLatin1String("--repeat"))
            repeat = std::max(1, v.toInt());
        else {
            QTextStream(stderr) << kUsage;
            return 2;
        }
    }
    const int row = kind == QLatin1String("equal") ? 2 : kind == QLatin1String("contain") ? 3 : 0;

    testsupport::TestEnvironment env; // settings in temporary folders
    testsupport::RecordingServices services;
    platform::setDataDirectory(dataDir);
    App::Hooks hooks = App::Hooks::defaults();
    hooks.showSplash = [](platform::SystemServices &) {};
    hooks.showAbout = [](const QString &, platform::SystemServices &) {};
    hooks.makeSpeech = []() -> std::unique_ptr<platform::SpeechSynthesizer> { return nullptr; };
    auto app = std::make_unique<App>(services, hooks);
    app->mainWindow();
    if (app->Event_Open() != App::StartResult::Running || !MainWindow::existing()) {
        QTextStream(stderr) << "window-bench: the program did not start on " << dataDir << "\n";
        return 1;
    }
    MainWindow *w = MainWindow::existing();
    LookupSession &session = *app->findChild<LookupSession *>();
    w->show();
    QCoreApplication::processEvents();
    auto waitForLookup = [&] {
        do {
            session.waitForDone();
            QCoreApplication::processEvents();
        } while (session.isRunning());
        QCoreApplication::processEvents();
    };
    waitForLookup();
    if (session.database())
        session.database()->prepareSearch();
    w->findChild<QComboBox *>(QStringLiteral("kindOfSearchPOP"))->setCurrentIndex(row);
    QLineEdit *field = w->findChild<QLineEdit *>(QStringLiteral("FindWordFLD"));

    std::vector<double> times;
    QElapsedTimer timer;
    for (int n = 0; n < repeat; ++n) {
        field->setFocus();
        field->setText(query);
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        waitForLookup();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    QJsonObject line;
    line.insert(QStringLiteral("query"), query);
    line.insert(QStringLiteral("kind"), kind);
    line.insert(QStringLiteral("lookups"), qint64(times.size()));
    line.insert(QStringLiteral("displayed"), session.foundDisplayed());
    line.insert(QStringLiteral("really"), session.foundReally());
    line.insert(QStringLiteral("status"), session.status());
    line.insert(QStringLiteral("median_us"), qRound64(percentile(times, 0.5)));
    line.insert(QStringLiteral("p90_us"), qRound64(percentile(times, 0.9)));
    line.insert(QStringLiteral("p99_us"), qRound64(percentile(times, 0.99)));
    line.insert(QStringLiteral("max_us"), qRound64(times.back()));
    line.insert(QStringLiteral("rss_mb"), qRound64(statusMegabytes("VmRSS")));
    line.insert(QStringLiteral("peak_mb"), qRound64(statusMegabytes("VmHWM")));
    const QByteArray out = QJsonDocument(line).toJson(QJsonDocument::Compact);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fputc('\n', stdout);

    app->quit(0);
    delete MainWindow::existing();
    app.reset();
    App::forgetRunState();
    return 0;
}
