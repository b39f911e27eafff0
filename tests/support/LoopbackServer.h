#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

// An HTTP server on 127.0.0.1 for the network tests. It records each
// request and, once the request's empty line has arrived, answers with the
// chunks it was given, each after its own delay, so that the client reads
// them one by one.
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    struct Chunk {
        QByteArray bytes;
        int delayMs = 0; // wait before this chunk
    };

    LoopbackServer();

    quint16 port() const { return server_.serverPort(); }

    // The answer to every request; closeAfter closes the connection after
    // the last chunk. No chunks: the server never answers.
    void setReply(QList<Chunk> chunks, bool closeAfter = false);
    // Sends head, then one byte every intervalMs for as long as the client
    // stays.
    void setDripFeed(QByteArray head, int intervalMs);

    QByteArray lastRequest() const { return lastRequest_; }
    int requests() const { return requests_; }
    // Connections that have ended, closed by either side.
    int disconnections() const { return disconnections_; }

    // A reply of status 200 whose Content-Length is the body's length.
    static QByteArray okReply(const QByteArray &body);
    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

private:
    void accept();
    void answer(QTcpSocket *socket);
    void sendChunk(QTcpSocket *socket, int index);
    void drip(QTcpSocket *socket);

    QTcpServer server_;
    QList<Chunk> chunks_;
    QByteArray dripHead_;
    int dripIntervalMs_ = 0;
    bool closeAfter_ = false;
    QByteArray lastRequest_;
    int requests_ = 0;
    int disconnections_ = 0;
};

} // namespace testsupport
