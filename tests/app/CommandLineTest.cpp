#include "prefs/PrefKeys.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "support/AnotherUser.h"
#include "support/FolderTree.h"
#include "support/Rename.h"
#include "support/ScopedUmask.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    bool exited = false;   // ended by itself, not by a signal or the time limit
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program of the build with its desktop variables replaced by
// `desktop` (name, value; an empty value removes the variable).
ProgramRun runProgram(const QStringList &args, const QList<std::pair<QString, QString>> &desktop)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : desktop)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(BUILD_BIN_DIR "/dictionary"), args);
    ProgramRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exited = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// --help needs no display: the usage and every environment variable the
// program reads, and the program ends.
TEST(CommandLine, HelpListsTheEnvironmentAndEnds)
{
    const ProgramRun run = runProgram({QStringLiteral("--help")}, {});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("usage: dictionary")) << run.out.toStdString();
    for (const char *variable : {"DICTIONARY_DATA_DIR", "DICTIONARY_DB_KEY", "DICTIONARY_SITE", "DICTIONARY_SPEECH_ENGINE",
                                 "DICTIONARY_NO_INDEX", "DICTIONARY_QUIT_WHEN_SHOWN", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "PATH"})
        EXPECT_TRUE(run.out.contains(variable)) << variable;
    EXPECT_EQ(run.err, QByteArray());
}

// Without a display the program says so and ends with status 1, whether no
// display is named or the one named cannot be opened; it never aborts. Its
// own message comes first, before anything Qt says about the display.
TEST(CommandLine, WithoutADisplayTheProgramSaysSoAndEnds)
{
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> desktop;
        const char *says;
    };
    const Case cases[] = {
        {"none named", {}, "dictionary: no display"},
        {"one that cannot be opened",
         {{QStringLiteral("DISPLAY"), QStringLiteral(":87654")}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "dictionary: the display could not be opened (DISPLAY=:87654"},
        {"one that cannot be opened, no platform named",
         {{QStringLiteral("DISPLAY"), QStringLiteral(":87654")}},
         "dictionary: the display could not be opened (DISPLAY=:87654"},
        {"a platform named without a display",
         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "dictionary: the display could not be opened (DISPLAY=,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram({}, c.desktop);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(c.says)) << run.err.toStdString();
    }
}

} // namespace

namespace {

// A user's folders and a data directory for runs of the program itself,
// offscreen: the build's data with the test dictionary, or without any
// dictionary. Each launch may have its own runtime and cache folders, as
// launches from a desktop and from a terminal do.
struct LaunchHome {
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QString config = dir.filePath(QStringLiteral("config"));
    QString dataHome = dir.filePath(QStringLiteral("share"));
    // The program that the launches run.
    QString program = QStringLiteral(BUILD_BIN_DIR "/dictionary");
    // Variables set over the launch's own (an empty value removes one).
    QList<std::pair<QString, QString>> environment;
    // The largest file the launches may write, when set: a write beyond it
    // fails as on a full disk.
    std::optional<rlim_t> fileSizeLimit;

