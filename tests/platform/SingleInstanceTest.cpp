#include "platform/gui/SingleInstance.h"
#include "support/AnotherUser.h"
#include "support/Rename.h"
#include "support/ScopedUmask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

using testsupport::forkAs;
using testsupport::kAnotherUser;
using testsupport::reachableBy;
} // namespace

namespace {
using Place = platform::SingleInstance::Place;
using Inputs = platform::SingleInstance::Inputs;
using Role = platform::SingleInstance::Role;

// The start of the socket's name, which a hash of the preferences folder's
// path ends.
QString ownName(uint uid) { return QStringLiteral("dictionary-eg902-") + QString::number(uid) + QLatin1Char('-'); }

// Whether the socket is one of the user's in the folder.
bool isOwnSocketIn(const QString &serverName, const QString &folder, uint uid)
{
    const QFileInfo socket(serverName);
    return socket.path() == folder && socket.fileName().startsWith(ownName(uid));
}

// A user's folders in a temporary home: a private runtime folder, a cache
// folder and the edition's preferences folder, each changed by the cases
// below.
struct Home {
    QTemporaryDir dir;
    Inputs in;
    QString prefsFolder = dir.filePath(QStringLiteral("config/Tarvex/English-German Dict"));
    Home()
    {
        in.runtimeDir = dir.filePath(QStringLiteral("run"));
        in.cacheHome = dir.filePath(QStringLiteral("cache"));
        in.uid = ::getuid();
        QDir().mkpath(in.runtimeDir);
        setMode(in.runtimeDir, 0700);
    }
    QString ownCacheFolder() const { return in.cacheHome + QStringLiteral("/dictionary"); }
    // The guard's place for a launch of the edition eg902 with these inputs.
    Place place(const Inputs &launch) const
    {
        return platform::SingleInstance::placeFor(QStringLiteral("eg902"), prefsFolder, launch);
    }
    QString lockFile() const { return prefsFolder + QStringLiteral("/dictionary.lock"); }
};

// How long a test waits at most for a launch of the probe to get on:
// only a hang takes that long.
constexpr int kProbeHangMs = 60000;

// Starts the probe as the running copy of the home's guard, which runs on
// until `wanted` launches have reached it or it is told to end (see
// endRunningCopy); true once it has recorded its socket in the lock file.
bool startRunningCopy(QProcess &copy, const Home &h, int wanted)
{
    copy.start(QStringLiteral(SINGLE_INSTANCE_PROBE),
               {h.place(h.in).serverName, QString::number(wanted), h.lockFile()});
    QElapsedTimer timer;
    timer.start();
    QByteArray record;
    while (!record.endsWith('\n') && copy.state() != QProcess::NotRunning && timer.elapsed() < kProbeHangMs) {
        QThread::msleep(20);
        QFile file(h.lockFile());
        if (file.open(QIODevice::ReadOnly))
            record = file.readAll();
    }
    return record.endsWith('\n');
}

// Starts a launch of the probe.
std::unique_ptr<QProcess> startProbe(const QStringList &arguments)
{
    auto launch = std::make_unique<QProcess>();
    launch->start(QStringLiteral(SINGLE_INSTANCE_PROBE), arguments);
    return launch;
}

// Whether the probe runs as the copy: it says so at once.
bool saysRunning(QProcess &launch)
{
    return launch.peek(7) == "running";
}

// Waits until each launch has ended or runs; false when one hangs.
bool waitUntilEachEndsOrRuns(const std::vector<std::unique_ptr<QProcess>> &launches)
{
    QElapsedTimer timer;
    timer.start();
    const auto settled = [](const std::unique_ptr<QProcess> &launch) {
        return launch->state() == QProcess::NotRunning || saysRunning(*launch);
    };
    while (!std::all_of(launches.begin(), launches.end(), settled) && timer.elapsed() < kProbeHangMs) {
        for (const auto &launch : launches) {
            if (!settled(launch))
                launch->waitForFinished(20); // takes in what it says meanwhile
        }
    }
    return std::all_of(launches.begin(), launches.end(), settled);
}

// The running copy ends by itself once it has all the messages it wants;
// when fewer launches handed theirs over it would wait for ever, and is
// told to end now (its standard input closes). What it said.
QByteArray endRunningCopy(QProcess &copy, bool allHandedOver)
{
    if (!allHandedOver)
        copy.closeWriteChannel();
    if (copy.state() != QProcess::NotRunning && !copy.waitForFinished(kProbeHangMs)) {
        ADD_FAILURE() << "the running copy did not end";
        copy.kill();
        copy.waitForFinished();
    }
    return copy.readAllStandardOutput().trimmed();
}
} // namespace

// A copy of other preferences (another XDG_CONFIG_HOME or HOME) shared the
// socket's name with the running copy: a launch could not tell whether a
// copy that answered there ran on its own preferences. Each preferences
// folder (by its path) now has a socket of its own.
TEST(SingleInstance, ThePlaceIsPerUserEditionAndPreferencesFolder)
{
    Home home;
    const QString jePrefs = home.dir.filePath(QStringLiteral("config/Tarvex/Japanese-English Dict"));
    const QString otherPrefs = home.dir.filePath(QStringLiteral("other config/Tarvex/English-German Dict"));
    const Place eg = home.place(home.in);
    const Place je = platform::SingleInstance::placeFor(QStringLiteral("je902"), jePrefs, home.in);
    const Place other = platform::SingleInstance::placeFor(QStringLiteral("eg902"), otherPrefs, home.in);
    EXPECT_TRUE(isOwnSocketIn(eg.serverName, home.in.runtimeDir, ::getuid())) << eg.serverName.toStdString();
    EXPECT_NE(eg.serverName, je.serverName);
    EXPECT_NE(eg.serverName, other.serverName);
    EXPECT_EQ(eg.serverName, home.place(home.in).serverName);
    // The lock lies in the edition's preferences folder, which every copy
    // on these preferences shares.
    EXPECT_EQ(eg.lockFile, home.lockFile());
    EXPECT_EQ(je.lockFile, jePrefs + QStringLiteral("/dictionary.lock"));
    EXPECT_EQ(eg.problem, QString());
}

