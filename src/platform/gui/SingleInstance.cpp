#include "platform/gui/SingleInstance.h"

#include "platform/core/DataDirectory.h"
#include "platform/core/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// The longest path a local socket may have (sockaddr_un's sun_path, with
// its closing zero).
constexpr int kMaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 1;
// How long one try to reach the running copy may take.
constexpr int kConnectMs = 1000;

bool isAbsoluteFolder(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

// Whether the process is stopped (SIGSTOP, Ctrl+Z, a debugger): it takes
// connections, but reads nothing until it goes on.
bool isStopped(pid_t pid)
{
    const std::optional<QByteArray> stat =
        regularFileContents(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    if (!stat)
        return false;
    // "pid (name) S ...": the state follows the name, which may hold anything.
    const qsizetype end = stat->lastIndexOf(')');
    if (end < 0 || end + 2 >= stat->size())
        return false;
    const char state = stat->at(end + 2);
    return state == 'T' || state == 't';
}

// The credentials of the process at the other end of a local socket.
std::optional<ucred> peerOf(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return std::nullopt;
    return peer;
}

enum class Delivery { Taken, NoOne, Stopped };

// Hands the message to the copy listening at the socket when it runs as
// this user and is not stopped.
Delivery sendTo(const QString &serverName, const QString &message, int timeoutMs)
{
    if (!isAbsoluteFolder(serverName))
        return Delivery::NoOne;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return Delivery::NoOne;
    // Only a copy of this user gets the message.
    const std::optional<ucred> peer = peerOf(socket.socketDescriptor());
    if (!peer || peer->uid != ::getuid()) {
        socket.abort();
        return Delivery::NoOne;
    }
    // A stopped copy would take the message into its socket and never
    // show its window.
    if (isStopped(peer->pid)) {
        socket.abort();
        return Delivery::Stopped;
    }
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return Delivery::NoOne;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return Delivery::Taken;
}

// Whether someone listens at the socket.
bool answers(const QString &serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}
} // namespace

SingleInstance::Inputs SingleInstance::Inputs::current()
{
    Inputs in;
    in.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    in.cacheHome = cacheFolder();
    in.uid = ::getuid();
    return in;
}

bool SingleInstance::isPrivateFolder(const QString &folder, uint uid)
{
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == uid && (st.st_mode & 077) == 0;
}

SingleInstance::Place SingleInstance::placeFor(const QString &editionCode, const QString &preferencesFolder,
                                               const Inputs &in)
{
    const QString name = QStringLiteral("dictionary-%1-%2").arg(editionCode).arg(in.uid);
    Place place;
    if (isAbsoluteFolder(preferencesFolder))
        place.lockFile = QDir(preferencesFolder).filePath(QStringLiteral("dictionary.lock"));

    QString folder;
    if (isAbsoluteFolder(in.runtimeDir) && isPrivateFolder(in.runtimeDir, in.uid)) {
        folder = in.runtimeDir;
    } else if (isAbsoluteFolder(in.cacheHome)) {
        // The runtime folder is missing or open to others: a folder of our
        // own under the cache folder, which lies in the user's home. One
        // that is a link, another user's or open to others is not used.
        if (!QFileInfo::exists(in.cacheHome) && QDir().mkpath(in.cacheHome))
            ::chmod(QFile::encodeName(in.cacheHome).constData(), 0700);
        const QString own = QDir(in.cacheHome).filePath(QStringLiteral("dictionary"));
        ::mkdir(QFile::encodeName(own).constData(), 0700);
        if (isPrivateFolder(own, in.uid))
            folder = own;
        else
            place.problem = QStringLiteral("the folder %1 is not a private folder of this user").arg(own);
    } else {
        place.problem = QStringLiteral("neither XDG_RUNTIME_DIR nor a cache folder names a private folder");
    }
    if (!folder.isEmpty()) {
        const QString socket = QDir(folder).filePath(name);
        if (QFile::encodeName(socket).size() <= kMaxSocketPath)
            place.serverName = socket;
        else
            place.problem = QStringLiteral("the socket's path %1 is too long").arg(socket);
    }
    return place;
}

SingleInstance::SingleInstance(const Place &place, QObject *parent)
    : QObject(parent), name_(place.serverName), lockPath_(place.lockFile), problem_(place.problem)
{
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent) : QObject(parent), name_(serverName)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first, so that the next running copy finds its name
    // free; what this copy recorded goes with the lock.
    delete server_;
    server_ = nullptr;
    if (runLock_ >= 0) {
        // Should the record stay, a later launch finds no one at its socket
        // all the same.
        [[maybe_unused]] const int cleared = ::ftruncate(runLock_, 0);
        ::close(runLock_);
    }
}