    explicit LaunchHome(bool withDictionary = true)
    {
        QDir().mkpath(data);
        QDirIterator build(QStringLiteral(BUILD_DATA_DIR), QDir::AllEntries | QDir::NoDotAndDotDot);
        while (build.hasNext()) {
            const QString entry = build.next();
            if (build.fileName() != QLatin1String("database_01.vdb")
                && build.fileName() != QLatin1String("Application Startup Settings Intel"))
                QFile::link(entry, QDir(data).filePath(build.fileName()));
        }
        if (withDictionary)
            QFile::copy(QStringLiteral(FIXTURE_DATABASE), QDir(data).filePath(QStringLiteral("database_01.vdb")));
    }
    QString preferencesFolder() const
    {
        return config + QStringLiteral("/Tarvex/") + AppTypeConst().DictTypeE + QStringLiteral(" Dict");
    }
    QString preferencesFile() const
    {
        return preferencesFolder() + QLatin1Char('/') + QLatin1String(PrefKeys::kFileName);
    }
    // The folders of one launch's environment, made private as a desktop
    // makes them.
    QString folder(const QString &name) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return path;
    }
    // A launch with its runtime folder ("" for none) and cache folder,
    // with the signal `ignored` ignored, as `nohup` or a shell launches,
    // and run as the user (root makes it) when one is named.
    std::unique_ptr<QProcess> launch(const QString &runtime = QStringLiteral("run"),
                                     const QString &cache = QStringLiteral("cache"), int ignored = 0,
                                     std::optional<uid_t> user = std::nullopt) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DICTIONARY_QUIT_WHEN_SHOWN"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("DICTIONARY_DATA_DIR"), data);
        env.insert(QStringLiteral("DICTIONARY_SPEECH_ENGINE"), QStringLiteral("none"));
        env.insert(QStringLiteral("DICTIONARY_SITE"), QStringLiteral("127.0.0.1:9"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), folder(cache));
        if (!runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(runtime));
        for (const auto &[name, value] : environment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setChildProcessModifier([ignored, user, limit = fileSizeLimit] {
            // The signals that end the program start at their defaults, as
            // a desktop launches it, whatever the test's own launch ignored
            // (a script's background job ignores INT).
            for (const int endSignal : {SIGTERM, SIGHUP, SIGINT})
                ::signal(endSignal, endSignal == ignored ? SIG_IGN : SIG_DFL);
            if (limit) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit small{*limit, *limit};
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0))
                ::_exit(3);
        });
        process->start(program, QStringList());
        return process;
    }
};

bool waitUntil(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Waits until the launch has read its preferences (written back at once):
// it is then the running copy.
bool waitUntilRunning(const LaunchHome &home, QProcess &copy)
{
    bool ended = false;
    return copy.waitForStarted(10000) && waitUntil([&] {
               ended = copy.waitForFinished(20);
               return ended || QFileInfo::exists(home.preferencesFile());
           }) && !ended;
}

void endAndWait(QProcess &copy)
{
    if (copy.state() != QProcess::NotRunning) {
        copy.kill();
        copy.waitForFinished(5000);
    }
}

// A later launch hands "reopen" to the running copy and ends with status 0.
void expectHandedOver(QProcess &later)
{
    EXPECT_TRUE(later.waitForFinished(20000)) << "a second copy runs";
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    endAndWait(later);
}

// The running copy, still running, ends at a TERM.
void expectRunningAndEndIt(QProcess &first)
{
    EXPECT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    EXPECT_TRUE(first.waitForFinished(20000));
    endAndWait(first);
}

} // namespace

// A TERM, HUP or INT signal (the session's end, the terminal closed, Ctrl+C)
// killed the program at once: nothing of the quit-time save was written.
// Each now ends the program as File > Quit does: the links panel's state and
// the selected books are in the preferences, and the program ends with
// status 0. (The signal comes as soon as the preferences file is there,
// while the start-up runs: the main window, not shown yet, stores no place.)
TEST(CommandLine, ASignalToEndSavesAsQuitDoes)
{
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        LaunchHome home;
        const std::unique_ptr<QProcess> copy = home.launch();
        ASSERT_TRUE(waitUntilRunning(home, *copy)) << copy->readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(copy->processId()), signalNumber), 0);
        if (!copy->waitForFinished(30000))
            endAndWait(*copy);
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        TarvexPrefs prefs(home.preferencesFile(), QLatin1String(PrefKeys::kVersionName));
        for (const char *saved : {PrefKeys::kSelectedDictionaries, PrefKeys::kWINshowAbbr})
            EXPECT_TRUE(prefs.getVariantValue(QLatin1String(saved)).has_value()) << saved;
    }
}

// Reads the launch's standard error until it says `wanted` or ends; what it said.
QByteArray readErrorUntil(QProcess &copy, const QByteArray &wanted)
{
    QByteArray said;
    waitUntil([&] {
        copy.waitForReadyRead(20);
        said += copy.readAllStandardError();
        return said.contains(wanted) || copy.state() == QProcess::NotRunning;
    }, 20000);
    return said;
}