// Without a runtime folder of its own, the socket went to
// /tmp/dictionary-<uid>: another user who made that folder first (open to
// all, or a link) left the program without a guard, silently. Now a runtime
// folder that is missing or unsafe sends the socket to a folder of the
// user's own under the cache folder.
TEST(SingleInstance, AnUnsafeRuntimeFolderSendsTheSocketToTheUsersCacheFolder)
{
    struct Case {
        const char *name;
        std::function<void(Home &)> spoil;
    };
    const std::vector<Case> cases = {
        {"unset", [](Home &h) { h.in.runtimeDir.clear(); }},
        {"missing", [](Home &h) { h.in.runtimeDir = h.dir.filePath(QStringLiteral("gone")); }},
        {"relative", [](Home &h) { h.in.runtimeDir = QStringLiteral("run"); }},
        {"open to all", [](Home &h) { setMode(h.in.runtimeDir, 0777); }},
        {"readable by others", [](Home &h) { setMode(h.in.runtimeDir, 0755); }},
        {"open to the group", [](Home &h) { setMode(h.in.runtimeDir, 0750); }},
        {"searchable by others", [](Home &h) { setMode(h.in.runtimeDir, 0705); }},
        {"a link to a private folder",
         [](Home &h) {
             const QString link = h.dir.filePath(QStringLiteral("link"));
             QFile::link(h.in.runtimeDir, link);
             h.in.runtimeDir = link;
         }},
        // Root hands the folder to nobody; any other user finds root's own
        // private folder.
        {"another user's",
         [](Home &h) {
             if (::geteuid() == 0)
                 ASSERT_EQ(::chown(QFile::encodeName(h.in.runtimeDir).constData(), kAnotherUser, kAnotherUser), 0);
             else
                 h.in.runtimeDir = QStringLiteral("/root");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        c.spoil(home);
        const Place place = home.place(home.in);
        EXPECT_TRUE(isOwnSocketIn(place.serverName, home.ownCacheFolder(), home.in.uid)) << place.serverName.toStdString();
        EXPECT_EQ(place.problem, QString());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(home.ownCacheFolder()).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, home.in.uid);
    }
}

// When the cache folder's own folder is unsafe too, the guard has no
// socket: it says why, and the lock file keeps a second copy out for as
// long as the first runs.
TEST(SingleInstance, WithoutASafePlaceALockFileRefusesASecondCopy)
{
    struct Case {
        const char *name;
        std::function<void(Home &)> spoil;
    };
    const std::vector<Case> cases = {
        {"open to all",
         [](Home &h) {
             QDir().mkpath(h.ownCacheFolder());
             setMode(h.ownCacheFolder(), 0777);
         }},
        {"a link",
         [](Home &h) {
             const QString target = h.dir.filePath(QStringLiteral("elsewhere"));
             QDir().mkpath(target);
             setMode(target, 0700);
             QDir().mkpath(h.in.cacheHome);
             QFile::link(target, h.ownCacheFolder());
         }},
        // The folder is made now, as the test's user: for a user of another
        // uid it is another's.
        {"another user's", [](Home &h) { h.in.uid = ::getuid() + 1; }},
        {"a file",
         [](Home &h) {
             QDir().mkpath(h.in.cacheHome);
             QFile file(h.ownCacheFolder());
             file.open(QIODevice::WriteOnly);
         }},
        {"no cache folder", [](Home &h) { h.in.cacheHome.clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        setMode(home.in.runtimeDir, 0777);
        c.spoil(home);
        const Place place = home.place(home.in);
        EXPECT_EQ(place.serverName, QString());
        EXPECT_FALSE(place.problem.isEmpty());
        ASSERT_EQ(place.lockFile, home.lockFile());

        auto first = std::make_unique<platform::SingleInstance>(place);
        EXPECT_EQ(first->start(QStringLiteral("reopen"), 200), Role::Running);
        EXPECT_FALSE(first->problem().isEmpty());
        platform::SingleInstance second(place);
        EXPECT_EQ(second.start(QStringLiteral("reopen"), 200), Role::Refused);
        // The first copy ends: the next launch runs.
        first.reset();
        platform::SingleInstance third(place);
        EXPECT_EQ(third.start(QStringLiteral("reopen"), 200), Role::Running);
    }
}

// Neither a socket nor a lock file: the launch ran unguarded, and a launch
// from another environment ran beside it. Where no lock can be held the
// launch does not run, and says which file stops it.
TEST(SingleInstance, WhereNoLockCanBeHeldTheLaunchDoesNotRunAndNamesTheFile)
{
    struct Case {
        const char *name;
        std::function<QString(Home &)> spoil; // the file named
    };
    const std::vector<Case> cases = {
        {"no socket either, the preferences folder under a file",
         [](Home &h) {
             setMode(h.in.runtimeDir, 0777);
             h.in.cacheHome.clear();
             QFile file(h.dir.filePath(QStringLiteral("file")));
             file.open(QIODevice::WriteOnly);
             h.prefsFolder = file.fileName() + QStringLiteral("/Tarvex/English-German Dict");
             return h.prefsFolder;
         }},
        {"a folder with files in the lock's place",
         [](Home &h) {
             QDir().mkpath(h.lockFile() + QStringLiteral("/inside"));
             return h.lockFile();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        const QString named = c.spoil(home);
        platform::SingleInstance launch(home.place(home.in));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 200), Role::Blocked);
        EXPECT_TRUE(launch.problem().contains(named)) << launch.problem().toStdString();
    }
}

namespace {
// What a file holds and who may touch it (its link count may change: the
// lock's name goes).
struct FileState {
    QByteArray bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    bool operator==(const FileState &) const = default;
};
// A file of the user's own in the home, which a lock may come to name.
QString userNotes(const Home &h)
{
    const QString path = h.dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("the user's own notes\n");
    file.close();
    setMode(path, 0644);
    return path;
}

FileState stateOf(const QString &path)
{
    FileState state;
    if (path.isEmpty())
        return state;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        state.mode = st.st_mode & 07777;
        state.owner = st.st_uid;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    return state;
}
} // namespace

// A lock that was not a plain file of the user's (a link, even to another
// user's file, a FIFO, a folder, mode 000) made each launch fall back to
// the socket, whose place the environment picks: launches from other
// environments ran beside each other. A hard link as the lock had the
// linked file overwritten and made 0600. Now what stands in the lock's
// place is replaced by a lock of the user's own, the file it named left as
// it was, and a launch from another environment reaches the copy.
TEST(SingleInstance, ALockThatIsNotAPlainFileOfTheUsersIsReplacedAndWhatItNamedKept)
{
    struct Case {
        const char *name;
        std::function<QString(Home &)> shape; // makes the lock's place; the file it names, if any
    };
    const std::vector<Case> cases = {
        {"a link to a file of the user's",
         [&](Home &h) {
             const QString target = userNotes(h);
             QFile::link(target, h.lockFile());
             return target;
         }},
        {"a link to another user's file",
         [&](Home &h) {
             const QString target = userNotes(h);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(QFile::encodeName(target).constData(), kAnotherUser, kAnotherUser), 0);
             }
             QFile::link(target, h.lockFile());
             return target;
         }},
        {"a dangling link", [](Home &h) { QFile::link(h.dir.filePath(QStringLiteral("none")), h.lockFile()); return QString(); }},
        {"a FIFO",
         [](Home &h) {
             EXPECT_EQ(::mkfifo(QFile::encodeName(h.lockFile()).constData(), 0600), 0);
             return QString();
         }},
        {"an empty folder", [](Home &h) { QDir().mkpath(h.lockFile()); return QString(); }},
        // Root opens a file of mode 000 all the same: for root the lock is
        // the user's own file and is only closed to others again.
        {"a file of mode 000",
         [](Home &h) {
             QFile file(h.lockFile());
             file.open(QIODevice::WriteOnly);
             file.close();
             setMode(h.lockFile(), 0);
             return QString();
         }},
        {"a hard link to the user's notes",
         [&](Home &h) {
             const QString target = userNotes(h);
             EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(h.lockFile()).constData()), 0);
             return target;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        QDir().mkpath(home.prefsFolder);
        setMode(home.prefsFolder, 0700);
        const QString named = c.shape(home);
        const FileState before = stateOf(named);

        platform::SingleInstance running(home.place(home.in));
        ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), Role::Running) << running.problem().toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(home.lockFile()).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        if (!named.isEmpty()) {
            EXPECT_TRUE(stateOf(named) == before) << "the file the lock named changed";
        }

        // A launch from another environment reaches the running copy.
        Inputs elsewhere = home.in;
        elsewhere.runtimeDir.clear();
        elsewhere.cacheHome = home.dir.filePath(QStringLiteral("other cache"));
        platform::SingleInstance later(home.place(elsewhere));
        EXPECT_EQ(later.start(QStringLiteral("reopen"), 2000), Role::HandedOver) << later.problem().toStdString();
    }
}

