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

// Hands the message to the copy listening at the socket when it runs as
// this user; true when it took the message.
bool sendTo(const QString &serverName, const QString &message, int timeoutMs)
{
    if (!isAbsoluteFolder(serverName))
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Only a copy of this user gets the message.
    if (!SingleInstance::peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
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
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == ::getuid();
}

SingleInstance::Role SingleInstance::start(const QString &message, int waitMs)
{
    if (!lockPath_.isEmpty()) {
        switch (takeRunLock()) {
        case Lock::Taken:
            return becomeRunning();
        case Lock::HeldByAnother:
            return handOver(message, waitMs);
        case Lock::Failed:
            addProblem(QStringLiteral("the lock file %1 could not be made (%2)")
                           .arg(lockPath_, QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
    }
    return takeTurnAtTheSocket(message);
}

SingleInstance::Lock SingleInstance::takeRunLock()
{
    if (!makePrivateFolder(QFileInfo(lockPath_).path()))
        return Lock::Failed;
    const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Lock::Failed;
    // The lock goes with the process, however it ends: a copy that crashed
    // holds nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Lock::HeldByAnother : Lock::Failed;
    }
    // What an earlier copy recorded goes: nothing is recorded until this
    // copy knows where it can be reached.
    if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return Lock::Failed;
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
        if (socket && sendTo(*socket, message, kConnectMs))
            return Role::HandedOver;
        // The running copy is starting, or has just ended: then this launch
        // runs.
        switch (takeRunLock()) {
        case Lock::Taken:
            return becomeRunning();
        case Lock::Failed:
            addProblem(QStringLiteral("the lock file %1 could not be read").arg(lockPath_));
            return Role::Refused;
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
    return !name_.isEmpty() && sendTo(name_, message, timeoutMs);
}

bool SingleInstance::listen()
{
    return listenAt(true);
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

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

} // namespace platform