// A TERM whose save failed stopped at the quit's alert that said so, and
// a second TERM was ignored: the program ran on until it was killed. So did
// a TERM while the start-up's alert waited. At an end by a signal no alert
// waits: standard error says what could not be saved and why, and the
// program ends with status 1.
TEST(CommandLine, AnEndBySignalWhoseSaveFailsWaitsForNoAlert)
{
    struct Case {
        const char *name;
        bool fullFromTheStart;   // else the preferences folder is removed while the program runs
        const char *reason;
    };
    const Case cases[] = {
        {"the preferences folder removed", false, "removed"},
        {"a full disk, the start-up's alert waiting", true, "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        if (c.fullFromTheStart)
            home.fileSizeLimit = 4;
        const std::unique_ptr<QProcess> copy = home.launch();
        QByteArray said;
        if (c.fullFromTheStart) {
            said = readErrorUntil(*copy, "cannot be saved");
            ASSERT_TRUE(said.contains("dictionary: Your settings cannot be saved.")) << said.toStdString();
        } else {
            ASSERT_TRUE(waitUntilRunning(home, *copy)) << copy->readAllStandardError().toStdString();
            ASSERT_TRUE(QDir(home.preferencesFolder()).removeRecursively());
        }
        ASSERT_EQ(copy->state(), QProcess::Running);
        ASSERT_EQ(::kill(pid_t(copy->processId()), SIGTERM), 0);
        EXPECT_TRUE(copy->waitForFinished(20000)) << "it waits for an alert";
        said += copy->readAllStandardError();
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 1);
        EXPECT_TRUE(said.contains("dictionary: Your settings could not be saved.")) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        endAndWait(*copy);
    }
}

// A launch while the running copy was stopped (SIGSTOP) handed "reopen"
// into a socket that no one read and ended with status 0, showing nothing.
// It now says that the running copy does not answer (in its message, which
// waits for the user, and on standard error) and does not run.
TEST(CommandLine, ALaunchWhileTheRunningCopyIsStoppedSaysThatItDoesNotAnswer)
{
    LaunchHome home;
    const std::unique_ptr<QProcess> running = home.launch();
    ASSERT_TRUE(waitUntilRunning(home, *running)) << running->readAllStandardError().toStdString();
    const pid_t pid = pid_t(running->processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const std::unique_ptr<QProcess> later = home.launch(QString(), QStringLiteral("cache2"));
    const QByteArray said = readErrorUntil(*later, "does not answer");
    EXPECT_TRUE(said.contains("does not answer")) << said.toStdString();
    EXPECT_EQ(later->state(), QProcess::Running) << "the launch ended without a message";
    endAndWait(*later);
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(running->waitForFinished(20000));
    endAndWait(*running);
}

// A launch while the running copy's quit waited at its alert (its
// preferences folder deleted: the settings of the session are lost) handed
// "reopen" over and ended with status 0; the copy, quitting, dropped it,
// and nothing showed. The quit now takes the copy's socket away first: the
// launch finds no copy that takes its message, and runs.
TEST(CommandLine, ALaunchWhileTheQuitWaitsAtItsAlertRuns)
{
    LaunchHome home;
    const std::unique_ptr<QProcess> running = home.launch();
    ASSERT_TRUE(waitUntilRunning(home, *running)) << running->readAllStandardError().toStdString();
    const QDir run(home.dir.filePath(QStringLiteral("run")));
    const QStringList sockets{QStringLiteral("dictionary-*")};
    ASSERT_FALSE(run.entryList(sockets, QDir::System).isEmpty());
    ASSERT_TRUE(QDir(home.preferencesFolder()).removeRecursively());
    ASSERT_EQ(::kill(pid_t(running->processId()), SIGTERM), 0);
    // The quit has begun once the socket is gone (a copy that keeps it is
    // given a few seconds to reach its alert).
    waitUntil([&] { return run.entryList(sockets, QDir::System).isEmpty(); }, 5000);
    const std::unique_ptr<QProcess> later = home.launch();
    EXPECT_TRUE(waitUntilRunning(home, *later)) << later->readAllStandardError().toStdString();
    endAndWait(*later);
    endAndWait(*running);
}

namespace {
// The user's folders of the launch are as empty as they were made.
void expectNothingMadeIn(const LaunchHome &home)
{
    for (const QString &folder : {home.config, home.dataHome, home.dir.filePath(QStringLiteral("cache")),
                                  home.dir.filePath(QStringLiteral("run"))}) {
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            << folder.toStdString() << " holds "
            << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u',').toStdString();
    }
}
} // namespace

