/*
 * Writes a shell script named `mail` into a temporary folder and points PATH at that folder, or at
 * an empty one for Missing. It then reads back the files the script leaves beside itself to report
 * whether it ran, its process id and state, its arguments, its standard input and its open
 * descriptors. The constructor writes the script's steps in a fixed order: record the process,
 * then read or skip standard input, then end as the behaviour says. Each query reads one of those
 * files, and a file that is absent reads as empty.
 */
#include "support/FakeMail.h"

#include <QFile>

namespace testsupport {

FakeMail::FakeMail(Behaviour behaviour)
    : path_("PATH", (behaviour == Missing ? emptyDir_.path() : binDir_.path()).toUtf8())
{
    QFile script(binDir_.filePath(QStringLiteral("mail")));
    // If the script cannot be created, nothing is recorded later: ran() stays false and pid()
    // returns 0.
    if (!script.open(QIODevice::WriteOnly))
        return;
    const QByteArray record = QFile::encodeName(binDir_.path());
    script.write(behaviour == CannotStart ? "#!/nonexistent/sh\n" : "#!/bin/sh\n");
    // The program's PATH holds nothing but the fake; the script finds its
    // own tools.
    script.write("PATH=/usr/bin:/bin\n");
    // The pid, fds and argv files are written before standard input is touched, so IgnoresInput
    // and ExitsUnread leave them too; `exec` keeps the shell's pid, so a later `sleep` has the
    // recorded id.
    script.write("echo $$ > '" + record + "/pid'\n");
    script.write("for f in /proc/$$/fd/*; do printf '%s -> %s\\n' \"${f##*/}\" \"$(readlink \"$f\")\"; done"
                 " > '" + record + "/fds'\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "/argv'\n");
    // `exec` replaces the shell before `cat`, so nothing after this line runs and standard input
    // stays unread.
    if (behaviour == IgnoresInput)
        script.write("exec sleep 60\n");
    if (behaviour == ExitsUnread)
        script.write("exit 0\n");
    // `cat` reads until end of input, so the caller must close its end before any of the endings
    // below are reached.
    script.write("cat > '" + record + "/stdin'\n");
    if (behaviour == Fails)
        script.write("exit 1\n");
    if (behaviour == Killed)
        script.write("kill -KILL $$\n");
    if (behaviour == Hangs)
        script.write("exec sleep 60\n");
    if (behaviour == Lingers)
        script.write("exec sleep " + QByteArray::number(kLingerSeconds) + "\n");
    script.close();
    // Owner execute permission lets the PATH lookup run the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool FakeMail::ran() const
{
    return QFile::exists(binDir_.filePath(QStringLiteral("argv")));
}

qint64 FakeMail::pid() const
{
    // Without a pid file the empty text converts to 0.
    return read(QStringLiteral("pid")).trimmed().toLongLong();
}

FakeMail::Process FakeMail::process() const
{
    const qint64 id = pid();
    if (id <= 0)
        return Process::NotStarted;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    // The /proc entry disappears once the parent has reaped the process.
    if (!stat.open(QIODevice::ReadOnly))
        return Process::Gone;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // The state letter follows the last ')' and a space, e.g. "42 (ma)l) Z 1" gives end 7 and 'Z'
    // at 9.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0 || end + 2 >= line.size())
        return Process::Gone;
    return line.at(end + 2) == 'Z' ? Process::Zombie : Process::Running;
}

QByteArray FakeMail::argv() const
{
    return read(QStringLiteral("argv"));
}

QByteArray FakeMail::stdinBytes() const
{
    return read(QStringLiteral("stdin"));
}

QByteArray FakeMail::descriptors() const
{
    return read(QStringLiteral("fds"));
}

QByteArray FakeMail::read(const QString &name) const
{
    QFile file(binDir_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
