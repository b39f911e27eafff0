#include "platform/gui/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cstring>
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
    ASSERT_TRUE(running.listen());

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

TEST(SingleInstance, NameIsPerUserAndPerEdition)
{
    const QString eg = platform::SingleInstance::serverNameFor(QStringLiteral("eg902"));
    const QString je = platform::SingleInstance::serverNameFor(QStringLiteral("je902"));
    EXPECT_NE(eg, je);
    EXPECT_TRUE(eg.contains(QStringLiteral("eg902")));
    EXPECT_TRUE(eg.endsWith(QLatin1Char('-') + QString::number(::getuid())));
}

namespace {
// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
} // namespace

// The socket was /tmp/dictionary-<edition>-<uid>: a name any local user
// could take first, stopping the program from starting.
TEST(SingleInstance, TheSocketLiesInAFolderOnlyTheUserCanEnter)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(setMode(runtime.path(), 0700));
    {
        ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString name = platform::SingleInstance::serverNameFor(QStringLiteral("eg902"));
        EXPECT_EQ(name, runtime.path() + QStringLiteral("/dictionary-eg902-") + QString::number(::getuid()));
    }
    // A runtime folder that others may enter, or none: a folder of our own.
    const QString own = QStringLiteral("/tmp/dictionary-") + QString::number(::getuid());
    ASSERT_TRUE(setMode(runtime.path(), 0755));
    for (const QByteArray &value : {QFile::encodeName(runtime.path()), QByteArray()}) {
        ScopedEnv env("XDG_RUNTIME_DIR", value);
        const QString name = platform::SingleInstance::serverNameFor(QStringLiteral("eg902"));
        EXPECT_EQ(name, own + QStringLiteral("/dictionary-eg902-") + QString::number(::getuid()));
        EXPECT_TRUE(platform::SingleInstance::isPrivateFolder(own));
    }
}

TEST(SingleInstance, APrivateFolderIsTheUsersOwnAndClosedToOthers)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(setMode(folder, 0700));
    EXPECT_TRUE(platform::SingleInstance::isPrivateFolder(folder));
    for (const mode_t open : {0750, 0705, 0777}) {
        ASSERT_TRUE(setMode(folder, open));
        EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(folder)) << std::oct << open;
    }
    ASSERT_TRUE(setMode(folder, 0700));
    ASSERT_TRUE(QFile::link(folder, dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(dir.filePath(QStringLiteral("none"))));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        EXPECT_FALSE(platform::SingleInstance::isPrivateFolder(folder));
    }
}

// Three launches at once gave two running instances in 1 of 12 trials: the
// loser of listen removed the winner's live socket.
TEST(SingleInstance, LaunchesAtOnceMakeExactlyOneRunningInstance)
{
    QTemporaryDir dir;
    constexpr int kLaunches = 5;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const QString name = dir.filePath(QStringLiteral("dictionary-round-%1").arg(round));
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < kLaunches; ++i) {
            launches.push_back(std::make_unique<QProcess>());
            launches.back()->start(QStringLiteral(SINGLE_INSTANCE_PROBE),
                                   {name, QString::number(kLaunches - 1)});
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