// Without the dictionary the program said "No Dict available!" but had
// made its preferences folder with the lock and a socket folder in the
// cache first. It now looks for the dictionary before anything is made: the
// user's folders stay empty.
TEST(CommandLine, WithoutTheDictionaryNothingIsMadeInTheUsersFolders)
{
    LaunchHome home(false);
    const std::unique_ptr<QProcess> copy = home.launch();
    // The message waits for the user: the run is ended once it has said so.
    const QByteArray said = readErrorUntil(*copy, "No Dict available!");
    EXPECT_TRUE(said.contains("No Dict available!")) << said.toStdString();
    endAndWait(*copy);
    expectNothingMadeIn(home);
}

// A TERM while "No Dict available!" waited for the user killed the program
// by the signal: the signals were caught only once the main window was
// made. The launch now ends as the message's button ends it, with status 1,
// having made nothing.
TEST(CommandLine, ATermWhileNoDictIsAvailableWaitsEndsWithStatusOneAndMakesNothing)
{
    LaunchHome home(false);
    const std::unique_ptr<QProcess> copy = home.launch();
    const QByteArray said = readErrorUntil(*copy, "No Dict available!");
    ASSERT_TRUE(said.contains("No Dict available!")) << said.toStdString();
    ASSERT_EQ(::kill(pid_t(copy->processId()), SIGTERM), 0);
    if (!copy->waitForFinished(20000))
        endAndWait(*copy);
    EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(copy->exitCode(), 1);
    expectNothingMadeIn(home);
}

namespace {
// Whether the signal is in the process's set of signals named by `field`
// in its status ("SigCgt:" caught, "SigIgn:" ignored).
bool inSignalSet(qint64 pid, const QByteArray &field, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    }
    return false;
}

// Whether the process catches the signal (its handler is installed).
bool catches(qint64 pid, int signalNumber)
{
    return inSignalSet(pid, "SigCgt:", signalNumber);
}
} // namespace

