#pragma once

#include "platform/core/HeldFolder.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;

namespace platform {

// One running copy per preferences folder of an edition, whatever the
// rest of the launch's environment: the running copy opens that folder
// once (a link to a folder of the user's own is followed), holds it locked
// (flock) for the whole run and keeps it open, so that whatever becomes of
// the files in it (renamed, linked, replaced), a later launch finds the
// copy running; the copy's own files are reached through the folder it
// holds (preferencesFolder()). The lock goes with the process, however it
// ends. The running copy listens on a local socket and writes the socket's
// path into the lock file, "dictionary.lock" in that folder; a later
// launch reads it there, hands a message (such as "reopen") to the running
// copy and exits, and the running copy reports it through messageReceived.
// A launch that finds no record there looks for the copy at its own
// socket. A later launch that cannot reach the running copy is refused: it
// says that a copy runs. Once its quit begins, the running copy stops
// listening (stopListening) and records that it is ending, but keeps its
// lock until its process ends: a later launch waits for the lock to go and
// then runs.
//
// The running copy's folder may have been renamed, removed or replaced
// since it started: a launch then finds a folder at the path that no copy
// holds. Before it runs, a launch that took the lock still looks for a copy
// at its own socket, whose name comes from the preferences folder's path,
// and hands its message over when one of this user answers there.
//
// Only the launch that holds the folder's lock judges what stands in the
// lock file's place: it uses it only as a regular file of the user's with
// one link; anything else (a link, a FIFO, an empty folder, another user's
// file, a second name of another file) is removed and a new lock file made,
// the other file left as it was. Where no lock can be held, the launch does
// not run (Blocked), since a copy started from another environment could
// not find it; nor where no file can be made in the folder (ReadOnly),
// since the run's settings would be lost at its end.
//
// The socket lies in a folder that only the user can enter (see placeFor),
// and each side talks only to a peer of the user's own uid: a launch never
// connects to a socket file of another user's, and gives up at once on a
// peer of another user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What start() made of this launch.
    enum class Role {
        HandedOver, // the running copy took the message: this launch ends
        Running,    // this is the running copy now
        Refused,    // another copy runs (it holds the lock) but cannot be reached: this launch ends
        Ending,     // the running copy's quit has begun, and it still holds the lock: this launch ends
        Unanswered, // the running copy is stopped and does not answer: this launch ends
        Blocked,    // no lock can be held (problem() names the file): this launch ends
        ReadOnly,   // no file can be made in the preferences folder (problem() names it): this launch ends
    };

    // What the socket's place is chosen from.
    struct Inputs {
        QString runtimeDir;  // $XDG_RUNTIME_DIR
        QString cacheHome;   // $XDG_CACHE_HOME, else ~/.cache
        uint uid = 0;        // the user's
        // From the environment, for this process's user.
        static Inputs current();
    };

    // Where the guard of one user and edition lives.
    struct Place {
        QString serverName; // the socket; empty when no private folder was found
        QString lockFile;   // the lock file in the edition's preferences folder
        QString problem;    // why the socket has no place; empty when it has one
    };

    // The lock file is "dictionary.lock" in the edition's preferences
    // folder (made with mode 0700 when missing). The socket is
    // "dictionary-<edition>-<uid>-<folder>", where <folder> is a short hash
    // of the preferences folder's path with every link above the folder
    // resolved (so that every spelling of its place gives one socket), in
    // $XDG_RUNTIME_DIR when that folder is absolute, the user's own and
    // closed to others; else in "dictionary" under the user's cache folder,
    // made with mode 0700 and checked likewise (never a link, never another
    // user's). A path too long for a socket gives way to the same name in
    // Linux's abstract namespace ("@" and the name), which names no file:
    // there, as everywhere, only a peer of the user's own is talked to, and
    // a name that another user took first is given up at once.
    static Place placeFor(const QString &editionCode, const QString &preferencesFolder,
                          const Inputs &inputs = Inputs::current());
    // The folder that placeFor makes for the socket under the cache folder;
    // empty when the socket goes into the runtime folder (or nowhere).
    static QString folderMadeFor(const Inputs &inputs);

    explicit SingleInstance(const Place &place, QObject *parent = nullptr);
    // The socket closes first, then the lock is let go.
    ~SingleInstance() override;

    // Hands the message to the running copy, or becomes the running copy
    // when there is none; see Role. A copy that holds the lock but cannot
    // be reached yet (it is starting) or any more (it is ending) is waited
    // for up to waitMs.
    Role start(const QString &message, int waitMs = 5000);
    // The running copy's quit has begun: the socket goes and no message is
    // taken any more; the lock file says that the copy is ending, and the
    // lock stays until the guard goes (with the process). Nothing for a
    // guard that does not run.
    void stopListening();
    // What is not whole (no socket, no lock), for the user; empty when all
    // is well.
    const QString &problem() const { return problem_; }
    // The preferences folder this copy holds locked, once it runs (none
    // before): it stays open while the guard lives.
    const HeldFolder &preferencesFolder() const { return runLock_; }

signals:
    void messageReceived(const QString &message);

private:
    enum class Lock {
        Taken,
        HeldByAnother,
        Blocked,
        ReadOnly,
        Changing, // the folder was renamed, removed or replaced while the lock was taken: try again
    };
    // Locks the preferences folder and readies the lock file, which then
    // holds no record (record_).
    Lock takeRunLock();
    // Opens the preferences folder and judges what was opened: a folder of
    // this user's, closed to others (a folder of the user's that is open to
    // others is closed). None when it is not (the reason in problem_, the
    // errno of the opening in *error).
    HeldFolder openPreferencesFolder(const QString &path, int *error);
    // Lets the lock go (a launch that does not run after all).
    void letGo();
    // The lock file opened, made anew when something else stood in its
    // place; -1 when none can be had (the reason in problem_). Only while
    // the folder's lock is held.
    int openRecord();
    // With the lock taken: hands the message to a copy of these preferences
    // that answers at this launch's socket all the same, else runs.
    Role runUnlessACopyAnswers(const QString &message);
    Role becomeRunning();
    // The socket that the running copy wrote into the lock file: none while
    // it has written nothing (or the lock file is not a regular file),
    // empty when it has no socket.
    std::optional<QString> recordedSocket() const;
    bool listenAt();
    void addProblem(const QString &problem);
    void takeConnections();

    QString name_;
    QString lockPath_;
    QString problem_;
    QLocalServer *server_ = nullptr;
    HeldFolder runLock_; // the preferences folder, held locked while this copy runs
    int record_ = -1;    // the lock file, while this launch holds the lock
};

} // namespace platform
