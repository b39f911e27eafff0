/*
 * Reads SQLite record payloads in place. readVarint decodes the varints that carry both the header
 * size and each serial type, and lengthOf turns a serial type into the bytes its value takes.
 * holdsItsValues checks a header against the record's length, and values walks header and content
 * side by side to point out the fields asked for. integerOf and bitsOf turn those bytes into an
 * integer or a real's bits; each Value points into the payload given, never into a copy.
 */
#include "platform/engine/RecordValues.h"

namespace {

// The bytes a value of the serial type takes in a record; false for the
// types no record holds.
bool lengthOf(uint64_t serialType, size_t &length)
{
    // Lengths of serial types 0 to 11; 8 and 9 are the constants 0 and 1 and take no bytes.
    static constexpr unsigned char kFixed[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    // Serial types 10 and 11 are reserved by the SQLite format.
    if (serialType == 10 || serialType == 11)
        return false;
    // From 12 up, even types are blobs and odd ones text, both of (type − 12) / 2 bytes: type 25
    // gives 6 and type 13 gives 0.
    length = serialType < 12 ? kFixed[serialType] : size_t((serialType - 12) / 2);
    return true;
}

} // namespace

namespace RecordValues {

bool readVarint(const unsigned char *&p, const unsigned char *end, uint64_t &v)
{
    v = 0;
    // Up to eight bytes give seven bits each while the high bit is set: 0x81 0x00 gives (1 << 7) |
    // 0 = 128.
    for (int k = 0; k < 8; ++k) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    if (p >= end)
        return false;
    // A ninth byte gives all eight of its bits, for 8 × 7 + 8 = 64 bits in all.
    v = (v << 8) | *p++;
    return true;
}

bool holdsItsValues(const unsigned char *payload, const unsigned char *localEnd, uint64_t length)
{
    const unsigned char *p = payload;
    uint64_t headerSize = 0;
    // The header size counts its own varint, so it cannot be smaller than what was just read. It
    // must also fit within the record and before localEnd, because the header is read only from
    // the local page.
    if (!readVarint(p, localEnd, headerSize) || headerSize < uint64_t(p - payload) || headerSize > length
        || headerSize > uint64_t(localEnd - payload))
        return false;
    const unsigned char *headerEnd = payload + headerSize;
    uint64_t taken = headerSize;
    while (p < headerEnd) {
        uint64_t serialType = 0;
        size_t bytes = 0;
        if (!readVarint(p, headerEnd, serialType) || !lengthOf(serialType, bytes))
            return false;
        taken += bytes;
        if (taken > length)
            return false;
    }
    // Header size 3 with types 1 and 13 (1 and 0 bytes) makes taken 4, so only a record of length
    // 4 passes.
    return taken == length;
}

bool values(const unsigned char *payload, const unsigned char *end, const std::vector<int> &fields, Value *out)
{
    const unsigned char *p = payload;
    uint64_t headerSize = 0;
    if (!readVarint(p, end, headerSize) || headerSize > size_t(end - payload))
        return false;
    const unsigned char *headerEnd = payload + headerSize;
    const unsigned char *content = headerEnd;
    size_t found = 0;
    // Fields may come in any order and repeat: each slot k gets field fields[k], and the loop
    // stops once every slot is filled. A field past the header's last serial type makes readVarint
    // fail, so the result is false.
    for (int field = 0; found < fields.size(); ++field) {
        uint64_t serialType = 0;
        size_t length = 0;
        // Each value must end before end, so no returned Value reaches past the payload.
        if (!readVarint(p, headerEnd, serialType) || !lengthOf(serialType, length) || length > size_t(end - content))
            return false;
        for (size_t k = 0; k < fields.size(); ++k) {
            if (fields[k] == field) {
                out[k] = {serialType, content, length};
                ++found;
            }
        }
        content += length;
    }
    return true;
}

bool isInteger(uint64_t serialType)
{
    return (serialType >= 1 && serialType <= 6) || serialType == 8 || serialType == 9;
}

int64_t integerOf(const Value &value)
{
    if (value.serialType == 8 || value.serialType == 9)
        return int64_t(value.serialType - 8);
    // Big-endian two's complement of 1 to 8 bytes.
    uint64_t v = (value.bytes[0] & 0x80) ? ~uint64_t(0) : 0;
    // Starting from all ones when the top bit is set sign-extends the value: one byte 0xFE gives
    // −2.
    for (size_t k = 0; k < value.length; ++k)
        v = (v << 8) | value.bytes[k];
    return static_cast<int64_t>(v);
}

uint64_t bitsOf(const Value &value)
{
    // The big-endian bytes of serial type 7, for a bit-for-bit comparison or a bit_cast to double.
    uint64_t v = 0;
    for (size_t k = 0; k < value.length; ++k)
        v = (v << 8) | value.bytes[k];
    return v;
}

} // namespace RecordValues
