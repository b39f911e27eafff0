#include "platform/gui/SingleInstance.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// The longest socket path that QLocalServer::listen takes: sockaddr_un's
// sun_path less two bytes (its closing zero, and one more that Qt keeps
// free; a path of 107 bytes fails there with "Name error").
constexpr int kMaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 2;
// What a name in Linux's abstract socket namespace starts with: it names
// no file, and fits where a path in the user's folder would not.
constexpr QChar kAbstract = QLatin1Char('@');
// What the running copy records once its quit has begun: it takes no
// message any more, and holds the lock until its process ends.
constexpr char kEndingRecord[] = "ending";
// How many links a path may lead through, as the kernel allows.
constexpr int kMaxLinks = 40;
// How long one try to reach the running copy may take.
constexpr int kConnectMs = 1000;

bool isAbsoluteFolder(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

bool isAbstractName(const QString &serverName)
{
    return serverName.startsWith(kAbstract);
}

// Connects the socket to a server by its name: a socket file's path, or a
// name in the abstract namespace.
void connectTo(QLocalSocket &socket, const QString &serverName)
{
    if (isAbstractName(serverName)) {
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(serverName.mid(1));
    } else {
        socket.connectToServer(serverName);
    }
}

// The folder's absolute path with every link above its last part resolved,
// a link that leads nowhere (yet) too; from the first part that does not
// exist on, the rest as spelled, without empty or "." parts. Every spelling
// of one place (through a linked $XDG_CONFIG_HOME or $HOME, with a
// trailing slash) gives one path, also once the folder itself has been
// moved away or replaced, whatever stands at its place now.
QString pathWithLinksResolved(const QString &folder)
{
    QStringList pending = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pending.isEmpty())
        return folder;
    const QString last = pending.takeLast();
    QString resolved = QStringLiteral("/");
    bool exists = true;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            resolved = QFileInfo(resolved).path();
            continue;
        }
        const QString next = QDir(resolved).filePath(part);
        struct stat st {};
        const QByteArray encoded = QFile::encodeName(next);
        if (exists && ::lstat(encoded.constData(), &st) != 0)
            exists = false;
        if (exists && S_ISLNK(st.st_mode) && ++links <= kMaxLinks) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
            if (length > 0 && length < ssize_t(sizeof target)) {
                const QString to = QFile::decodeName(QByteArray(target, length));
                pending = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
                if (isAbsoluteFolder(to))
                    resolved = QStringLiteral("/");
                continue;
            }
        }
        resolved = next;
    }
    return QDir(resolved).filePath(last);
}

