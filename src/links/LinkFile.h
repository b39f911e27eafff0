#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace links {

// One link file of the links panel: up to three lines of MacRoman text.
// Line 1 is the caption shown on the label, line 2 the web address that a
// click opens, line 3 the label's tooltip. Lines after the third are
// ignored; a missing line reads as empty text.
struct LinkFile {
    QString caption;
    QString address;
    QString toolTip;

    // Only the first kMaxFileBytes bytes of a file are read, and a line
    // keeps at most kMaxLineLength characters: a link file of any size or
    // content costs a few kilobytes.
    static constexpr qsizetype kMaxFileBytes = 8192;
    static constexpr qsizetype kMaxLineLength = 2048;

    // The lines of the bytes, split at CR, LF or CRLF.
    static LinkFile parse(QByteArrayView bytes);

    // Reads the link file at `path`. Gives nothing when the path is missing,
    // is not a regular file (a FIFO, a device, a folder) or cannot be read.
    static std::optional<LinkFile> read(const QString &path);

    // The first `maxBytes` bytes of the regular file at `path`; nothing when
    // it is missing, not a regular file, or unreadable. Never waits for a
    // writer and never reads past `maxBytes`.
    static std::optional<QByteArray> readHead(const QString &path, qsizetype maxBytes);

    friend bool operator==(const LinkFile &, const LinkFile &) = default;
};

} // namespace links