namespace {
// What stands at a path itself (a link, not its target): its inode and type.
struct Entry {
    ino_t inode = 0;
    mode_t type = 0;
    bool operator==(const Entry &) const = default;
};
Entry entryAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, mode_t(st.st_mode & S_IFMT)};
}

// The guard of a copy that runs at the place, and the messages that later
// launches have handed over to it.
struct RunningCopy {
    QStringList received;
    platform::SingleInstance guard;

    explicit RunningCopy(const Place &place) : guard(place)
    {
        QObject::connect(&guard, &platform::SingleInstance::messageReceived,
                         [this](const QString &m) { received << m; });
    }
    RunningCopy(const RunningCopy &) = delete;
    RunningCopy &operator=(const RunningCopy &) = delete;

    // Starts the guard as a launch that hands "reopen" over.
    Role start() { return guard.start(QStringLiteral("reopen"), 200); }
    // Lets the events of this process run until `count` messages have come
    // or a second has passed.
    void takeMessages(qsizetype count) const
    {
        QElapsedTimer timer;
        timer.start();
        while (received.size() < count && timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};
} // namespace

// Without a runtime folder the socket lies in the cache folder: a socket
// path of 107 bytes failed in Qt's listen, and one of 108 bytes or more was
// refused as too long; the running copy had no socket, and every later
// launch was refused. A path that Qt's listen does not take now gives way
// to a name in the abstract namespace, and a later launch reaches the copy.
TEST(SingleInstance, ASocketPathOfAnyLengthKeepsTheRunningCopyReachable)
{
    for (const int length : {106, 107, 108, 140, 300}) {
        SCOPED_TRACE(length);
        Home home;
        home.in.runtimeDir.clear();
        // The cache folder that gives the socket's path that length.
        const qsizetype around = home.dir.path().size() + qsizetype(sizeof "/dictionary/") - 1
                                 + ownName(home.in.uid).size() + 8 + 1;
        ASSERT_GT(length, around);
        QString deeper(length - around, QLatin1Char('c'));
        for (qsizetype slash = 100; slash < deeper.size() - 1; slash += 100)
            deeper[slash] = QLatin1Char('/');
        home.in.cacheHome = home.dir.filePath(deeper);
        const Place place = home.place(home.in);
        EXPECT_EQ(place.problem, QString());
        if (length == 106) {
            EXPECT_EQ(QFile::encodeName(place.serverName).size(), length) << place.serverName.toStdString();
        }

        RunningCopy running(place);
        ASSERT_EQ(running.start(), Role::Running);
        EXPECT_EQ(running.guard.problem(), QString());
        platform::SingleInstance later(home.place(home.in));
        EXPECT_EQ(later.start(QStringLiteral("reopen"), 2000), Role::HandedOver) << later.problem().toStdString();
        running.takeMessages(1);
        EXPECT_EQ(running.received, QStringList{QStringLiteral("reopen")});
    }
}

// The running copy's lock file was judged before its lock was tried: once
// it had a second name (a `cp -al` snapshot, a backup tool), had been
// renamed away, or had a link swapped into its place, the next launch took
// it for a stray file, removed it and ran beside the copy. The running copy
// now holds its preferences folder locked: whatever befalls the file, no
// later launch runs, and none touches what stands in the lock's place or
// what it names. A launch from the copy's environment reaches it even
// without its record; one from elsewhere needs the record, else it says
// that a copy runs.
TEST(SingleInstance, WhateverBefallsTheLockWhileACopyRunsNoSecondCopyRuns)
{
    struct Case {
        const char *name;
        std::function<QString(Home &)> befall; // the file the lock now names or became
        Role fromElsewhere;
    };
    // The lock file given another name in the home by link(2) or rename(2).
    const auto nameAgain = [](int (*call)(const char *, const char *), const char *name) {
        return [call, name](Home &h) {
            const QString other = h.dir.filePath(QLatin1String(name));
            EXPECT_EQ(call(QFile::encodeName(h.lockFile()).constData(), QFile::encodeName(other).constData()), 0);
            return other;
        };
    };
    // A link to the target put in the lock file's place at one stroke.
    const auto swapIn = [](Home &h, const QString &target) {
        const QString made = h.lockFile() + QStringLiteral(".new");
        EXPECT_TRUE(QFile::link(target, made));
        EXPECT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(h.lockFile()).constData()), 0);
        return target;
    };
    const std::vector<Case> cases = {
        {"a second name", nameAgain(::link, "snapshot.lock"), Role::HandedOver},
        {"renamed away", nameAgain(::rename, "renamed.lock"), Role::Refused},
        {"a link to the user's notes swapped in", [&](Home &h) { return swapIn(h, userNotes(h)); }, Role::Refused},
        {"a dangling link swapped in",
         [&](Home &h) {
             swapIn(h, h.dir.filePath(QStringLiteral("none")));
             return QString();
         },
         Role::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        RunningCopy running(home.place(home.in));
        ASSERT_EQ(running.start(), Role::Running);
        const QString named = c.befall(home);
        const FileState before = stateOf(named);
        const Entry inPlace = entryAt(home.lockFile());

        platform::SingleInstance here(home.place(home.in));
        EXPECT_EQ(here.start(QStringLiteral("reopen"), 300), Role::HandedOver) << here.problem().toStdString();
        Inputs elsewhere = home.in;
        elsewhere.runtimeDir.clear();
        platform::SingleInstance there(home.place(elsewhere));
        EXPECT_EQ(there.start(QStringLiteral("reopen"), 300), c.fromElsewhere) << there.problem().toStdString();
        const qsizetype handedOver = c.fromElsewhere == Role::HandedOver ? 2 : 1;
        running.takeMessages(handedOver);
        EXPECT_EQ(running.received.size(), handedOver);

        EXPECT_TRUE(entryAt(home.lockFile()) == inPlace) << "what stands in the lock's place was changed";
        EXPECT_TRUE(stateOf(named) == before) << "the file the lock names was changed";
    }
}

