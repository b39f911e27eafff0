#pragma once

#include "support/EnvironmentVariable.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A `mail` of the test's own, alone on PATH for the object's lifetime, so
// that no test reaches the machine's own `mail`: it records its process id,
// its arguments (one a line) and its standard input, then exits with 0,
// exits with 1, is killed (KILL), hangs, or lingers for kLingerSeconds and
// exits with 0;
// IgnoresInput hangs without reading its standard input, ExitsUnread
// exits with 0 without reading it; Missing leaves
// PATH with no `mail` at all (an empty folder), and CannotStart puts one
// there whose interpreter does not exist.
class FakeMail {
public:
    enum Behaviour { Succeeds, Fails, Killed, Hangs, Lingers, IgnoresInput, ExitsUnread, Missing, CannotStart };
    static constexpr int kLingerSeconds = 8;

    explicit FakeMail(Behaviour behaviour);

    bool ran() const;
    // Its process id (it stays the same to its end), 0 before it ran.
    qint64 pid() const;
    // Where its process stands: ended but not yet reaped by its parent (a
    // zombie), or gone once reaped.
    enum class Process { NotStarted, Running, Zombie, Gone };
    Process process() const;
    QByteArray argv() const;
    QByteArray stdinBytes() const;
    // The descriptors it had open, "number -> target" a line (besides
    // those the recording itself opens).
    QByteArray descriptors() const;

private:
    QByteArray read(const QString &name) const;

    QTemporaryDir binDir_;
    QTemporaryDir emptyDir_;
    EnvironmentVariable path_;
};

} // namespace testsupport
