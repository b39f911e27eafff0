#include "platform/gui/SingleInstance.h"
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
#include <QUuid>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondLaunchHandsReopenToTheRunningInstance)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("dictionary-test-") + QUuid::createUuid().toString(QUuid::Id128));
    platform::SingleInstance running(name);
    platform::SingleInstance second(name);

    // Nobody runs yet: the first launch finds no one to hand over to.
    EXPECT_FALSE(running.sendToRunning(QStringLiteral("reopen"), 200));
    ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), platform::SingleInstance::Role::Running);

    QStringList received;
    QObject::connect(&running, &platform::SingleInstance::messageReceived,
                     [&received](const QString &m) { received << m; });
    EXPECT_TRUE(second.sendToRunning(QStringLiteral("reopen")));
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, QStringList{QStringLiteral("reopen")});
}

namespace {
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

namespace {
using Place = platform::SingleInstance::Place;
using Inputs = platform::SingleInstance::Inputs;
using Role = platform::SingleInstance::Role;

QString ownName(uint uid) { return QStringLiteral("dictionary-eg902-") + QString::number(uid); }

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

// Starts the probe as the running copy of the home's guard, which runs on
// for two seconds; true once it has recorded its socket in the lock file.
bool startRunningCopy(QProcess &copy, const Home &h)
{
    copy.start(QStringLiteral(SINGLE_INSTANCE_PROBE), {h.place(h.in).serverName, QStringLiteral("1"), h.lockFile()});
    QElapsedTimer timer;
    timer.start();
    QByteArray record;
    while (!record.endsWith('\n') && timer.elapsed() < 10000) {
        QThread::msleep(20);
        QFile file(h.lockFile());
        if (file.open(QIODevice::ReadOnly))
            record = file.readAll();
    }
    return record.endsWith('\n');
}
} // namespace

TEST(SingleInstance, ThePlaceIsPerUserAndPerEdition)
{
    Home home;
    const QString jePrefs = home.dir.filePath(QStringLiteral("config/Tarvex/Japanese-English Dict"));
    const Place eg = home.place(home.in);
    const Place je = platform::SingleInstance::placeFor(QStringLiteral("je902"), jePrefs, home.in);
    EXPECT_EQ(eg.serverName, home.in.runtimeDir + QLatin1Char('/') + ownName(::getuid()));
    EXPECT_NE(eg.serverName, je.serverName);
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
                 ASSERT_EQ(::chown(QFile::encodeName(h.in.runtimeDir).constData(), 65534, 65534), 0);
             else
                 h.in.runtimeDir = QStringLiteral("/root");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        c.spoil(home);
        const Place place = home.place(home.in);
        EXPECT_EQ(place.serverName, home.ownCacheFolder() + QLatin1Char('/') + ownName(home.in.uid));
        EXPECT_EQ(place.problem, QString());
        EXPECT_TRUE(platform::SingleInstance::isPrivateFolder(home.ownCacheFolder(), home.in.uid));
    }
}

// When the cache folder's own folder is unsafe too, or the socket's path
// too long, the guard has no socket: it says why, and the lock file keeps a
// second copy out for as long as the first runs.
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
        {"a socket path too long",
         [](Home &h) {
             h.in.runtimeDir = h.dir.filePath(QString(120, QLatin1Char('r')));
             QDir().mkpath(h.in.runtimeDir);
             setMode(h.in.runtimeDir, 0700);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        if (QString(c.name) != QLatin1String("a socket path too long"))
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
    // A read-only preferences folder without the lock: only a user whom the
    // folder's mode binds (root writes into it all the same).
    if (::geteuid() != 0) {
        Home home;
        QDir().mkpath(home.prefsFolder);
        setMode(home.prefsFolder, 0500);
        platform::SingleInstance launch(home.place(home.in));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 200), Role::Blocked);
        EXPECT_TRUE(launch.problem().contains(home.lockFile())) << launch.problem().toStdString();
        setMode(home.prefsFolder, 0700);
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
    const auto notes = [](Home &h) {
        const QString path = h.dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("the user's own notes\n");
        file.close();
        setMode(path, 0644);
        return path;
    };
    const std::vector<Case> cases = {
        {"a link to a file of the user's",
         [&](Home &h) {
             const QString target = notes(h);
             QFile::link(target, h.lockFile());
             return target;
         }},
        {"a link to another user's file",
         [&](Home &h) {
             const QString target = notes(h);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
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
             const QString target = notes(h);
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

TEST(SingleInstance, APrivateFolderIsTheUsersOwnAndClosedToOthers)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(setMode(folder, 0700));
    EXPECT_TRUE(platform::SingleInstance::isPrivateFolder(folder, ::getuid()));
    for (const mode_t open : {0750, 0705, 0777}) {
        ASSERT_TRUE(setMode(folder, open));
        EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(folder, ::getuid())) << std::oct << open;
    }
    ASSERT_TRUE(setMode(folder, 0700));
    ASSERT_TRUE(QFile::link(folder, dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(dir.filePath(QStringLiteral("link")), ::getuid()));
    EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(dir.filePath(QStringLiteral("none")), ::getuid()));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(folder, ::getuid()));
    }
}

