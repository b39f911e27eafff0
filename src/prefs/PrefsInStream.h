#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Reads big-endian numbers and short strings from a part of the
// preferences file held in memory. Every read is checked against the limit
// given at construction: a read that would run past it fails, leaves the
// position where it was and sets the failed flag, which stays set.
class PrefsInStream {
public:
    PrefsInStream(QByteArrayView data, qint64 begin, qint64 end);

    qint64 position() const { return pos_; }
    qint64 end() const { return end_; }
    qint64 remaining() const { return end_ - pos_; }
    bool atEnd() const { return pos_ >= end_; }
    bool failed() const { return failed_; }

    bool readUInt8(quint8 &value);
    bool readInt16(qint16 &value);
    bool readInt32(qint32 &value);
    bool readFloat64(double &value);
    bool readBytes(qint64 count, QByteArray &bytes);
    // One length byte n, then n bytes.
    bool readShortString(QByteArray &bytes);

private:
    bool take(qint64 count, const char *&at);
    template <typename T>
    bool readBigEndian(T &value);

    QByteArrayView data_;
    qint64 pos_;
    qint64 end_;
    bool failed_ = false;
};
