/*
 * Reads big-endian numbers and byte strings from a window of an in-memory byte view, the window
 * being fixed at construction. Every read goes through take, which checks the count against end_.
 * A read that does not fit fails without moving the position and sets the failed flag, which makes
 * every later read fail too.
 */
#include "prefs/PrefsInStream.h"

#include <QtEndian>
#include <cstring>

PrefsInStream::PrefsInStream(QByteArrayView data, qint64 begin, qint64 end)
    : data_(data)
{
    // Both bounds are clamped into the data: end into [0, size], then begin into [0, end_]. For
    // example, begin 10 and end 5 give an empty window at 5.
    const qint64 size = data.size();
    end_ = qBound<qint64>(0, end, size);
    pos_ = qBound<qint64>(0, begin, end_);
}

bool PrefsInStream::take(qint64 count, const char *&at)
{
    // A negative count, or one larger than what is left before end_, fails and leaves pos_ where
    // it was.
    if (failed_ || count < 0 || count > end_ - pos_) {
        failed_ = true;
        return false;
    }
    at = data_.data() + pos_;
    pos_ += count;
    return true;
}

template <typename T>
bool PrefsInStream::readBigEndian(T &value)
{
    const char *at = nullptr;
    if (!take(sizeof(T), at))
        return false;
    value = qFromBigEndian<T>(at);
    return true;
}

bool PrefsInStream::readUInt8(quint8 &value)
{
    return readBigEndian(value);
}

bool PrefsInStream::readInt16(qint16 &value)
{
    return readBigEndian(value);
}

bool PrefsInStream::readInt32(qint32 &value)
{
    return readBigEndian(value);
}

bool PrefsInStream::readFloat64(double &value)
{
    quint64 bits = 0;
    if (!readBigEndian(bits))
        return false;
    // The eight bytes are the IEEE bit pattern of the double; memcpy moves them into the double
    // unchanged.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool PrefsInStream::readBytes(qint64 count, QByteArray &bytes)
{
    const char *at = nullptr;
    if (!take(count, at))
        return false;
    bytes = QByteArray(at, static_cast<qsizetype>(count));
    return true;
}

bool PrefsInStream::readShortString(QByteArray &bytes)
{
    const qint64 start = pos_;
    quint8 n = 0;
    if (!readUInt8(n))
        return false;
    if (!readBytes(n, bytes)) {
        // Rewinds to before the length byte, so a string cut short leaves the position as it was;
        // the failed flag stays set.
        pos_ = start;
        return false;
    }
    return true;
}