// A TERM in the first second of a launch, before the main window was made,
// killed the program by the signal. From the moment the program catches
// it (first thing) and once the launch holds its lock, a TERM now ends the
// launch in order: the start-up finishes, its settings are saved, and the
// program ends with status 0.
TEST(CommandLine, ATermEarlyInALaunchEndsItInOrder)
{
    struct Case {
        const char *name;
        std::function<bool(const LaunchHome &home, qint64 pid)> moment;
    };
    const std::vector<Case> cases = {
        {"as soon as it catches TERM", [](const LaunchHome &, qint64 pid) { return catches(pid, SIGTERM); }},
        {"once it holds its lock",
         [](const LaunchHome &home, qint64) {
             return QFileInfo::exists(home.preferencesFolder() + QStringLiteral("/dictionary.lock"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        const std::unique_ptr<QProcess> copy = home.launch();
        ASSERT_TRUE(copy->waitForStarted(10000));
        const qint64 pid = copy->processId();
        QElapsedTimer waited;
        waited.start();
        while (!c.moment(home, pid) && copy->state() == QProcess::Running && waited.elapsed() < 20000)
            QThread::usleep(500);
        ASSERT_TRUE(c.moment(home, pid));
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
        if (!copy->waitForFinished(30000))
            endAndWait(*copy);
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit) << "ended by the signal";
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        // What the main window's close stores is there; its place only once
        // the desktop has shown it, which this early end may come before.
        TarvexPrefs prefs(home.preferencesFile(), QLatin1String(PrefKeys::kVersionName));
        for (const char *saved : {PrefKeys::kWINshowAbbr, PrefKeys::kWINkindOfSearch})
            EXPECT_TRUE(prefs.getVariantValue(QLatin1String(saved)).has_value()) << saved;
    }
}

// `nohup dictionary &` ended when the terminal hung up, and a background
// job of a script (which a shell starts with INT ignored) at an INT: the
// program caught the signals that its launch had ignored. Such a signal now
// stays ignored and the program runs on; a TERM still ends it in order.
TEST(CommandLine, ASignalIgnoredAtTheLaunchLeavesTheProgramRunning)
{
    struct Case {
        const char *name;
        int ignored;
    };
    const Case cases[] = {{"nohup: HUP", SIGHUP}, {"a background job: INT", SIGINT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        const std::unique_ptr<QProcess> copy = home.launch(QStringLiteral("run"), QStringLiteral("cache"), c.ignored);
        ASSERT_TRUE(waitUntilRunning(home, *copy)) << copy->readAllStandardError().toStdString();
        const qint64 pid = copy->processId();
        EXPECT_TRUE(inSignalSet(pid, "SigIgn:", c.ignored));
        EXPECT_FALSE(catches(pid, c.ignored));
        EXPECT_TRUE(catches(pid, SIGTERM));
        ASSERT_EQ(::kill(pid_t(pid), c.ignored), 0);
        // A caught signal ends the program within moments.
        EXPECT_FALSE(copy->waitForFinished(2000)) << "ended by the ignored signal";
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
        if (!copy->waitForFinished(30000))
            endAndWait(*copy);
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        TarvexPrefs prefs(home.preferencesFile(), QLatin1String(PrefKeys::kVersionName));
        EXPECT_TRUE(prefs.getVariantValue(QLatin1String(PrefKeys::kWINshowAbbr)).has_value());
    }
}

// A lock that was a link, a FIFO or a folder sent each launch to the
// socket of its own environment: three launches from three environments
// left three copies. Now the first runs, and the other two reach it and end.
TEST(CommandLine, ThreeEnvironmentsLeaveOneCopyWhateverStandsInTheLocksPlace)
{
    struct Case {
        const char *name;
        std::function<void(const QString &lock)> shape;
    };
    const std::vector<Case> cases = {
        {"a link", [](const QString &lock) { QFile::link(QFileInfo(lock).path() + QStringLiteral("/elsewhere"), lock); }},
        {"a FIFO", [](const QString &lock) { ::mkfifo(QFile::encodeName(lock).constData(), 0600); }},
        {"a folder", [](const QString &lock) { QDir().mkpath(lock); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        QDir().mkpath(home.preferencesFolder());
        for (QString at = home.preferencesFolder(); at != home.dir.path(); at = QFileInfo(at).path())
            ::chmod(QFile::encodeName(at).constData(), 0700);
        c.shape(home.preferencesFolder() + QStringLiteral("/dictionary.lock"));

        const std::unique_ptr<QProcess> first = home.launch(QStringLiteral("run"), QStringLiteral("cache"));
        ASSERT_TRUE(waitUntilRunning(home, *first)) << first->readAllStandardError().toStdString();
        const std::unique_ptr<QProcess> second = home.launch(QString(), QStringLiteral("cache2"));
        const std::unique_ptr<QProcess> third = home.launch(QStringLiteral("run3"), QStringLiteral("cache3"));
        for (QProcess *later : {second.get(), third.get()})
            expectHandedOver(*later);
        expectRunningAndEndIt(*first);
    }
}

// The running copy's lock file given a second name (a `cp -al` snapshot),
// renamed away or replaced by a link let the next launch remove it and run
// beside the copy: two copies wrote one preferences file. The later launch
// now reaches the running copy and ends with status 0, and leaves the file
// as it was.
TEST(CommandLine, WhateverBefallsTheLockWhileACopyRunsALaterLaunchReachesIt)
{
    struct Case {
        const char *name;
        std::function<QString(const LaunchHome &, const QByteArray &lock)> befall; // the file kept
    };
    // The lock file given another name in the home by link(2) or rename(2).
    const auto nameAgain = [](int (*call)(const char *, const char *), const char *name) {
        return [call, name](const LaunchHome &home, const QByteArray &lock) {
            const QString other = home.dir.filePath(QLatin1String(name));
            EXPECT_EQ(call(lock.constData(), QFile::encodeName(other).constData()), 0);
            return other;
        };
    };
    const std::vector<Case> cases = {
        {"a second name", nameAgain(::link, "snapshot.lock")},
        {"renamed away", nameAgain(::rename, "renamed.lock")},
        {"a link swapped in",
         [](const LaunchHome &home, const QByteArray &lock) {
             const QString notes = home.dir.filePath(QStringLiteral("notes.txt"));
             QFile file(notes);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("the user's own notes\n");
             file.close();
             EXPECT_EQ(::symlink(QFile::encodeName(notes).constData(), lock + ".new"), 0);
             EXPECT_EQ(::rename(lock + ".new", lock.constData()), 0);
             return notes;
         }},
    };
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        const std::unique_ptr<QProcess> first = home.launch();
        ASSERT_TRUE(waitUntilRunning(home, *first)) << first->readAllStandardError().toStdString();
        const QByteArray lock = QFile::encodeName(home.preferencesFolder() + QStringLiteral("/dictionary.lock"));
        const QString kept = c.befall(home, lock);
        const QByteArray before = contents(kept);

        const std::unique_ptr<QProcess> later = home.launch();
        expectHandedOver(*later);
        EXPECT_EQ(contents(kept), before);
        expectRunningAndEndIt(*first);
    }
}

// A preferences folder that is a link (GNU Stow, home-manager, chezmoi put
// one there) kept the program from starting: "... is not a private folder
// of this user". A link to a folder of the user's own now serves as the
// folder: the program starts, a later launch reaches it, and the quit saves
// the settings in the linked folder (closed to others). A link to another
// user's folder is still refused, and said.
TEST(CommandLine, APreferencesFolderThatIsALinkToAFolderOfTheUsersServes)
{
    const testsupport::ScopedUmask usual(022); // the folders made here open to others
    struct Case {
        const char *name;
        mode_t mode;
        bool anotherUsers;
    };
    const std::vector<Case> cases = {
        {"a folder of the user's", 0700, false},
        {"a folder of the user's open to others", 0755, false},
        {"another user's folder", 0700, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsers && ::geteuid() != 0)
            continue; // only root can hand a folder to another user
        LaunchHome home;
        const QString target = home.dir.filePath(QStringLiteral("dotfiles/") + QFileInfo(home.preferencesFolder()).fileName());
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.mode), 0);
        if (c.anotherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(target).constData(), testsupport::kAnotherUser, testsupport::kAnotherUser), 0);
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home.preferencesFolder()).path()));
        ASSERT_TRUE(QFile::link(target, home.preferencesFolder()));

        const std::unique_ptr<QProcess> copy = home.launch();
        if (c.anotherUsers) {
            const QByteArray said = readErrorUntil(*copy, "is not a folder of this user");
            EXPECT_TRUE(said.contains(QFile::encodeName(home.preferencesFolder()))) << said.toStdString();
            endAndWait(*copy);
            EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
            continue;
        }
        ASSERT_TRUE(waitUntilRunning(home, *copy)) << copy->readAllStandardError().toStdString();
        const std::unique_ptr<QProcess> later = home.launch(QString(), QStringLiteral("cache2"));
        expectHandedOver(*later);
        ASSERT_EQ(::kill(pid_t(copy->processId()), SIGTERM), 0);
        if (!copy->waitForFinished(30000))
            endAndWait(*copy);
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        EXPECT_TRUE(QFileInfo(home.preferencesFolder()).isSymLink());
        EXPECT_EQ(testsupport::permissionBits(QFile::encodeName(target).constData()), 0700);
        // The folder around the link, made open here, is closed as well.
        EXPECT_EQ(testsupport::permissionBits(QFile::encodeName(home.config + QStringLiteral("/Tarvex")).constData()), 0700);
        TarvexPrefs prefs(target + QStringLiteral("/Preferences_02"), QLatin1String(PrefKeys::kVersionName));
        EXPECT_TRUE(prefs.getVariantValue(QLatin1String(PrefKeys::kWINshowAbbr)).has_value());
    }
}