namespace {
// Rounds of a running copy and three launches that come while a thread
// takes a step against the preferences folder (made for the round's home)
// every 5 ms: each launch hands its message over to the running copy, and
// no copy runs beside it.
void expectOneCopyWhileLaunchesCome(const std::function<std::function<void()>(const Home &)> &stepFor)
{
    constexpr int kRounds = 10;
    constexpr int kLaunches = 3;
    int copiesBesideTheFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        Home home;
        QProcess first;
        ASSERT_TRUE(startRunningCopy(first, home, kLaunches));
        std::atomic<bool> stepping{true};
        std::thread stepper([&stepping, step = stepFor(home)]() mutable {
            while (stepping) {
                step();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < kLaunches; ++i)
            launches.push_back(startProbe({home.place(home.in).serverName, QStringLiteral("0"), home.lockFile()}));
        QStringList said;
        QByteArray problems;
        for (auto &launch : launches) {
            EXPECT_TRUE(launch->waitForFinished(kProbeHangMs));
            said << QString::fromUtf8(launch->readAllStandardOutput()).trimmed();
            problems += launch->readAllStandardError();
        }
        stepping = false;
        stepper.join();
        copiesBesideTheFirst += int(said.filter(QStringLiteral("running")).size());
        EXPECT_EQ(said.join(u',').toStdString(),
                  QStringList(kLaunches, QStringLiteral("handed-over")).join(u',').toStdString())
            << problems.toStdString();
        EXPECT_EQ(endRunningCopy(first, said.count(QStringLiteral("handed-over")) == kLaunches).toStdString(),
                  "running " + std::to_string(kLaunches));
    }
    EXPECT_EQ(copiesBesideTheFirst, 0);
}
} // namespace

// A link swapped into the lock's place every 5 ms while launches came left
// two to four copies in most rounds. Now every round has one copy.
TEST(SingleInstance, ALinkSwappedInTimeAndAgainWhileLaunchesComeLeavesOneCopy)
{
    expectOneCopyWhileLaunchesCome([](const Home &home) {
        const QByteArray lock = QFile::encodeName(home.lockFile());
        const QByteArray made = lock + ".new";
        const QByteArray target = QFile::encodeName(home.dir.filePath(QStringLiteral("elsewhere")));
        return [lock, made, target] {
            ::unlink(made.constData());
            if (::symlink(target.constData(), made.constData()) == 0)
                ::rename(made.constData(), lock.constData());
        };
    });
}

// Three launches at once gave two running instances in 1 of 12 trials: the
// loser of listen removed the winner's live socket. Launches at once make
// one running copy, whether they share a socket or each has its socket
// elsewhere.
TEST(SingleInstance, LaunchesAtOnceMakeExactlyOneRunningInstance)
{
    QTemporaryDir dir;
    constexpr int kLaunches = 5;
    for (int trial = 0; trial < 2 * 8; ++trial) {
        const bool ownSockets = trial >= 8;
        const int round = trial % 8;
        SCOPED_TRACE(testing::Message() << (ownSockets ? "own sockets" : "one socket") << ", round " << round);
        const QString name = dir.filePath(QStringLiteral("dictionary-%1-round-%2").arg(int(ownSockets)).arg(round));
        const QString lock = name + QStringLiteral("-prefs/dictionary.lock");
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < kLaunches; ++i) {
            launches.push_back(startProbe({ownSockets ? name + QStringLiteral("-%1").arg(i) : name,
                                           QString::number(kLaunches - 1), lock}));
        }
        ASSERT_TRUE(waitUntilEachEndsOrRuns(launches)) << "a launch hangs";
        // The copy that runs ends once the other launches' messages have
        // come; where more than one runs, none gets them all.
        const auto copies = std::count_if(launches.begin(), launches.end(),
                                          [](const auto &launch) { return saysRunning(*launch); });
        const auto handedOver = std::count_if(launches.begin(), launches.end(), [](const auto &launch) {
            return launch->state() == QProcess::NotRunning && launch->peek(11) == "handed-over";
        });
        QStringList said;
        for (auto &launch : launches) {
            const QByteArray output = saysRunning(*launch)
                                          ? endRunningCopy(*launch, copies == 1 && handedOver == kLaunches - 1)
                                          : launch->readAllStandardOutput().trimmed();
            said << QString::fromUtf8(output);
        }
        EXPECT_EQ(said.filter(QStringLiteral("running")), QStringList{QStringLiteral("running %1").arg(kLaunches - 1)})
            << said.join(u',').toStdString();
        EXPECT_EQ(said.count(QStringLiteral("handed-over")), kLaunches - 1) << said.join(u',').toStdString();
    }
}

