#include "platform/gui/SingleInstance.h"

#include "platform/core/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// The longest path a local socket may have (sockaddr_un's sun_path, with
// its closing zero).
constexpr int kMaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 1;

bool isAbsoluteFolder(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}
} // namespace

SingleInstance::Inputs SingleInstance::Inputs::current()
{
    Inputs in;
    in.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    in.cacheHome = cacheFolder();
    in.configHome = preferencesFolder();
    in.uid = ::getuid();
    return in;
}

bool SingleInstance::isPrivateFolder(const QString &folder, uint uid)
{
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == uid && (st.st_mode & 077) == 0;
}

SingleInstance::Place SingleInstance::placeFor(const QString &editionCode, const Inputs &in)
{
    const QString name = QStringLiteral("dictionary-%1-%2").arg(editionCode).arg(in.uid);
    Place place;
    if (isAbsoluteFolder(in.configHome))
        place.lockFile = QDir(in.configHome).filePath(name + QStringLiteral(".lock"));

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

SingleInstance::~SingleInstance() = default;

bool SingleInstance::peerIsThisUser(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == ::getuid();
}

SingleInstance::Role SingleInstance::start(const QString &message, int timeoutMs)
{
    if (!name_.isEmpty()) {
        // Launches that start together take turns: the first to hold the
        // lock listens, every later one finds it answering.
        QLockFile lock(name_ + QStringLiteral(".lock"));
        const bool locked = lock.tryLock(5000);
        if (sendToRunning(message, timeoutMs))
            return Role::HandedOver;
        // Without the turn, a socket file may be that of a live instance
        // that is being set up: it is then left alone.
        if (listenAt(locked))
            return Role::Running;
        problem_ = QStringLiteral("the socket %1 could not be made (%2)").arg(name_, server_->errorString());
    }
    return holdLock();
}

SingleInstance::Role SingleInstance::holdLock()
{
    // No socket: the lock, held until the program ends, keeps a second
    // copy out. A lock whose holder has died is taken over.
    if (lockPath_.isEmpty())
        return Role::Alone;
    QDir().mkpath(QFileInfo(lockPath_).path());
    runLock_ = std::make_unique<QLockFile>(lockPath_);
    runLock_->setStaleLockTime(0);
    if (runLock_->tryLock(0))
        return Role::Running;
    const QLockFile::LockError error = runLock_->error();
    runLock_.reset();
    if (error == QLockFile::LockFailedError)
        return Role::Refused;
    problem_ += QStringLiteral("; the lock file %1 could not be made either").arg(lockPath_);
    return Role::Alone;
}

bool SingleInstance::sendToRunning(const QString &message, int timeoutMs) const
{
    if (name_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Only an instance of this user gets the message.
    if (!peerIsThisUser(socket.socketDescriptor())) {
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
        // Only this user may talk to the running instance.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    }
    if (server_->isListening())
        return true;
    if (server_->listen(name_))
        return true;
    if (!removeStale)
        return false;
    // A socket file left by an instance that crashed: nobody answered on
    // it, so it can go.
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
