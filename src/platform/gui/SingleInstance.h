#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// One running instance per user and edition. A second launch hands a
// message (such as "reopen") to the running instance over a local socket
// and exits; the running instance reports it through messageReceived.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name for this user and edition, e.g. "dictionary-eg902-1000".
    static QString serverNameFor(const QString &editionCode);

    // Hands the message to a running instance; true when one took it.
    bool sendToRunning(const QString &message, int timeoutMs = 1000) const;
    // Starts listening as the running instance; false when that failed
    // (the program then runs without the reopen hand-over).
    bool listen();
    bool isListening() const;

signals:
    void messageReceived(const QString &message);

private:
    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace platform