// Three launches at once gave two running instances in 1 of 12 trials: the
// loser of listen removed the winner's live socket. Launches at once make
// one running copy by the socket alone (where no lock file can be made), by
// the lock file, and by the lock file when each launch has its socket
// elsewhere.
TEST(SingleInstance, LaunchesAtOnceMakeExactlyOneRunningInstance)
{
    QTemporaryDir dir;
    constexpr int kLaunches = 5;
    enum class Guard { SocketAlone, LockOneSocket, LockOwnSockets };
    for (int trial = 0; trial < 3 * 8; ++trial) {
        const Guard guard = Guard(trial / 8);
        const int round = trial % 8;
        SCOPED_TRACE(testing::Message() << "guard " << int(guard) << ", round " << round);
        const QString name = dir.filePath(QStringLiteral("dictionary-%1-round-%2").arg(int(guard)).arg(round));
        const QString lock = name + QStringLiteral("-prefs/dictionary.lock");
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < kLaunches; ++i) {
            QStringList arguments{guard == Guard::LockOwnSockets ? name + QStringLiteral("-%1").arg(i) : name,
                                  QString::number(kLaunches - 1)};
            if (guard != Guard::SocketAlone)
                arguments << lock;
            launches.push_back(std::make_unique<QProcess>());
            launches.back()->start(QStringLiteral(SINGLE_INSTANCE_PROBE), arguments);
        }
        QStringList said;
        for (auto &launch : launches) {
            ASSERT_TRUE(launch->waitForFinished(15000));
            said << QString::fromUtf8(launch->readAllStandardOutput()).trimmed();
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
    const QString path = dir.filePath(QStringLiteral("other"));
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));

    // Another user's listener: a launch must not hand its message to it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = ::fork();
    ASSERT_GE(listener, 0);
    if (listener == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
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
    platform::SingleInstance launch(path);
    EXPECT_FALSE(launch.sendToRunning(QStringLiteral("reopen"), 2000));
    int status = 0;
    ASSERT_EQ(::waitpid(listener, &status, 0), listener);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Another user's caller: the running side sees who it is.
    QFile::remove(path);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_TRUE(setMode(path, 0777));
    ASSERT_EQ(::listen(server, 4), 0);
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::_exit(fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 4);
    }
    const int accepted = ::accept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(platform::SingleInstance::peerIsThisUser(accepted));
    ASSERT_EQ(::waitpid(caller, &status, 0), caller);
    ::close(accepted);

    // And a caller of our own is heard.
    const int own = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(own, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const int ownAccepted = ::accept(server, nullptr, nullptr);
    EXPECT_TRUE(platform::SingleInstance::peerIsThisUser(ownAccepted));
    ::close(ownAccepted);
    ::close(own);
    ::close(server);
    ::close(ready[0]);
    ::close(ready[1]);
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
        platform::SingleInstance running(home.place(home.in));
        ASSERT_EQ(running.start(QStringLiteral("reopen"), 200), Role::Running);
        QStringList received;
        QObject::connect(&running, &platform::SingleInstance::messageReceived,
                         [&received](const QString &m) { received << m; });

        platform::SingleInstance launch(home.place(second));
        EXPECT_EQ(launch.start(QStringLiteral("reopen"), 2000), Role::HandedOver);
        QElapsedTimer timer;
        timer.start();
        while (received.isEmpty() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(received, QStringList{QStringLiteral("reopen")});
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
             ASSERT_TRUE(startRunningCopy(copy, h));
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
    ASSERT_TRUE(startRunningCopy(copy, home));
    ASSERT_EQ(::kill(pid_t(copy.processId()), SIGSTOP), 0);
    // Stopped is a state the kernel shows a moment after the signal.
    QTest::qWait(100);
    Inputs elsewhere = home.in;
    elsewhere.runtimeDir.clear();
    platform::SingleInstance launch(home.place(elsewhere));
    EXPECT_EQ(launch.start(QStringLiteral("reopen"), 500), Role::Unanswered);
    EXPECT_TRUE(launch.problem().contains(QStringLiteral("does not answer"))) << launch.problem().toStdString();
    ::kill(pid_t(copy.processId()), SIGCONT);
    ASSERT_TRUE(copy.waitForFinished(10000));
}

// A lock file of mode 000 kept its user out, and the launch went to the
// socket of its environment. Root is not kept out (the table above shows
// such a lock reused as the user's own); for a user whom the mode binds,
// the launch, run as such a user, replaces it and holds the new lock.
TEST(SingleInstance, ALockOfMode000IsReplacedForAUserItBinds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the table above runs this case as the test's own user";
    constexpr uid_t kNobody = 65534;
    QTemporaryDir dir;
    ASSERT_TRUE(setMode(dir.path(), 0755));
    const auto ownFolder = [&](const QString &name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(setMode(path, 0700));
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        return path;
    };
    const QString lock = ownFolder(QStringLiteral("prefs")) + QStringLiteral("/dictionary.lock");
    const QString socket = ownFolder(QStringLiteral("run")) + QStringLiteral("/dictionary-eg902");
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), kNobody, kNobody), 0);
    ASSERT_TRUE(setMode(lock, 0));

    QProcess copy;
    copy.setChildProcessModifier([] {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
    });
    copy.start(QStringLiteral(SINGLE_INSTANCE_PROBE), {socket, QStringLiteral("0"), lock});
    ASSERT_TRUE(copy.waitForFinished(15000));
    EXPECT_EQ(copy.readAllStandardOutput().trimmed(), QByteArray("running 0"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, kNobody);
}