// Whether the folder is a folder of the user that no one else may enter.
bool isPrivate(const struct stat &st, uid_t uid)
{
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

// The same for a folder by its path, which must not be a link.
bool isPrivateFolder(const QString &folder, uid_t uid)
{
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && isPrivate(st, uid);
}

// Whether the process is stopped (SIGSTOP, Ctrl+Z, a debugger): it takes
// connections, but reads nothing until it goes on.
bool isStopped(pid_t pid)
{
    const std::optional<QByteArray> stat =
        regularFileContents(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    if (!stat)
        return false;
    // "pid (name) S ...": the state follows the name, which may hold anything.
    const qsizetype end = stat->lastIndexOf(')');
    if (end < 0 || end + 2 >= stat->size())
        return false;
    const char state = stat->at(end + 2);
    return state == 'T' || state == 't';
}

// What stops a launch that finds the running copy stopped.
QString stoppedAt(const QString &socket)
{
    return QStringLiteral("the running copy does not answer at %1: it is stopped").arg(socket);
}

// The credentials of the process at the other end of a local socket.
std::optional<ucred> peerOf(qintptr socketDescriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer)
        return std::nullopt;
    return peer;
}

// Whether the peer of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor)
{
    const std::optional<ucred> peer = peerOf(socketDescriptor);
    return peer && peer->uid == ::getuid();
}

enum class Delivery {
    Taken,
    NoOne,   // no socket there, or no one answers (yet)
    Stopped, // the copy there is stopped
    NotOurs, // the socket or the program at it is another user's
};

// Hands the message to the copy listening at the socket when it runs as
// this user and is not stopped. Only a socket file of this user's is
// connected to.
Delivery sendTo(const QString &serverName, const QString &message, int timeoutMs)
{
    if (!isAbsoluteFolder(serverName) && !isAbstractName(serverName))
        return Delivery::NoOne;
    // A name in the abstract namespace has no file: only the peer tells
    // whose it is.
    struct stat st {};
    if (!isAbstractName(serverName)
        && (::lstat(QFile::encodeName(serverName).constData(), &st) != 0 || !S_ISSOCK(st.st_mode)))
        return Delivery::NoOne;
    if (!isAbstractName(serverName) && st.st_uid != ::geteuid())
        return Delivery::NotOurs;
    QLocalSocket socket;
    connectTo(socket, serverName);
    if (!socket.waitForConnected(timeoutMs))
        return Delivery::NoOne;
    // Only a copy of this user gets the message.
    const std::optional<ucred> peer = peerOf(socket.socketDescriptor());
    if (!peer) {
        socket.abort();
        return Delivery::NoOne;
    }
    if (peer->uid != ::getuid()) {
        socket.abort();
        return Delivery::NotOurs;
    }
    // A stopped copy would take the message into its socket and never
    // show its window.
    if (isStopped(peer->pid)) {
        socket.abort();
        return Delivery::Stopped;
    }
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return Delivery::NoOne;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return Delivery::Taken;
}

// Whether someone listens at the socket.
bool answers(const QString &serverName)
{
    QLocalSocket socket;
    connectTo(socket, serverName);
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}
} // namespace

SingleInstance::Inputs SingleInstance::Inputs::current()
{
    Inputs in;
    in.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    in.cacheHome = cacheFolder();
    in.uid = ::getuid();
    return in;
}

QString SingleInstance::folderMadeFor(const Inputs &in)
{
    if ((isAbsoluteFolder(in.runtimeDir) && isPrivateFolder(in.runtimeDir, in.uid)) || !isAbsoluteFolder(in.cacheHome))
        return {};
    return QDir(in.cacheHome).filePath(QStringLiteral("dictionary"));
}

SingleInstance::Place SingleInstance::placeFor(const QString &editionCode, const QString &preferencesFolder,
                                               const Inputs &in)
{
    // Copies of other preferences (another XDG_CONFIG_HOME or HOME) run
    // beside this one, each at a socket of its own; every spelling of one
    // folder's place gives one socket.
    const QString resolved =
        isAbsoluteFolder(preferencesFolder) ? pathWithLinksResolved(preferencesFolder) : preferencesFolder;
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(resolved), QCryptographicHash::Sha256).toHex().left(8);
    const QString name =
        QStringLiteral("dictionary-%1-%2-%3").arg(editionCode).arg(in.uid).arg(QLatin1String(folderHash));
    Place place;
    if (isAbsoluteFolder(preferencesFolder))
        place.lockFile = QDir(preferencesFolder).filePath(QStringLiteral("dictionary.lock"));

    QString folder;
    if (isAbsoluteFolder(in.runtimeDir) && isPrivateFolder(in.runtimeDir, in.uid)) {
        folder = in.runtimeDir;
    } else if (isAbsoluteFolder(in.cacheHome)) {
        // The runtime folder is missing or open to others: a folder of our
        // own under the cache folder, which lies in the user's home. One
        // that is a link, another user's or open to others is not used.
        if (!QFileInfo::exists(in.cacheHome) && QDir().mkpath(in.cacheHome))
            ::chmod(QFile::encodeName(in.cacheHome).constData(), 0700);
        const QString own = QDir(in.cacheHome).filePath(QStringLiteral("dictionary"));
        ::mkdir(QFile::encodeName(own).constData(), 0700);
        if (isPrivateFolder(own, in.uid))
            folder = own;
        else
            place.problem = QStringLiteral("the folder %1 is not a private folder of this user").arg(own);
    } else {
        place.problem = QStringLiteral("neither XDG_RUNTIME_DIR nor a cache folder names a private folder");
    }
    if (!folder.isEmpty()) {
        // A path too long for a socket (a long home folder) gives way to
        // the same name in the abstract namespace, where it always fits.
        const QString socket = QDir(folder).filePath(name);
        place.serverName = QFile::encodeName(socket).size() <= kMaxSocketPath ? socket : kAbstract + name;
    }
    return place;
}