bool SingleInstance::peerIsThisUser(qintptr socketDescriptor)
{
    const std::optional<ucred> peer = peerOf(socketDescriptor);
    return peer && peer->uid == ::getuid();
}

SingleInstance::Role SingleInstance::start(const QString &message, int waitMs)
{
    if (lockPath_.isEmpty())
        return takeTurnAtTheSocket(message);
    switch (takeRunLock()) {
    case Lock::Taken:
        return becomeRunning();
    case Lock::HeldByAnother:
        return handOver(message, waitMs);
    case Lock::Blocked:
        break;
    }
    return Role::Blocked;
}

namespace {
// Whether the open file may serve as the lock: a regular file of this
// user's with no other name (a hard link would make the lock write into
// another file).
bool isOwnLockFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens an existing lock file: never follows a link, never blocks on a
// FIFO, never takes a terminal.
int openExisting(const QByteArray &path)
{
    return ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

// What replaceRunLock returns when a launch without the turn made the
// lock file while the old one was removed: the new one is opened again.
constexpr int kMadeMeanwhile = -2;

int createNew(const QByteArray &path)
{
    return ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}
} // namespace

int SingleInstance::openRunLock()
{
    const QString folderPath = QFileInfo(lockPath_).path();
    if (!makePrivateFolder(folderPath)) {
        addProblem(QStringLiteral("the folder %1 of the lock file could not be made").arg(folderPath));
        return -1;
    }
    const QByteArray path = QFile::encodeName(lockPath_);
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = openExisting(path);
        if (fd < 0 && errno == ENOENT) {
            fd = createNew(path);
            if (fd < 0 && errno == EEXIST)
                continue; // another launch made it meanwhile
            if (fd < 0) {
                addProblem(QStringLiteral("the lock file %1 could not be made (%2)").arg(lockPath_, errorText(errno)));
                return -1;
            }
        }
        if (fd >= 0 && isOwnLockFile(fd))
            return fd;
        if (fd >= 0)
            ::close(fd);
        // Something else stands in the lock's place: it is replaced, one
        // launch at a time, in the private folder.
        const int folder = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || !isPrivateFolder(folderPath, ::geteuid())) {
            if (folder >= 0)
                ::close(folder);
            addProblem(QStringLiteral("the lock file %1 is not a file of this user's alone, and its folder is not"
                                      " private").arg(lockPath_));
            return -1;
        }
        fd = replaceRunLock(folder);
        ::close(folder);
        if (fd != kMadeMeanwhile)
            return fd;
    }
    addProblem(QStringLiteral("the lock file %1 kept changing").arg(lockPath_));
    return -1;
}

int SingleInstance::replaceRunLock(int folder)
{
    // Launches that replace the lock take turns by the folder's own lock.
    QElapsedTimer waited;
    waited.start();
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || waited.elapsed() > 2000) {
            addProblem(QStringLiteral("the folder of the lock file %1 could not be locked").arg(lockPath_));
            return -1;
        }
        QThread::msleep(10);
    }
    const QByteArray path = QFile::encodeName(lockPath_);
    // Another launch may have put a good lock in place meanwhile.
    int fd = openExisting(path);
    if (fd >= 0 && isOwnLockFile(fd))
        return fd; // the folder's lock goes with its descriptor
    if (fd >= 0)
        ::close(fd);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0) {
        // The link, FIFO, folder or other name goes; what it named stays as
        // it was. A folder goes only when empty.
        const bool gone = S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) == 0 : ::unlink(path.constData()) == 0;
        if (!gone) {
            addProblem(QStringLiteral("the lock file %1 is not a regular file of this user's and cannot be"
                                      " replaced (%2)").arg(lockPath_, errorText(errno)));
            return -1;
        }
    }
    fd = createNew(path);
    if (fd < 0 && errno == EEXIST)
        return kMadeMeanwhile;
    if (fd < 0) {
        addProblem(QStringLiteral("the lock file %1 could not be made (%2)").arg(lockPath_, errorText(errno)));
        return -1;
    }
    if (isOwnLockFile(fd))
        return fd;
    ::close(fd);
    addProblem(QStringLiteral("the lock file %1 could not be made a file of this user's alone").arg(lockPath_));
    return -1;
}

