#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Appends big-endian numbers and short strings to the bytes of a new
// preferences file. The caller checks lengths before writing: a short
// string longer than 255 bytes is a programming error (asserted) and is
// cut to 255 bytes so that the file stays readable.
class PrefsOutStream {
public:
    explicit PrefsOutStream(QByteArray &target) : out_(target) {}

    qint64 position() const { return out_.size(); }

    void writeUInt8(quint8 value);
    void writeInt16(qint16 value);
    void writeInt32(qint32 value);
    void writeFloat64(double value);
    void writeBytes(QByteArrayView bytes);
    void writeShortString(QByteArrayView bytes);

private:
    QByteArray &out_;
};