SingleInstance::SingleInstance(const Place &place, QObject *parent)
    : QObject(parent), name_(place.serverName), lockPath_(place.lockFile), problem_(place.problem)
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first, so that the next running copy finds its name
    // free; then the folder's lock. The record stays: a later launch reads
    // it only while a copy holds the lock, and the next copy empties it
    // first; until then it names a socket that no one answers at.
    delete server_;
    server_ = nullptr;
    letGo();
}

void SingleInstance::stopListening()
{
    if (!runLock_.isHeld())
        return;
    // The socket goes first: no message is taken from now on. Then the
    // record says so, and a later launch waits for the lock to go. The
    // server object goes once control is back in the event loop (the quit
    // may come from inside one of its connections' signals).
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    if (record_ < 0)
        return;
    const QByteArray record = QByteArray(kEndingRecord) + '\n';
    if (::pwrite(record_, record.constData(), size_t(record.size()), 0) != record.size()
        || ::ftruncate(record_, record.size()) != 0)
        addProblem(QStringLiteral("the lock file %1 could not be written").arg(lockPath_));
}

void SingleInstance::letGo()
{
    if (record_ >= 0)
        ::close(record_);
    record_ = -1;
    runLock_ = HeldFolder();
}

SingleInstance::Role SingleInstance::start(const QString &message, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (takeRunLock()) {
        case Lock::Taken:
            return runUnlessACopyAnswers(message);
        case Lock::Blocked:
            return Role::Blocked;
        case Lock::ReadOnly:
            return Role::ReadOnly;
        case Lock::Changing:
            // Moments later the path holds one folder or the other.
            if (waited.elapsed() < waitMs) {
                QThread::msleep(1);
                continue;
            }
            addProblem(QStringLiteral("the preferences folder of %1 keeps being renamed or replaced").arg(lockPath_));
            return Role::Blocked;
        case Lock::HeldByAnother:
            break;
        }
        // A copy runs, or is starting: it gets the message.
        const std::optional<QString> recorded = recordedSocket();
        if (recorded && recorded->isEmpty()) {
            addProblem(QStringLiteral("the running copy has no socket"));
            return Role::Refused;
        }
        // A copy whose quit has begun takes no message: this launch runs
        // once it has ended.
        const bool ending = recorded == QLatin1String(kEndingRecord);
        // Without a record (the copy has not written it yet, or the lock
        // file was renamed or replaced) the copy may still be found where a
        // copy of this launch's environment listens.
        const QString socket = recorded.value_or(name_);
        switch (ending ? Delivery::NoOne : sendTo(socket, message, kConnectMs)) {
        case Delivery::Taken:
            return Role::HandedOver;
        case Delivery::Stopped:
            addProblem(stoppedAt(socket));
            return Role::Unanswered;
        case Delivery::NotOurs:
            // Never tried again: it stays another user's.
            addProblem(QStringLiteral("the socket %1 is another user's: the launch does not talk to it").arg(socket));
            return Role::Refused;
        case Delivery::NoOne:
            break;
        }
        // The running copy is starting, or ending: once it has ended this
        // launch runs.
        if (waited.elapsed() >= waitMs) {
            if (ending) {
                addProblem(QStringLiteral("the running copy is still ending"));
                return Role::Ending;
            }
            addProblem(recorded ? QStringLiteral("the running copy does not answer at %1").arg(socket)
                                : QStringLiteral("the running copy has not said where it can be reached"));
            return Role::Refused;
        }
        QThread::msleep(20);
    }
}

