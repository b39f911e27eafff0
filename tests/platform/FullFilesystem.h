#pragma once

// Writes that fail as on a full disk, for tests.
//
// runWhenFull runs a step of a test on a small file system that is really
// full: a child process enters mount and user namespaces of its own, mounts
// a 64 KB tmpfs on a folder, fills it up, and runs the body there. Nothing
// is mounted outside the child. Where the namespaces are not allowed, the
// caller skips the test.
//
// withFileSizeLimit runs a function while this process may not make a file
// larger than a number of bytes: a write beyond it fails (EFBIG) at the
// byte where a full disk would.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fullfs {

// Exit codes of the child besides the body's own (0 for success).
inline constexpr int kUnavailable = 77;

namespace detail {

inline bool writeText(const char *file, const QByteArray &text)
{
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

inline bool enterPrivateMounts()
{
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // Keep the same user and group inside, so that files are ours.
    writeText("/proc/self/setgroups", "deny");
    return writeText("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
        && writeText("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
}

// Writes a filler file until the file system refuses more.
inline void fill(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(512, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // Small chunks too, so that not one byte is left.
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

} // namespace detail

// In a child process: mounts the tmpfs on `folder` (which must exist),
// runs prepare (on the empty file system), fills the file system, runs the
// body and exits with its result. Returns the child's exit code, or
// kUnavailable when the mount could not be made.
inline int runWhenFull(const QString &folder, const std::function<int()> &prepare,
                       const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return kUnavailable;
    if (child == 0) {
        if (!detail::enterPrivateMounts()
            || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kUnavailable);
        const int prepared = prepare();
        if (prepared != 0)
            ::_exit(prepared);
        detail::fill(folder);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

template <typename Function>
auto withFileSizeLimit(rlim_t bytes, Function function)
{
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto result = function();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

} // namespace fullfs