SingleInstance::Lock SingleInstance::takeRunLock()
{
    const int fd = openRunLock();
    if (fd < 0)
        return Lock::Blocked;
    // The lock goes with the process, however it ends: a copy that crashed
    // holds nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Lock::HeldByAnother;
        addProblem(QStringLiteral("the lock file %1 could not be locked (%2)").arg(lockPath_, errorText(error)));
        return Lock::Blocked;
    }
    // What an earlier copy recorded goes: nothing is recorded until this
    // copy knows where it can be reached.
    if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        addProblem(QStringLiteral("the lock file %1 could not be written (%2)").arg(lockPath_, errorText(error)));
        return Lock::Blocked;
    }
    runLock_ = fd;
    return Lock::Taken;
}

SingleInstance::Role SingleInstance::becomeRunning()
{
    QString reachable;
    if (!name_.isEmpty()) {
        if (listenAt(true))
            reachable = name_;
        else
            addProblem(QStringLiteral("the socket %1 could not be made (%2)").arg(name_, server_->errorString()));
    }
    // Where the later launches reach this copy; a line end alone says that
    // they cannot.
    const QByteArray record = QFile::encodeName(reachable) + '\n';
    if (::pwrite(runLock_, record.constData(), size_t(record.size()), 0) != record.size())
        addProblem(QStringLiteral("the lock file %1 could not be written").arg(lockPath_));
    return Role::Running;
}

SingleInstance::Role SingleInstance::handOver(const QString &message, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const std::optional<QString> socket = recordedSocket();
        if (socket && socket->isEmpty()) {
            addProblem(QStringLiteral("the running copy has no socket"));
            return Role::Refused;
        }
        if (socket) {
            switch (sendTo(*socket, message, kConnectMs)) {
            case Delivery::Taken:
                return Role::HandedOver;
            case Delivery::Stopped:
                addProblem(QStringLiteral("the running copy does not answer at %1: it is stopped").arg(*socket));
                return Role::Unanswered;
            case Delivery::NoOne:
                break;
            }
        }
        // The running copy is starting, or has just ended: then this launch
        // runs.
        switch (takeRunLock()) {
        case Lock::Taken:
            return becomeRunning();
        case Lock::Blocked:
            return Role::Blocked;
        case Lock::HeldByAnother:
            break;
        }
        if (waited.elapsed() >= waitMs) {
            addProblem(socket ? QStringLiteral("the running copy does not answer at %1").arg(*socket)
                              : QStringLiteral("the running copy has not said where it can be reached"));
            return Role::Refused;
        }
        QThread::msleep(20);
    }
}

std::optional<QString> SingleInstance::recordedSocket() const
{
    const std::optional<QByteArray> record = regularFileContents(lockPath_, 4096);
    if (!record || !record->endsWith('\n'))
        return std::nullopt;
    return QFile::decodeName(record->chopped(1));
}

SingleInstance::Role SingleInstance::takeTurnAtTheSocket(const QString &message)
{
    if (name_.isEmpty())
        return Role::Alone;
    // Launches that start together take turns: the first to hold the
    // lock listens, every later one finds it answering.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    const bool locked = lock.tryLock(5000);
    if (sendToRunning(message))
        return Role::HandedOver;
    // Without the turn, a socket file may be that of a live copy that is
    // being set up: it is then left alone.
    if (listenAt(locked))
        return Role::Running;
    addProblem(QStringLiteral("the socket %1 could not be made (%2)").arg(name_, server_->errorString()));
    return Role::Alone;
}

void SingleInstance::addProblem(const QString &problem)
{
    problem_ = problem_.isEmpty() ? problem : problem_ + QStringLiteral("; ") + problem;
}

bool SingleInstance::sendToRunning(const QString &message, int timeoutMs) const
{
    return !name_.isEmpty() && sendTo(name_, message, timeoutMs) == Delivery::Taken;
}

bool SingleInstance::listenAt(bool removeStale)
{
    if (name_.isEmpty())
        return false;
    if (!server_) {
        server_ = new QLocalServer(this);
        // Only this user may talk to the running copy.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    }
    if (server_->isListening())
        return true;
    if (server_->listen(name_))
        return true;
    // A socket file left by a copy that crashed: nobody answers on it, so
    // it can go. One that answers is another copy's (of other preferences).
    if (!removeStale || answers(name_))
        return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::takeConnections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        // Another user's program gets no hearing.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto drain = [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(256).trimmed();
                if (!line.isEmpty())
                    emit messageReceived(QString::fromUtf8(line));
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        connect(socket, &QLocalSocket::disconnected, this, [socket, drain] {
            drain();
            socket->deleteLater();
        });
        drain();
    }
}

} // namespace platform
