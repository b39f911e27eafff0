#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace platform {

// The bytes of a GET request: the request line, Host and User-Agent, each
// ended by CR LF, then an empty line. No other header is sent.
QByteArray httpGetRequest(const QString &path, const QString &host, const QString &userAgent);

// One HTTP/1.1 exchange over a TCP socket, driven by the event loop of the
// thread that owns it: connect, write the request, collect the reply (at
// most kReplyCap bytes) until its Content-Length is complete, or, with
// Framing::Any, until it is complete by whatever framing it uses.
//
// Every start() that returns true ends in exactly one outcome, replied() or
// failed(), unless abort() comes first. Before an outcome is reported the
// deadline is stopped and the socket is let go, so nothing of the exchange
// can arrive afterwards, not even while the outcome's handler runs a nested
// event loop. The handler may start the next exchange or delete this object.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDeadlineMs = 45000;

    enum class Framing {
        ContentLength, // a reply without a usable Content-Length fails
        Any            // Content-Length, chunks or the close of the connection
                       // (frameAnyReply); receiving() reports the body as it
                       // arrives
    };

    explicit HttpExchange(QObject *parent = nullptr);
    ~HttpExchange() override;

    // The time the whole exchange may take, from start() to its outcome;
    // used by the next start().
    void setDeadlineMs(int ms) { deadlineMs_ = ms; }
    int deadlineMs() const { return deadlineMs_; }
    // How the exchange reads its reply (Framing::ContentLength unless set);
    // set it before start().
    void setFraming(Framing framing) { framing_ = framing; }

    // Connects to host:port and sends the request once connected; returns at
    // once. False, and nothing starts, while an exchange is under way.
    bool start(const QString &host, quint16 port, const QByteArray &request);

    bool isRunning() const { return socket_ != nullptr; }

    // Whether the current or last exchange reached the server. Readable in
    // the outcome's handler: failures before a connection mean the server
    // could not be reached at all.
    bool hasConnected() const { return connected_; }

    // Ends the exchange under way, if any; no outcome follows.
    void abort();

signals:
    // Framing::Any: the body that has arrived so far (within kReplyCap),
    // each time bytes arrive, before any outcome. The handler may abort()
    // the exchange or delete this object; then no outcome follows.
    void receiving(const QByteArray &body);
    // The reply was complete; body holds exactly Content-Length bytes (with
    // Framing::Any: the whole body).
    void replied(const QByteArray &body);
    // The exchange failed with a code of platform::netcode: kNoReply or a
    // socket failure (never kRemoteClosed); with Framing::Any also
    // kClosedEarly, kTooLarge or kUnreadable.
    void failed(int code);

private:
    void connectNow(quint64 serial, const QString &host, quint16 port);
    void sendRequest();
    void readIncoming();
    void takeIncoming();
    void judgeAnyFraming(bool closed);
    void socketFailed();
    void release();
    void succeed(const QByteArray &body);
    void fail(int code);

    QTcpSocket *socket_ = nullptr;
    QTimer deadline_;
    QByteArray request_;
    QByteArray buffer_;
    quint64 serial_ = 0;
    int deadlineMs_ = kDefaultDeadlineMs;
    Framing framing_ = Framing::ContentLength;
    bool connected_ = false;
};

} // namespace platform
