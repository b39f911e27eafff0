/*
 * Accepts connections on localhost and buffers each one's bytes until a blank line ends the
 * request headers. It then records the request and answers, either with the configured chunks,
 * each sent from a single-shot timer after its delay, or with a head followed by one byte per
 * interval until the client leaves. The settings are read when a request is answered, so changing
 * them affects later answers. Each socket is deleted once it disconnects.
 */
#include "support/LoopbackServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

LoopbackServer::LoopbackServer()
{
    // The system picks a free port, which port() reports.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::accept);
}

void LoopbackServer::setReply(QList<Chunk> chunks, bool closeAfter)
{
    chunks_ = std::move(chunks);
    closeAfter_ = closeAfter;
    dripIntervalMs_ = 0;
}

void LoopbackServer::setDripFeed(QByteArray head, int intervalMs)
{
    chunks_.clear();
    dripHead_ = std::move(head);
    dripIntervalMs_ = intervalMs;
}

QByteArray LoopbackServer::okReply(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

quint16 LoopbackServer::closedPort()
{
    // Listens on a port the system picks, then closes it, so at that moment nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::accept()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        // A buffer for each connection, freed with its socket.
        auto *received = new QByteArray;
        connect(socket, &QObject::destroyed, this, [received] { delete received; });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++disconnections_;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            // A body is not waited for: the answer goes out as soon as the headers end.
            if (!received->contains("\r\n\r\n"))
                return;
            lastRequest_ = *received;
            ++requests_;
            // Cleared so that a further request on the same connection is counted and answered on
            // its own.
            received->clear();
            answer(socket);
        });
    }
}

void LoopbackServer::answer(QTcpSocket *socket)
{
    // setReply zeroes the interval and setDripFeed clears the chunks, so whichever was called last
    // decides.
    if (dripIntervalMs_ > 0) {
        socket->write(dripHead_);
        drip(socket);
        return;
    }
    sendChunk(socket, 0);
}

void LoopbackServer::sendChunk(QTcpSocket *socket, int index)
{
    if (index >= chunks_.size()) {
        // With no chunks the connection is neither answered nor closed.
        if (closeAfter_ && !chunks_.isEmpty())
            socket->disconnectFromHost();
        return;
    }
    // The guard turns a timer that fires after the socket was deleted into a no-op.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(chunks_.at(index).delayMs, this, [this, guard, index] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write(chunks_.at(index).bytes);
        guard->flush();
        // The next chunk's delay counts from this write, so the delays add up, e.g. 100 and 200 ms
        // send at 100 and 300 ms.
        sendChunk(guard, index + 1);
    });
}

void LoopbackServer::drip(QTcpSocket *socket)
{
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(dripIntervalMs_, this, [this, guard] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write("x");
        guard->flush();
        drip(guard);
    });
}

} // namespace testsupport
