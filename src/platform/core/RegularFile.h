#pragma once

#include "platform/core/HeldFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// Reading the files the program takes from disk. A file is opened only
// when it is a regular file (a link to one is followed): a FIFO, a device
// such as /dev/zero, a socket or a folder in its place is refused at once,
// without blocking and without reading from it. Reads stop at a cap
// counted while reading, so a file that grows or lies about its size
// cannot make the program take more than the cap.
namespace platform {

struct RegularFileBytes {
    enum class Status {
        Ok,
        Missing,        // no file (or a link to nothing) at the path
        NotRegularFile, // a folder, FIFO, device or socket
        TooLarge,       // more bytes than the cap
        ReadError,      // no permission, an I/O error
    };
    Status status = Status::ReadError;
    QByteArray bytes; // the whole file when ok()
    QString error;    // English, for a message or a log; empty when ok()
    bool ok() const { return status == Status::Ok; }
};

// The whole file, when it is a regular file of at most maxBytes bytes.
RegularFileBytes readRegularFile(const QString &path, qint64 maxBytes);
// The same for the file of that name in the folder.
RegularFileBytes readRegularFile(const HeldFolder &folder, const QString &name, qint64 maxBytes);
// The same for a caller that needs no reason: the bytes, or none.
std::optional<QByteArray> regularFileContents(const QString &path, qint64 maxBytes);

// Opens the file read-only into `file` (which must not be open) when it is
// a regular file; otherwise leaves `file` closed and returns the reason
// (Missing, NotRegularFile or ReadError) with its error text.
RegularFileBytes::Status openRegularFile(QFile &file, const QString &path, QString *error);

} // namespace platform