// The running copy's preferences folder renamed, replaced by another or
// moved with the folder above it let the next launch make a new folder at
// the path and run beside the copy, and the copy lost its settings at quit.
// The later launch now reaches the running copy and ends with status 0;
// the copy saves its settings in its folder where that went, and says
// where on standard error.
TEST(CommandLine, WhateverBefallsThePreferencesFolderWhileACopyRunsALaterLaunchReachesIt)
{
    struct Case {
        const char *name;
        std::function<QString(const LaunchHome &)> befall; // where the running copy's folder went
    };
    using testsupport::renameTo;
    const std::vector<Case> cases = {
        {"renamed away",
         [&](const LaunchHome &home) { return renameTo(home.preferencesFolder(), home.dir.filePath(QStringLiteral("renamed"))); }},
        {"replaced by another folder",
         [&](const LaunchHome &home) {
             const QString moved = renameTo(home.preferencesFolder(), home.dir.filePath(QStringLiteral("renamed")));
             EXPECT_TRUE(QDir().mkpath(home.preferencesFolder()));
             return moved;
         }},
        {"moved with the folder above",
         [&](const LaunchHome &home) {
             return renameTo(home.config, home.dir.filePath(QStringLiteral("config moved")))
                 + home.preferencesFolder().mid(home.config.size());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome home;
        const std::unique_ptr<QProcess> first = home.launch();
        ASSERT_TRUE(waitUntilRunning(home, *first)) << first->readAllStandardError().toStdString();
        const QString moved = c.befall(home);

        const std::unique_ptr<QProcess> later = home.launch();
        expectHandedOver(*later);
        expectRunningAndEndIt(*first);
        EXPECT_EQ(first->exitCode(), 0);
        const QByteArray said = first->readAllStandardError();
        EXPECT_TRUE(said.contains(QFile::encodeName(moved))) << said.toStdString();
        TarvexPrefs prefs(moved + QStringLiteral("/Preferences_02"), QLatin1String(PrefKeys::kVersionName));
        EXPECT_TRUE(prefs.getVariantValue(QLatin1String(PrefKeys::kWINshowAbbr)).has_value());
        EXPECT_FALSE(QFileInfo::exists(home.preferencesFile()));
    }
}

namespace {
// Copies a file, or a folder with all it holds, following links.
bool copyWhole(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!copyWhole(entry.filePath(), QDir(to).filePath(entry.fileName())))
            return false;
    }
    return true;
}
} // namespace

