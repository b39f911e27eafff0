#include "platform/gui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace platform {

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), name_(serverName)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString &editionCode)
{
    return QStringLiteral("dictionary-%1-%2").arg(editionCode).arg(::getuid());
}

bool SingleInstance::sendToRunning(const QString &message, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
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
    if (server_)
        return server_->isListening();
    server_ = new QLocalServer(this);
    // Only this user may talk to the running instance.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A socket file left by an instance that crashed: nobody answered
        // on it, so it can go.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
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
    });
    return true;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

} // namespace platform