// A launch handed its message to any listener; the running instance read
// any caller. Both sides now ask the peer's uid.
TEST(SingleInstance, OnlyAPeerOfTheSameUserIsTalkedTo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user can only be made by root";
    QTemporaryDir dir;
    ASSERT_TRUE(setMode(dir.path(), 0777));
    if (!reachableBy(kAnotherUser, dir.path(), X_OK | W_OK))
        GTEST_SKIP() << "uid " << kAnotherUser << " cannot reach the temporary folder " << dir.path().toStdString();
    const auto addressOf = [](const QString &path) {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(size_t(native.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, native.constData(), std::min(size_t(native.size()), sizeof address.sun_path - 1));
        return address;
    };
    const QString lock = dir.filePath(QStringLiteral("prefs/dictionary.lock"));
    RunningCopy running(Place{dir.filePath(QStringLiteral("own")), lock, QString()});
    ASSERT_EQ(running.start(), Role::Running);

    // Another user's caller at the running copy's socket (opened to all
    // here) is not heard; a caller of our own is.
    ASSERT_TRUE(setMode(dir.filePath(QStringLiteral("own")), 0777));
    sockaddr_un address = addressOf(dir.filePath(QStringLiteral("own")));
    const pid_t caller = forkAs(kAnotherUser);
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(4);
        ::_exit(::write(fd, "intruder\n", 9) == 9 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(caller, &status, 0), caller);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    platform::SingleInstance own(Place{dir.filePath(QStringLiteral("own")), lock, QString()});
    EXPECT_EQ(own.start(QStringLiteral("reopen"), 2000), Role::HandedOver);
    running.takeMessages(2);
    EXPECT_EQ(running.received, QStringList{QStringLiteral("reopen")});

    // Another user's listener where the record says the running copy is: a
    // launch must not hand its message to it.
    const QString other = dir.filePath(QStringLiteral("other"));
    address = addressOf(other);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = forkAs(kAnotherUser);
    ASSERT_GE(listener, 0);
    if (listener == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            ::_exit(4);
        ::write(ready[1], "x", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char byte = 0;
        // Exit 0 when the launch hung up without a word.
        ::_exit(peer >= 0 && ::read(peer, &byte, 1) == 0 ? 0 : 5);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // Its socket file handed to the user, so that the launch connects: the
    // peer's uid is what tells it apart.
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), ::geteuid(), ::getegid()), 0);
    {
        QFile record(lock);
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(QFile::encodeName(other) + '\n');
    }
    platform::SingleInstance launch(Place{other, lock, QString()});
    EXPECT_EQ(launch.start(QStringLiteral("reopen"), 300), Role::Refused);
    ASSERT_EQ(::waitpid(listener, &status, 0), listener);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A desktop launch and one from a terminal differ in their environment
// (XDG_RUNTIME_DIR set or not, another XDG_CACHE_HOME): each made its own
// socket and both ran on the same preferences. Whatever the environment,
// the launches of one preferences folder make one copy, and a later one
// reaches it wherever its socket lies.
TEST(SingleInstance, LaunchesWhoseEnvironmentsDifferMakeOneCopy)
{
    struct Case {
        const char *name;
        std::function<void(Home &, Inputs &)> secondLaunch;
    };
    const std::vector<Case> cases = {
        {"without XDG_RUNTIME_DIR", [](Home &, Inputs &in) { in.runtimeDir.clear(); }},
        {"with another runtime folder",
         [](Home &h, Inputs &in) {
             in.runtimeDir = h.dir.filePath(QStringLiteral("run2"));
             QDir().mkpath(in.runtimeDir);
             setMode(in.runtimeDir, 0700);
         }},
        {"with a runtime folder open to others", [](Home &h, Inputs &) { setMode(h.in.runtimeDir, 0755); }},
        {"with another XDG_CACHE_HOME, neither with XDG_RUNTIME_DIR",
         [](Home &h, Inputs &in) {
             h.in.runtimeDir.clear();
             in.runtimeDir.clear();
             in.cacheHome = h.dir.filePath(QStringLiteral("cache2"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        Inputs second = home.in;
        c.secondLaunch(home, second);
        RunningCopy running(home.place(home.in));
        ASSERT_EQ(running.start(), Role::Running);

        platform::SingleInstance launch(home.place(second));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 2000), Role::HandedOver);
        QElapsedTimer timer;
        timer.start();
        while (running.received.isEmpty() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(running.received, QStringList{QStringLiteral("reopen")});
    }
}

// A copy that holds the lock but cannot be reached (its socket is gone):
// a later launch does not run beside it, and says why.
TEST(SingleInstance, ACopyThatCannotBeReachedRefusesASecondLaunch)
{
    Home home;
    platform::SingleInstance running(home.place(home.in));
    ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), Role::Running);
    ASSERT_TRUE(QFile::remove(home.place(home.in).serverName));
    Inputs elsewhere = home.in;
    elsewhere.runtimeDir.clear();
    platform::SingleInstance launch(home.place(elsewhere));
    EXPECT_EQ(launch.start(QStringLiteral("reopen"), 200), Role::Refused);
    EXPECT_FALSE(launch.problem().isEmpty());
}

// The lock goes with the copy, however it ends: a lock file left behind,
// or that of a copy that was killed, keeps no launch out.
TEST(SingleInstance, TheLockOfACopyThatEndedKeepsNoLaunchOut)
{
    struct Case {
        const char *name;
        std::function<void(Home &)> leave;
    };
    const std::vector<Case> cases = {
        {"a lock file left behind",
         [](Home &h) {
             QDir().mkpath(h.prefsFolder);
             QFile file(h.lockFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(h.place(h.in).serverName.toUtf8() + '\n');
         }},
        {"a copy killed while it ran",
         [](Home &h) {
             QProcess copy;
             ASSERT_TRUE(startRunningCopy(copy, h, 1));
             copy.kill();
             ASSERT_TRUE(copy.waitForFinished(5000));
             ASSERT_TRUE(QFileInfo::exists(h.place(h.in).serverName)); // its socket file stays
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        c.leave(home);
        platform::SingleInstance launch(home.place(home.in));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 200), Role::Running);
        platform::SingleInstance next(home.place(home.in));
        EXPECT_EQ(next.start(QStringLiteral("reopen"), 2000), Role::HandedOver);
    }
}

// The lock file lies among the user's preferences: with the usual umask
// 022 it and the folders made for it are the user's own, and a lock file
// an earlier run left open is closed.
TEST(SingleInstance, TheLockAndItsFoldersAreTheUsersOwn)
{
    const testsupport::ScopedUmask usual(022);
    const auto mode = [](const QString &path) { return testsupport::permissionBits(QFile::encodeName(path).constData()); };
    for (const bool earlierOpenLock : {false, true}) {
        SCOPED_TRACE(earlierOpenLock);
        Home home;
        if (earlierOpenLock) {
            QDir().mkpath(home.prefsFolder);
            QFile file(home.lockFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(mode(home.lockFile()), 0644);
        }
        platform::SingleInstance running(home.place(home.in));
        ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), Role::Running);
        EXPECT_EQ(mode(home.lockFile()), 0600);
        EXPECT_EQ(mode(home.prefsFolder), 0700);
        if (!earlierOpenLock) {
            EXPECT_EQ(mode(home.dir.filePath(QStringLiteral("config/Tarvex"))), 0700);
        }
    }
}

// A launch while the running copy was stopped (SIGSTOP) handed its message
// into the socket, which no one read, and ended with status 0 showing
// nothing. Now it finds the copy stopped and says that it does not answer.
TEST(SingleInstance, ALaunchWhileTheRunningCopyIsStoppedSaysThatItDoesNotAnswer)
{
    Home home;
    QProcess copy;
    ASSERT_TRUE(startRunningCopy(copy, home, 1));
    ASSERT_EQ(::kill(pid_t(copy.processId()), SIGSTOP), 0);
    // Stopped is a state the kernel shows a moment after the signal.
    QTest::qWait(100);
    Inputs elsewhere = home.in;
    elsewhere.runtimeDir.clear();
    platform::SingleInstance launch(home.place(elsewhere));
    EXPECT_EQ(launch.start(QStringLiteral("reopen"), 500), Role::Unanswered);
    EXPECT_TRUE(launch.problem().contains(QStringLiteral("does not answer"))) << launch.problem().toStdString();
    // The launch's message never came: the copy is told to end.
    ::kill(pid_t(copy.processId()), SIGCONT);
    EXPECT_EQ(endRunningCopy(copy, false), QByteArray("running 0"));
}

// The running copy listened until its guard went, after its quit had
// begun: a launch in between handed "reopen" over and ended, and the copy,
// ending, dropped the message. A copy whose quit has begun now takes no
// message and keeps its lock: a later launch waits for it, runs once it
// has ended, and says that it is still ending when it has not.
TEST(SingleInstance, ALaunchWhileTheRunningCopyEndsRunsOnceItHasEnded)
{
    Home home;
    {
        RunningCopy running(home.place(home.in));
        ASSERT_EQ(running.start(), Role::Running);
        running.guard.stopListening();
        platform::SingleInstance launch(home.place(home.in));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 300), Role::Ending);
        EXPECT_TRUE(launch.problem().contains(QStringLiteral("still ending"))) << launch.problem().toStdString();
        running.takeMessages(1);
        EXPECT_EQ(running.received, QStringList());
    }

    // The copy ends while a launch waits (in a home of its own: the record
    // above still says that a copy is ending).
    Home second;
    QProcess copy;
    ASSERT_TRUE(startRunningCopy(copy, second, 1));
    copy.write("quit\n");
    ASSERT_TRUE(copy.waitForBytesWritten(kProbeHangMs));
    // The quit has begun once the socket is gone.
    const QByteArray socket = QFile::encodeName(second.place(second.in).serverName);
    QElapsedTimer timer;
    timer.start();
    struct stat st {};
    while (::lstat(socket.constData(), &st) == 0 && timer.elapsed() < kProbeHangMs)
        QThread::msleep(20);
    std::vector<std::unique_ptr<QProcess>> launches;
    launches.push_back(startProbe({second.place(second.in).serverName, QStringLiteral("1"), second.lockFile()}));
    QProcess &launch = *launches.front();
    // While the copy holds the lock, the launch neither runs nor ends.
    EXPECT_FALSE(launch.waitForFinished(500));
    EXPECT_FALSE(saysRunning(launch));
    EXPECT_EQ(endRunningCopy(copy, false), QByteArray("running 0"));
    ASSERT_TRUE(waitUntilEachEndsOrRuns(launches));
    EXPECT_TRUE(saysRunning(launch)) << launch.readAllStandardError().toStdString();
    EXPECT_EQ(endRunningCopy(launch, false), QByteArray("running 0"));
}

