#pragma once

#include <QFile>
#include <QString>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The user that tests run as another user: nobody.
constexpr uid_t kAnotherUser = 65534;

// Forks a process that runs as the user (root makes it): the child, past
// this call, is that user's, or has ended with status 3.
inline pid_t forkAs(uid_t uid)
{
    const pid_t child = ::fork();
    if (child == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
        ::_exit(3);
    return child;
}

// Whether a process of another user (made by root) can reach the path:
// enter every folder on the way and have `access` (as for access(2)) to it.
// The temporary folder may lie where only its owner can enter.
inline bool reachableBy(uid_t uid, const QString &path, int access)
{
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = forkAs(uid);
    if (child == 0)
        ::_exit(::access(native.constData(), access) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
