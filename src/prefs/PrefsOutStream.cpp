/*
 * Appends fixed-width big-endian encodings of numbers, and raw or length-prefixed bytes, to the
 * QByteArray the stream was given. Because position is the target's size, every write goes to the
 * end.
 */
#include "prefs/PrefsOutStream.h"

#include <QtEndian>
#include <cstring>

void PrefsOutStream::writeUInt8(quint8 value)
{
    out_.append(static_cast<char>(value));
}

void PrefsOutStream::writeInt16(qint16 value)
{
    char buf[2];
    qToBigEndian(value, buf);
    out_.append(buf, 2);
}

void PrefsOutStream::writeInt32(qint32 value)
{
    char buf[4];
    qToBigEndian(value, buf);
    out_.append(buf, 4);
}

void PrefsOutStream::writeFloat64(double value)
{
    quint64 bits = 0;
    // The double goes out as its 64-bit pattern, the counterpart of readFloat64.
    std::memcpy(&bits, &value, sizeof bits);
    char buf[8];
    qToBigEndian(bits, buf);
    out_.append(buf, 8);
}

void PrefsOutStream::writeBytes(QByteArrayView bytes)
{
    out_.append(bytes.data(), bytes.size());
}

void PrefsOutStream::writeShortString(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() <= 255);
    const QByteArrayView fitting = bytes.first(qMin<qsizetype>(bytes.size(), 255));
    writeUInt8(static_cast<quint8>(fitting.size()));
    writeBytes(fitting);
}