namespace {
// The probe copied into the folder, for a run as another user: the build
// may lie in a home that only its owner can enter (root's, mode 0700).
// Empty when that user cannot run the copy there either.
QString probeReachableBy(uid_t uid, const QTemporaryDir &dir)
{
    const QString probe = dir.filePath(QStringLiteral("single_instance_probe"));
    if (!QFile::copy(QStringLiteral(SINGLE_INSTANCE_PROBE), probe) || !setMode(probe, 0755))
        return QString();
    return reachableBy(uid, probe, X_OK) ? probe : QString();
}

// A folder of the other user's in the temporary folder, of the mode.
QString folderOfAnotherUser(const QTemporaryDir &dir, const QString &name, mode_t mode)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(setMode(path, mode));
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kAnotherUser, kAnotherUser), 0);
    return path;
}

// An empty file of the other user's at the path, of the mode.
void makeFileOfAnotherUser(const QString &path, mode_t mode)
{
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kAnotherUser, kAnotherUser), 0);
    ASSERT_TRUE(setMode(path, mode));
}

// What a launch of the probe said: whether it ended in time, its role on
// standard output, its problem on standard error.
struct ProbeRun {
    bool ended = false;
    QByteArray said;
    QByteArray problem;
};

// Runs the probe (a copy the other user can reach) as the other user, in
// the folder.
ProbeRun runProbeAsAnotherUser(const QString &probe, const QStringList &arguments, const QString &folder)
{
    QProcess launch;
    launch.setChildProcessModifier([] {
        if (::setgid(kAnotherUser) != 0 || ::setuid(kAnotherUser) != 0)
            ::_exit(3);
    });
    launch.setWorkingDirectory(folder);
    launch.start(probe, arguments);
    const bool ended = launch.waitForFinished(kProbeHangMs);
    if (!ended)
        launch.kill();
    return {ended, launch.readAllStandardOutput().trimmed(), launch.readAllStandardError()};
}
} // namespace