namespace {
// Whether the open file may serve as the lock file: a regular file of this
// user's with no other name (a second name would make the record write
// into another file).
bool isOwnLockFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

SingleInstance::Lock SingleInstance::takeRunLock()
{
    if (lockPath_.isEmpty()) {
        addProblem(QStringLiteral("no preferences folder is known to hold the lock file"));
        return Lock::Blocked;
    }
    // What a try that finds the folder changing says is not kept.
    const QString said = problem_;
    const auto changing = [this, &said] {
        letGo();
        problem_ = said;
        return Lock::Changing;
    };
    const QString folderPath = QFileInfo(lockPath_).path();
    // A folder renamed away just as it was found is made anew by a second try.
    if (!makePrivateFolder(folderPath) && !makePrivateFolder(folderPath)) {
        addProblem(QStringLiteral("the folder %1 of the lock file could not be made").arg(folderPath));
        return Lock::Blocked;
    }
    // The folder itself is the lock: no rename, link or replacement of the
    // files in it takes a held lock away.
    int error = 0;
    HeldFolder folder = openPreferencesFolder(folderPath, &error);
    if (error == ENOENT)
        return changing();
    if (!folder.isHeld())
        return Lock::Blocked;
    // The lock goes with the process, however it ends: a copy that crashed
    // holds nothing.
    if (::flock(folder.descriptor(), LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        if (error == EWOULDBLOCK)
            return Lock::HeldByAnother;
        addProblem(QStringLiteral("the folder of the lock file %1 could not be locked (%2)")
                       .arg(lockPath_, errorText(error)));
        return Lock::Blocked;
    }
    runLock_ = std::move(folder);
    // A folder that takes no new file would lose the settings of the whole
    // run at its end.
    const QString unwritable = tryWritingIn(runLock_, QFileInfo(lockPath_).fileName());
    const int record = unwritable.isEmpty() ? openRecord() : -1;
    // The folder was renamed, removed or replaced since it was opened (by
    // then the lock file keeps it from being replaced by a rename): the
    // launch tries again with what stands at the path now.
    if (!runLock_.isInPlace()) {
        if (record >= 0)
            ::close(record);
        return changing();
    }
    if (!unwritable.isEmpty()) {
        addProblem(QStringLiteral("no file can be made in the preferences folder (%1)").arg(unwritable));
        letGo();
        return Lock::ReadOnly;
    }
    // What an earlier copy recorded goes: nothing is recorded until this
    // copy knows where it can be reached.
    if (record >= 0 && ::fchmod(record, 0600) == 0 && ::ftruncate(record, 0) == 0) {
        record_ = record;
        return Lock::Taken;
    }
    if (record >= 0) {
        error = errno;
        ::close(record);
        addProblem(QStringLiteral("the lock file %1 could not be written (%2)").arg(lockPath_, errorText(error)));
    }
    letGo();
    return Lock::Blocked;
}

HeldFolder SingleInstance::openPreferencesFolder(const QString &path, int *error)
{
    // What is opened is judged: a link to a folder of the user's own (a
    // dotfile manager's) serves as that folder; only a folder of this
    // user's, so that no one else can hold the lock or read the settings.
    HeldFolder folder = HeldFolder::open(path, error);
    struct stat st {};
    if (!folder.isHeld() || ::fstat(folder.descriptor(), &st) != 0 || !S_ISDIR(st.st_mode)
        || st.st_uid != ::geteuid()) {
        addProblem(QStringLiteral("the preferences folder %1 is not a folder of this user%2")
                       .arg(path, *error ? QStringLiteral(" (%1)").arg(errorText(*error)) : QString()));
        return {};
    }
    // One left open to others is closed, as the program's other folders are.
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.descriptor(), st.st_mode & 07700) != 0) {
        addProblem(QStringLiteral("the preferences folder %1 is open to others and cannot be closed (%2)")
                       .arg(path, errorText(errno)));
        return {};
    }
    return folder;
}

