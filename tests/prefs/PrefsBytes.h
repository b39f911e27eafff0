/*
 * Builds preference-file bytes by hand, appending to one buffer through chainable writers so a
 * test can lay out blocks, entries and index pairs exactly, and reads or writes whole files.
 * Numbers are big-endian; texts go through prefsfile::encodeText behind a one-byte length.
 */
#pragma once

#include "prefs/PrefsFileFormat.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstring>

// Builds preferences-file bytes by hand for the tests.
class PrefsBytes {
public:
    PrefsBytes &u8(int v) { bytes.append(static_cast<char>(v)); return *this; }
    PrefsBytes &i16(qint16 v) { char b[2]; qToBigEndian(v, b); bytes.append(b, 2); return *this; }
    PrefsBytes &i32(qint32 v) { char b[4]; qToBigEndian(v, b); bytes.append(b, 4); return *this; }
    // Copies the double's bits into a 64-bit integer so they are byte-swapped like any integer.
    PrefsBytes &f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToBigEndian(bits, b);
        bytes.append(b, 8);
        return *this;
    }
    PrefsBytes &raw(const QByteArray &b) { bytes.append(b); return *this; }
    // A short string of scrambled MacRoman text (keys, version names).
    PrefsBytes &name(const QString &text)
    {
        const QByteArray b = prefsfile::encodeText(text);
        return u8(static_cast<int>(b.size())).raw(b);
    }
    // An entry is its key, one tag byte, then the value: tag 2 with 4 bytes, 11 with one byte, 8
    // with a 16-bit length and the encoded text.
    PrefsBytes &intEntry(const QString &key, qint32 v) { return name(key).u8(2).i32(v); }
    PrefsBytes &boolEntry(const QString &key, bool v) { return name(key).u8(11).u8(v ? 1 : 0); }
    PrefsBytes &strEntry(const QString &key, const QString &v)
    {
        const QByteArray b = prefsfile::encodeText(v);
        return name(key).u8(8).i16(static_cast<qint16>(b.size())).raw(b);
    }
    // An index pair.
    PrefsBytes &pair(const QString &version, qint32 end) { return name(version).i32(end); }
    qsizetype size() const { return bytes.size(); }

    QByteArray bytes;
};

inline QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