// A lock file of mode 000 kept its user out, and the launch went to the
// socket of its environment. Root is not kept out (the table above shows
// such a lock reused as the user's own); for a user whom the mode binds,
// the launch, run as such a user, replaces it and holds the new lock.
TEST(SingleInstance, ALockOfMode000IsReplacedForAUserItBinds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the table above runs this case as the test's own user";
    QTemporaryDir dir;
    ASSERT_TRUE(setMode(dir.path(), 0755));
    const QString lock = folderOfAnotherUser(dir, QStringLiteral("prefs"), 0700) + QStringLiteral("/dictionary.lock");
    const QString socket = folderOfAnotherUser(dir, QStringLiteral("run"), 0700) + QStringLiteral("/dictionary-eg902");
    ASSERT_NO_FATAL_FAILURE(makeFileOfAnotherUser(lock, 0));

    const QString probe = probeReachableBy(kAnotherUser, dir);
    if (probe.isEmpty())
        GTEST_SKIP() << "uid " << kAnotherUser << " cannot reach the temporary folder " << dir.path().toStdString();

    const ProbeRun copy = runProbeAsAnotherUser(probe, {socket, QStringLiteral("0"), lock}, dir.path());
    ASSERT_TRUE(copy.ended);
    EXPECT_EQ(copy.said, QByteArray("running 0"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, kAnotherUser);
}

// A read-only preferences folder that held the lock file already let the
// launch run a whole session, whose settings were lost at its quit
// ("Permission denied"). A preferences folder that takes no new file now
// stops the launch, which names the folder, with or without a lock file.
// Root writes into any folder: a user whom the mode binds runs the launch.
TEST(SingleInstance, AReadOnlyPreferencesFolderStopsTheLaunchAndIsNamed)
{
    for (const bool withLock : {true, false}) {
        SCOPED_TRACE(withLock ? "with the lock file" : "without a lock file");
        if (::geteuid() != 0) {
            Home home;
            QDir().mkpath(home.prefsFolder);
            if (withLock) {
                QFile file(home.lockFile());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            setMode(home.prefsFolder, 0500);
            platform::SingleInstance launch(home.place(home.in));
            EXPECT_EQ(launch.start(QStringLiteral("reopen"), 200), Role::ReadOnly);
            EXPECT_TRUE(launch.problem().contains(home.prefsFolder)) << launch.problem().toStdString();
            setMode(home.prefsFolder, 0700);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(setMode(dir.path(), 0755));
        const QString prefs = folderOfAnotherUser(dir, QStringLiteral("prefs"), 0700);
        const QString lock = prefs + QStringLiteral("/dictionary.lock");
        if (withLock) {
            ASSERT_NO_FATAL_FAILURE(makeFileOfAnotherUser(lock, 0600));
        }
        ASSERT_TRUE(setMode(prefs, 0500));
        const QString socket =
            folderOfAnotherUser(dir, QStringLiteral("run"), 0700) + QStringLiteral("/dictionary-eg902");
        const QString probe = probeReachableBy(kAnotherUser, dir);
        if (probe.isEmpty())
            GTEST_SKIP() << "uid " << kAnotherUser << " cannot reach the temporary folder " << dir.path().toStdString();
        const ProbeRun run = runProbeAsAnotherUser(probe, {socket, QStringLiteral("0"), lock}, dir.path());
        EXPECT_EQ(run.said, QByteArray("read-only"));
        EXPECT_TRUE(run.problem.contains(QFile::encodeName(prefs))) << run.problem.toStdString();
    }
}

// A preferences folder that is a link (GNU Stow, home-manager, chezmoi put
// one there) kept the program from starting: the folder was opened without
// following the link. What the link leads to is judged now: a folder of the
// user's own is held (and closed to others when it was open), another
// user's is refused.
TEST(SingleInstance, APreferencesFolderThatIsALinkServesWhenItLeadsToAFolderOfTheUsers)
{
    struct Case {
        const char *name;
        mode_t mode;
        bool anotherUsers;
        Role role;
    };
    const std::vector<Case> cases = {
        {"a folder of the user's", 0700, false, Role::Running},
        {"a folder of the user's open to others", 0755, false, Role::Running},
        {"another user's folder", 0700, true, Role::Blocked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsers && ::geteuid() != 0)
            continue; // only root can hand a folder to another user
        Home home;
        const QString target = home.dir.filePath(QStringLiteral("dotfiles/English-German Dict"));
        ASSERT_TRUE(QDir().mkpath(target));
        ASSERT_TRUE(setMode(target, c.mode));
        if (c.anotherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kAnotherUser, kAnotherUser), 0);
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(home.prefsFolder).path()));
        ASSERT_TRUE(QFile::link(target, home.prefsFolder));

        platform::SingleInstance running(home.place(home.in));
        ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), c.role) << running.problem().toStdString();
        EXPECT_TRUE(QFileInfo(home.prefsFolder).isSymLink());
        if (c.role != Role::Running) {
            EXPECT_TRUE(running.problem().contains(home.prefsFolder)) << running.problem().toStdString();
            EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
            continue;
        }
        EXPECT_EQ(running.problem(), QString());
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/dictionary.lock")).isFile());
        EXPECT_EQ(testsupport::permissionBits(QFile::encodeName(target).constData()), 0700);
        platform::SingleInstance later(home.place(home.in));
        EXPECT_EQ(later.start(QStringLiteral("reopen"), 2000), Role::HandedOver) << later.problem().toStdString();
    }
}

