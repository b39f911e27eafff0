#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

// One running instance per user and edition. A second launch hands a
// message (such as "reopen") to the running instance over a local socket
// and exits; the running instance reports it through messageReceived.
//
// The socket lies in a folder that only the user can enter (see placeFor),
// and each side talks only to a peer of the user's own uid. Launches that
// start together take turns through a lock file beside the socket, so
// exactly one of them becomes the running instance. Where no such folder
// exists (or the socket cannot be made there), a lock file in the user's
// configuration folder, held for the whole run, stands in: a second copy
// is then refused, though it cannot ask the running one to show itself.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What start() made of this launch.
    enum class Role {
        HandedOver, // a running instance took the message: this launch ends
        Running,    // this is the running instance now
        Refused,    // another copy runs and holds the lock: this launch ends
        Alone,      // neither socket nor lock could be had: the program runs unguarded
    };

    // What the guard's place is chosen from.
    struct Inputs {
        QString runtimeDir;  // $XDG_RUNTIME_DIR
        QString cacheHome;   // $XDG_CACHE_HOME, else ~/.cache
        QString configHome;  // $XDG_CONFIG_HOME, else ~/.config
        uint uid = 0;        // the user's
        // From the environment, for this process's user.
        static Inputs current();
    };

    // Where the guard of one user and edition lives.
    struct Place {
        QString serverName; // the socket; empty when no private folder was found
        QString lockFile;   // the run-long lock that stands in for a missing socket
        QString problem;    // why the socket has no place; empty when it has one
    };

    // The socket is "dictionary-<edition>-<uid>" in $XDG_RUNTIME_DIR when
    // that folder is absolute, the user's own and closed to others; else
    // in "dictionary" under the user's cache folder, made with mode 0700
    // and checked likewise (never a link, never another user's). The lock
    // file is "dictionary-<edition>-<uid>.lock" in the configuration folder.
    static Place placeFor(const QString &editionCode, const Inputs &inputs = Inputs::current());
    // Whether the folder is a folder (not a link) of the user that no one
    // else may enter.
    static bool isPrivateFolder(const QString &folder, uint uid);
    // Whether the peer of a connected local socket runs as this user.
    static bool peerIsThisUser(qintptr socketDescriptor);

    explicit SingleInstance(const Place &place, QObject *parent = nullptr);
    // A guard by the socket alone, without the lock file.
    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the message to a running instance, or becomes the running
    // instance when there is none; see Role. Without a socket, or when it
    // cannot be listened on, the lock file decides.
    Role start(const QString &message, int timeoutMs = 1000);
    // Why the guard is not whole (no socket, no lock): for the user, empty
    // when all is well.
    const QString &problem() const { return problem_; }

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
    Role holdLock();
    void takeConnections();

    QString name_;
    QString lockPath_;
    QString problem_;
    QLocalServer *server_ = nullptr;
    std::unique_ptr<QLockFile> runLock_;
};

} // namespace platform
