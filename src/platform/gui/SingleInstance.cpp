#include "platform/gui/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), name_(serverName)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isPrivateFolder(const QString &folder)
{
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::serverNameFor(const QString &editionCode)
{
    const QString name = QStringLiteral("/dictionary-%1-%2").arg(editionCode).arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && isPrivateFolder(runtime))
        return runtime + name;
    // A folder of our own in /tmp; one that someone else made first is
    // not used.
    const QString own = QStringLiteral("/tmp/dictionary-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own + name : QString();
}

bool SingleInstance::peerIsThisUser(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == ::getuid();
}

SingleInstance::Role SingleInstance::start(const QString &message, int timeoutMs)
{
    if (name_.isEmpty())
        return Role::Alone;
    // Launches that start together take turns: the first to hold the lock
    // listens, every later one finds it answering.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    const bool locked = lock.tryLock(5000);
    if (sendToRunning(message, timeoutMs))
        return Role::HandedOver;
    // Without the turn, a socket file may be that of a live instance that
    // is being set up: it is then left alone.
    return listenAt(locked) ? Role::Running : Role::Alone;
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
