#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace platform {

// One running instance per user and edition. A second launch hands a
// message (such as "reopen") to the running instance over a local socket
// and exits; the running instance reports it through messageReceived.
//
// The socket lies in a folder that only the user can enter (see
// serverNameFor), and each side talks only to a peer of the user's own
// uid. Launches that start together take turns through a lock file beside
// the socket, so exactly one of them becomes the running instance.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What start() made of this launch.
    enum class Role {
        HandedOver, // a running instance took the message: this launch ends
        Running,    // this is the running instance now
        Alone,      // neither: the program runs without the hand-over
    };

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for this user and edition:
    // "$XDG_RUNTIME_DIR/dictionary-<edition>-<uid>" when that folder is the
    // user's own and closed to others, else the same name in the folder
    // "/tmp/dictionary-<uid>", made with mode 0700 and checked likewise.
    // Empty when neither folder is safe (start() then gives Alone).
    static QString serverNameFor(const QString &editionCode);
    // Whether the folder is a folder (not a link) of this user that no one
    // else may enter.
    static bool isPrivateFolder(const QString &folder);
    // Whether the peer of a connected local socket runs as this user.
    static bool peerIsThisUser(qintptr socketDescriptor);

    // Hands the message to a running instance, or becomes the running
    // instance when there is none; see Role.
    Role start(const QString &message, int timeoutMs = 1000);

    // Hands the message to a running instance of this user; true when one
    // took it.
    bool sendToRunning(const QString &message, int timeoutMs = 1000) const;
    // Starts listening as the running instance; false when that failed.
    // A socket file at the name that no one answers on is removed first;
    // start() does this under the lock.
    bool listen();
    bool isListening() const;

signals:
    void messageReceived(const QString &message);

private:
    bool listenAt(bool removeStale);
    void takeConnections();

    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace platform