int SingleInstance::openRecord()
{
    // Reached through the folder held locked, never by its path.
    const int folder = runLock_.descriptor();
    const QByteArray name = runLock_.nameAt(QFileInfo(lockPath_).fileName());
    // Never follows a link, never blocks on a FIFO, never takes a terminal.
    int fd = ::openat(folder, name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 && isOwnLockFile(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    // The link, FIFO, folder or other name goes; what it named stays as it
    // was. A folder goes only when empty.
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && ::unlinkat(folder, name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
        addProblem(QStringLiteral("the lock file %1 is not a regular file of this user's and cannot be"
                                  " replaced (%2)").arg(lockPath_, errorText(errno)));
        return -1;
    }
    fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        addProblem(QStringLiteral("the lock file %1 could not be made (%2)").arg(lockPath_, errorText(errno)));
    return fd;
}

SingleInstance::Role SingleInstance::runUnlessACopyAnswers(const QString &message)
{
    // The folder at the path may not be the one that a running copy holds
    // (that one was renamed, removed or replaced): a copy of these
    // preferences that answers at this launch's socket runs all the same.
    switch (sendTo(name_, message, kConnectMs)) {
    case Delivery::Taken:
        letGo();
        return Role::HandedOver;
    case Delivery::Stopped:
        letGo();
        addProblem(stoppedAt(name_));
        return Role::Unanswered;
    case Delivery::NoOne:
    case Delivery::NotOurs:
        break;
    }
    return becomeRunning();
}

SingleInstance::Role SingleInstance::becomeRunning()
{
    QString reachable;
    if (!name_.isEmpty()) {
        if (listenAt())
            reachable = name_;
        else
            addProblem(QStringLiteral("the socket %1 could not be made (%2)").arg(name_, server_->errorString()));
    }
    // Where the later launches reach this copy; a line end alone says that
    // they cannot.
    const QByteArray record = QFile::encodeName(reachable) + '\n';
    if (::pwrite(record_, record.constData(), size_t(record.size()), 0) != record.size())
        addProblem(QStringLiteral("the lock file %1 could not be written").arg(lockPath_));
    // The lock file stays open: the quit records there that it has begun.
    return Role::Running;
}

std::optional<QString> SingleInstance::recordedSocket() const
{
    // A link in the lock file's place is not followed: what it names is no
    // record of the running copy's.
    struct stat st {};
    if (::lstat(QFile::encodeName(lockPath_).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const std::optional<QByteArray> record = regularFileContents(lockPath_, 4096);
    const qsizetype end = record ? record->indexOf('\n') : -1;
    if (end < 0)
        return std::nullopt;
    return QFile::decodeName(record->left(end));
}

void SingleInstance::addProblem(const QString &problem)
{
    problem_ = problem_.isEmpty() ? problem : problem_ + QStringLiteral("; ") + problem;
}

bool SingleInstance::listenAt()
{
    if (name_.isEmpty())
        return false;
    if (!server_) {
        server_ = new QLocalServer(this);
        // Only this user may talk to the running copy.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    }
    if (server_->isListening())
        return true;
    if (isAbstractName(name_)) {
        // The name goes with the socket; one taken already is left to
        // whoever listens there.
        server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        return server_->listen(name_.mid(1));
    }
    if (server_->listen(name_))
        return true;
    // A socket file left by a copy that crashed: nobody answers on it, so
    // it can go. One that answers is left to whoever listens there.
    if (answers(name_))
        return false;
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

void SingleInstance::takeConnections()
{
    while (QLocalSocket *socket = server_ ? server_->nextPendingConnection() : nullptr) {
        // Another user's program gets no hearing.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto drain = [this, socket] {
            // Once the quit has begun, nothing is taken.
            while (server_ && socket->canReadLine()) {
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

} // namespace platform