// A read-only preferences folder that already held dictionary.lock let the
// program run a whole session and say only at quit that the settings could
// not be saved. The launch now says it at once (the folder named, also on
// standard error) and ends with status 1. Root writes into any folder: run
// by root, the launch runs as a user whom the mode binds, from copies of the
// program and its data in the test's own folder (the build may lie in a
// home closed to that user).
TEST(CommandLine, AReadOnlyPreferencesFolderIsSaidAtLaunch)
{
    LaunchHome home;
    std::optional<uid_t> user;
    if (::geteuid() == 0) {
        user = testsupport::kAnotherUser;
        ASSERT_EQ(::chmod(QFile::encodeName(home.dir.path()).constData(), 0755), 0);
        // The data's entries are links into the build: copies take their place.
        for (const QFileInfo &entry : QDir(home.data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.isSymLink()) {
                const QString target = entry.symLinkTarget();
                ASSERT_TRUE(QFile::remove(entry.filePath()));
                ASSERT_TRUE(copyWhole(target, entry.filePath())) << target.toStdString();
            }
        }
        home.program = home.dir.filePath(QStringLiteral("dictionary"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BUILD_BIN_DIR "/dictionary"), home.program));
        if (!testsupport::reachableBy(*user, home.program, X_OK)
            || !testsupport::reachableBy(*user, home.data + QStringLiteral("/database.key"), R_OK))
            GTEST_SKIP() << "uid " << *user << " cannot reach " << home.dir.path().toStdString();
    }
    // The user's own folders, as a desktop makes them; the preferences
    // folder read-only, with the lock file of an earlier run.
    const auto give = [&](const QString &path) {
        if (user) {
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), *user, *user), 0);
        }
    };
    for (const QString &name : {QStringLiteral("run"), QStringLiteral("cache"), QStringLiteral("share")})
        give(home.folder(name));
    ASSERT_TRUE(QDir().mkpath(home.preferencesFolder()));
    for (QString at = home.preferencesFolder(); at != home.dir.path(); at = QFileInfo(at).path()) {
        give(at);
        ::chmod(QFile::encodeName(at).constData(), 0700);
    }
    const QString lock = home.preferencesFolder() + QStringLiteral("/dictionary.lock");
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    give(lock);
    ASSERT_EQ(::chmod(QFile::encodeName(home.preferencesFolder()).constData(), 0500), 0);

    const std::unique_ptr<QProcess> copy = home.launch(QStringLiteral("run"), QStringLiteral("cache"), 0, user);
    const QByteArray said = readErrorUntil(*copy, "no file can be made in the preferences folder");
    EXPECT_TRUE(said.contains("no file can be made in the preferences folder")) << said.toStdString();
    EXPECT_TRUE(said.contains(QFile::encodeName(home.preferencesFolder()))) << said.toStdString();
    // Its message waits for the user; an end asked for ends the launch as
    // the message's button does.
    EXPECT_EQ(copy->state(), QProcess::Running) << "the launch ended without a message";
    ::kill(pid_t(copy->processId()), SIGTERM);
    if (!copy->waitForFinished(20000))
        endAndWait(*copy);
    EXPECT_EQ(copy->exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.preferencesFile()));
    ::chmod(QFile::encodeName(home.preferencesFolder()).constData(), 0700);
}

