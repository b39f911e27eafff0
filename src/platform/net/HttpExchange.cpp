#include "platform/net/HttpExchange.h"

#include "platform/net/ReplyFraming.h"
#include "platform/net/SocketErrorCodes.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace platform {

QByteArray httpGetRequest(const QString &path, const QString &host, const QString &userAgent)
{
    QByteArray request;
    request += "GET /" + path.toUtf8() + " HTTP/1.1\r\n";
    request += "Host: " + host.toUtf8() + "\r\n";
    request += "User-Agent: " + userAgent.toUtf8() + "\r\n";
    request += "\r\n";
    return request;
}

HttpExchange::HttpExchange(QObject *parent) : QObject(parent)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { fail(netcode::kNoReply); });
}

HttpExchange::~HttpExchange()
{
    release();
}

bool HttpExchange::start(const QString &host, quint16 port, const QByteArray &request)
{
    if (socket_)
        return false;
    request_ = request;
    buffer_.clear();
    connected_ = false;
    socket_ = new QTcpSocket(this);
    // The socket's own buffer stops taking data one byte past the cap, so a
    // server cannot make the program hold more than that.
    socket_->setReadBufferSize(kReplyCap + 1);
    connect(socket_, &QTcpSocket::connected, this, &HttpExchange::sendRequest);
    connect(socket_, &QTcpSocket::readyRead, this, &HttpExchange::takeIncoming);
    connect(socket_, &QTcpSocket::errorOccurred, this, &HttpExchange::socketFailed);
    deadline_.start(deadlineMs_);
    // Connecting from the event loop makes even a failure that the socket
    // finds at once arrive after start() has returned.
    const quint64 serial = ++serial_;
    QTimer::singleShot(0, this, [this, serial, host, port] { connectNow(serial, host, port); });
    return true;
}

void HttpExchange::connectNow(quint64 serial, const QString &host, quint16 port)
{
    if (serial == serial_ && socket_)
        socket_->connectToHost(host, port);
}

void HttpExchange::abort()
{
    release();
}

void HttpExchange::sendRequest()
{
    connected_ = true;
    socket_->write(request_);
}

void HttpExchange::readIncoming()
{
    const qsizetype room = kReplyCap + 1 - buffer_.size();
    if (room > 0)
        buffer_ += socket_->read(room);
}

void HttpExchange::takeIncoming()
{
    readIncoming();
    if (framing_ == Framing::Any) {
        judgeAnyFraming(false);
        return;
    }
    const ReplyFrame frame = frameReply(buffer_);
    if (frame.status == ReplyFrame::Complete)
        succeed(frame.body);
    else if (frame.status == ReplyFrame::Invalid)
        fail(netcode::kNoReply);
}

// Reports the body so far, then the outcome once there is one: a reply
// beyond the cap is judged on its first kReplyCap bytes and fails unless
// they hold the whole reply.
void HttpExchange::judgeAnyFraming(bool closed)
{
    const bool tooLarge = buffer_.size() > kReplyCap;
    const ReplyFrame frame = frameAnyReply(QByteArrayView(buffer_).first(std::min(buffer_.size(), kReplyCap)),
                                           closed && !tooLarge);
    const QPointer<HttpExchange> alive(this);
    const quint64 serial = serial_;
    emit receiving(frame.body);
    if (!alive || serial != serial_)
        return;
    if (frame.status == ReplyFrame::Complete)
        succeed(frame.body);
    else if (frame.status == ReplyFrame::Invalid)
        fail(netcode::kUnreadable);
    else if (tooLarge)
        fail(netcode::kTooLarge);
    else if (closed)
        fail(netcode::kClosedEarly);
}

void HttpExchange::socketFailed()
{
    const QAbstractSocket::SocketError error = socket_->error();
    if (error != QAbstractSocket::RemoteHostClosedError) {
        fail(netcode::fromSocketError(error));
        return;
    }
    // The server closed the connection: what it sent is all there will be.
    if (framing_ == Framing::Any) {
        readIncoming();
        judgeAnyFraming(true);
        return;
    }
    if (socket_->bytesAvailable() > 0)
        takeIncoming();
    if (socket_)
        fail(netcode::kNoReply);
}

// Stops the deadline and lets the socket go with all its signals. The
// socket may be inside one of its own signals now, so it is deleted from
// the event loop; it stops being a child, so that deleting this object
// from an outcome's handler does not delete it at once.
void HttpExchange::release()
{
    deadline_.stop();
    ++serial_;
    if (!socket_)
        return;
    QTcpSocket *socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->setParent(nullptr);
    socket->deleteLater();
    buffer_.clear();
}

void HttpExchange::succeed(const QByteArray &body)
{
    release();
    emit replied(body);
}

void HttpExchange::fail(int code)
{
    release();
    emit failed(code);
}

} // namespace platform
