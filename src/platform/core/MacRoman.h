#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The MacRoman character set of the preferences file. Qt has no codec for
// it, so the store carries its own table.
namespace macroman {

// Each character of the text as one MacRoman byte; a character that
// MacRoman lacks becomes "?".
QByteArray fromUnicode(const QString &text);

// Every byte maps to exactly one character, so any bytes decode.
QString toUnicode(QByteArrayView bytes);

// Number of bytes fromUnicode() gives for the text (one per character).
qsizetype encodedLength(const QString &text);

} // namespace macroman