// Root launched with another user's HOME and runtime folder (as `sudo -E` or
// `su -p` leave them) made its own .config, .config/Tarvex/..., .cache and
// .cache/dictionary in that user's home: a fresh account's .config and
// .cache became root's. The launch now finds the folder of the other user's
// in which it would make its first folder, says whose it is (in a message,
// which waits, and on standard error) and ends with status 1, the home left
// exactly as it was, whatever that home holds already.
TEST(CommandLine, RootWithAnotherUsersHomeMakesNothingThereAndSaysWhoseItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a home to another user";
    const QString edition = QStringLiteral("/Tarvex/") + AppTypeConst().DictTypeE + QStringLiteral(" Dict");
    struct Case {
        const char *name;
        QStringList existing; // the user's folders in the home
        QString named;        // the folder the launch names
    };
    const std::vector<Case> cases = {
        {"a fresh home", {}, ""},
        {"a home with .config and .cache", {"/.config", "/.cache"}, "/.config"},
        {"a home where the user ran the program", {"/.config" + edition, "/.local/share" + edition, "/.cache"},
         "/.config" + edition},
    };
    const passwd *other = ::getpwuid(testsupport::kAnotherUser);
    const QString owner = other ? QString::fromLocal8Bit(other->pw_name) : QStringLiteral("uid %1").arg(testsupport::kAnotherUser);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LaunchHome launching;
        // The other user's home and runtime folder.
        const QString home = launching.dir.filePath(QStringLiteral("home"));
        const QString runtime = launching.dir.filePath(QStringLiteral("run-user"));
        const auto give = [](const QString &path, mode_t mode) {
            EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), testsupport::kAnotherUser, testsupport::kAnotherUser), 0);
        };
        for (const QString &folder : QStringList{home, runtime})
            ASSERT_TRUE(QDir().mkpath(folder));
        give(runtime, 0700);
        give(home, 0755);
        for (const QString &folder : c.existing) {
            ASSERT_TRUE(QDir().mkpath(home + folder));
            for (QString at = home + folder; at != home; at = QFileInfo(at).path())
                give(at, 0700);
        }
        launching.environment = {{QStringLiteral("HOME"), home}, {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
                                 {QStringLiteral("XDG_CONFIG_HOME"), QString()}, {QStringLiteral("XDG_DATA_HOME"), QString()},
                                 {QStringLiteral("XDG_CACHE_HOME"), QString()}};
        const std::string before = testsupport::folderTree(home) + testsupport::folderTree(runtime);

        const std::unique_ptr<QProcess> copy = launching.launch();
        const QByteArray said = readErrorUntil(*copy, "is not a folder of this user");
        EXPECT_TRUE(said.contains(QFile::encodeName(QStringLiteral("The folder %1 is not a folder of this user: it belongs to %2")
                                                        .arg(home + c.named, owner))))
            << said.toStdString();
        EXPECT_TRUE(said.contains("a HOME of your own")) << said.toStdString();
        // Its message waits for the user; an end asked for ends the launch
        // as the message's button does.
        EXPECT_EQ(copy->state(), QProcess::Running) << "the launch ended without a message";
        ::kill(pid_t(copy->processId()), SIGTERM);
        if (!copy->waitForFinished(20000))
            endAndWait(*copy);
        EXPECT_EQ(copy->exitCode(), 1);
        EXPECT_EQ(testsupport::folderTree(home) + testsupport::folderTree(runtime), before);
    }
}