// The running copy's preferences folder renamed, removed, replaced or
// moved with a folder above it let the next launch make a new folder at
// the path, lock it and run beside the copy. A launch that takes the lock
// of a folder that no copy holds now finds the copy at its socket first
// and hands its message over.
TEST(SingleInstance, WhateverBefallsThePreferencesFolderWhileACopyRunsNoSecondCopyRuns)
{
    struct Case {
        const char *name;
        std::function<void(Home &)> befall;
    };
    const auto renameAway = [](Home &h) {
        testsupport::renameTo(h.prefsFolder, h.dir.filePath(QStringLiteral("renamed")));
    };
    const std::vector<Case> cases = {
        {"renamed away", renameAway},
        {"removed", [](Home &h) { EXPECT_TRUE(QDir(h.prefsFolder).removeRecursively()); }},
        {"replaced by another folder",
         [&](Home &h) {
             renameAway(h);
             EXPECT_TRUE(QDir().mkpath(h.prefsFolder));
             setMode(h.prefsFolder, 0700);
         }},
        {"replaced by a link to another folder",
         [&](Home &h) {
             renameAway(h);
             const QString other = h.dir.filePath(QStringLiteral("other"));
             EXPECT_TRUE(QDir().mkpath(other));
             setMode(other, 0700);
             EXPECT_TRUE(QFile::link(other, h.prefsFolder));
         }},
        {"a folder above renamed",
         [](Home &h) {
             testsupport::renameTo(h.dir.filePath(QStringLiteral("config")),
                                   h.dir.filePath(QStringLiteral("config moved")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        RunningCopy running(home.place(home.in));
        ASSERT_EQ(running.start(), Role::Running);
        c.befall(home);
        EXPECT_FALSE(running.guard.preferencesFolder().isInPlace());

        platform::SingleInstance later(home.place(home.in));
        EXPECT_EQ(later.start(QStringLiteral("reopen"), 2000), Role::HandedOver) << later.problem().toStdString();
        EXPECT_FALSE(later.preferencesFolder().isHeld());
        running.takeMessages(1);
        EXPECT_EQ(running.received, QStringList{QStringLiteral("reopen")});
    }
}

// The socket's name came from a hash of the preferences folder's path as
// spelled: once the running copy's folder had moved away, a launch that
// reached the same place through a link (a linked XDG_CONFIG_HOME, HOME
// through a link) or with a trailing slash made a new folder there and ran
// beside the copy. Every spelling of one place now gives one socket: the
// launch hands its message over.
TEST(SingleInstance, EverySpellingOfThePreferencesFolderReachesTheCopyOnceItMoved)
{
    struct Spelling {
        const char *name;
        std::function<QString(const Home &)> spell; // the launch's preferences folder
    };
    const QString edition = QStringLiteral("/Tarvex/English-German Dict");
    const auto linkTo = [](const Home &h, const QString &target, const char *name) {
        const QString link = h.dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::link(target, link));
        return link;
    };
    const std::vector<Spelling> spellings = {
        {"as the copy's", [](const Home &h) { return h.prefsFolder; }},
        {"a linked XDG_CONFIG_HOME",
         [&](const Home &h) { return linkTo(h, h.dir.filePath(QStringLiteral("config")), "config link") + edition; }},
        {"XDG_CONFIG_HOME a relative link",
         [&](const Home &h) { return linkTo(h, QStringLiteral("./config"), "relative link") + edition; }},
        {"HOME through a link",
         [&](const Home &h) { return linkTo(h, h.dir.path(), "home link") + QStringLiteral("/config") + edition; }},
        {"a trailing slash",
         [&](const Home &h) { return h.dir.filePath(QStringLiteral("config/")) + QLatin1Char('/') + edition.mid(1); }},
    };
    struct Move {
        const char *name;
        std::function<void(const Home &)> move;
    };
    const std::vector<Move> moves = {
        {"renamed away",
         [](const Home &h) { testsupport::renameTo(h.prefsFolder, h.dir.filePath(QStringLiteral("renamed"))); }},
        {"replaced by a link to another folder",
         [](const Home &h) {
             testsupport::renameTo(h.prefsFolder, h.dir.filePath(QStringLiteral("renamed")));
             const QString other = h.dir.filePath(QStringLiteral("other"));
             EXPECT_TRUE(QDir().mkpath(other));
             setMode(other, 0700);
             EXPECT_TRUE(QFile::link(other, h.prefsFolder));
         }},
        {"the folder above renamed",
         [](const Home &h) {
             testsupport::renameTo(h.dir.filePath(QStringLiteral("config/Tarvex")),
                                   h.dir.filePath(QStringLiteral("config/Tarvex moved")));
         }},
    };
    for (const Spelling &spelling : spellings) {
        for (const Move &move : moves) {
            SCOPED_TRACE(std::string(spelling.name) + ", " + move.name);
            Home home;
            RunningCopy running(home.place(home.in));
            ASSERT_EQ(running.start(), Role::Running);
            move.move(home);
            const Place place = platform::SingleInstance::placeFor(QStringLiteral("eg902"), spelling.spell(home), home.in);
            platform::SingleInstance later(place);
            EXPECT_EQ(later.start(QStringLiteral("reopen"), 2000), Role::HandedOver) << later.problem().toStdString();
            running.takeMessages(1);
            EXPECT_EQ(running.received, QStringList{QStringLiteral("reopen")});
        }
    }
}

// Renaming the running copy's preferences folder away and back every 5 ms
// while launches came left two or three copies in most rounds. Now every
// round has one copy.
TEST(SingleInstance, APreferencesFolderRenamedTimeAndAgainWhileLaunchesComeLeavesOneCopy)
{
    expectOneCopyWhileLaunchesCome([](const Home &home) {
        const QByteArray folder = QFile::encodeName(home.prefsFolder);
        const QByteArray away = QFile::encodeName(home.dir.filePath(QStringLiteral("away")));
        return [folder, away, isAway = false]() mutable {
            if (::rename(isAway ? away.constData() : folder.constData(), isAway ? folder.constData() : away.constData())
                == 0)
                isAway = !isAway;
        };
    });
}

namespace {
// A program of another user listening at a socket in the folder, which
// counts the connections made to it until it is told to stop.
class ListenerOfAnotherUser {
public:
    ListenerOfAnotherUser(uid_t uid, const QString &path)
    {
        if (::pipe(ready_) != 0 || ::pipe(stop_) != 0 || ::pipe(count_) != 0)
            return;
        // A name that starts with "@" is one in the abstract namespace: a
        // zero byte, then the name, bound as long as it is.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const bool abstract = path.startsWith(QLatin1Char('@'));
        const QByteArray native = QFile::encodeName(abstract ? path.mid(1) : path);
        const size_t length = std::min(size_t(native.size()), sizeof address.sun_path - 2);
        std::memcpy(address.sun_path + (abstract ? 1 : 0), native.constData(), length);
        const socklen_t addressLength =
            abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length) : socklen_t(sizeof address);
        child_ = forkAs(uid);
        if (child_ != 0) {
            // This side keeps only its own ends: a child that ended is seen.
            for (int *end : {&ready_[1], &stop_[0], &count_[1]}) {
                ::close(*end);
                *end = -1;
            }
            return;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), addressLength) != 0 || ::listen(fd, 64) != 0)
            ::_exit(4);
        if (::write(ready_[1], "x", 1) != 1)
            ::_exit(5);
        int connections = 0;
        for (;;) {
            pollfd watched[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0)
                ::_exit(6);
            // A connection made before the stop is counted all the same,
            // however late this side wakes.
            if (watched[0].revents & POLLIN) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer >= 0) {
                    ++connections;
                    ::close(peer);
                }
                continue;
            }
            if (watched[1].revents)
                break;
        }
        ::_exit(::write(count_[1], &connections, sizeof connections) == sizeof connections ? 0 : 7);
    }
    // Whether it listens.
    bool ready() const
    {
        char byte = 0;
        return child_ > 0 && ::read(ready_[0], &byte, 1) == 1;
    }
    // The connections made to it; it ends.
    int stop()
    {
        int status = 0;
        if (child_ <= 0 || ::waitpid(child_, &status, WNOHANG) != 0) {
            child_ = -1;
            return -1;
        }
        int connections = -1;
        if (::write(stop_[1], "x", 1) != 1 || ::read(count_[0], &connections, sizeof connections) != sizeof connections)
            connections = -1;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return connections;
    }
    ~ListenerOfAnotherUser()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        for (int fd : {ready_[0], ready_[1], stop_[0], stop_[1], count_[0], count_[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

private:
    pid_t child_ = -1;
    int ready_[2] = {-1, -1};
    int stop_[2] = {-1, -1};
    int count_[2] = {-1, -1};
};
} // namespace

// A record naming another user's socket had each launch connect to it
// again and again until its time ran out (1,143 connections in 5 s from 5
// launches). A socket file of another user's is never connected to, and a
// program of another user at a socket of the user's, or at the name in the
// abstract namespace that a long socket path gives way to, is given up at
// once; the launch says why.
TEST(SingleInstance, AnotherUsersSocketIsNotConnectedToAgainAndAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user can only be made by root";
    struct Case {
        const char *name;
        bool fileOfTheUsers; // the socket file handed to the user
        int connections;
        bool abstract = false; // the socket's name is in the abstract namespace, which anyone may take
    };
    const std::vector<Case> cases = {
        {"another user's socket", false, 0},
        {"another user's program at a socket file of the user's", true, 1},
        {"another user's program at a name in the abstract namespace", false, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir open;
        ASSERT_TRUE(setMode(open.path(), 0777));
        if (!reachableBy(kAnotherUser, open.path(), X_OK | W_OK))
            GTEST_SKIP() << "uid " << kAnotherUser << " cannot reach the temporary folder " << open.path().toStdString();
        Home home;
        platform::SingleInstance running(home.place(home.in));
        ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), Role::Running);
        const QString other = c.abstract ? QStringLiteral("@dictionary-eg902-%1-taken").arg(::getpid())
                                         : open.filePath(QStringLiteral("other"));
        ListenerOfAnotherUser listener(kAnotherUser, other);
        ASSERT_TRUE(listener.ready());
        if (c.fileOfTheUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(other).constData(), ::geteuid(), ::getegid()), 0);
        }
        {
            QFile record(home.lockFile());
            ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
            record.write(QFile::encodeName(other) + '\n');
        }
        platform::SingleInstance launch(home.place(home.in));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 1000), Role::Refused);
        EXPECT_TRUE(launch.problem().contains(QStringLiteral("another user's"))) << launch.problem().toStdString();
        EXPECT_EQ(listener.stop(), c.connections);
    }
}
