#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The MacRoman character set of the program's older files: the preferences
// file, the link files and a versions file that is not UTF-8. Qt's own
// converters (QStringConverter) know only the Unicode encodings and
// Latin-1, and reach others only through ICU, which a Qt build may lack;
// this table is the program's own so that the files read alike on every
// build.
namespace macroman {

// Each character of the text as one MacRoman byte; a character that
// MacRoman lacks becomes "?".
QByteArray fromUnicode(const QString &text);

// Every byte maps to exactly one character, so any bytes decode.
QString toUnicode(QByteArrayView bytes);

// Number of bytes fromUnicode() gives for the text: one per character, a
// surrogate pair counting as one.
qsizetype encodedLength(const QString &text);

} // namespace macroman
