#pragma once

#include <cstdint>

// Unsigned numbers in LEB128: 7-bit groups, low group first, the high
// bit set on every group but the last (not SQLite's varints, whose groups
// come high first: RecordValues reads those). The engine's lists of
// postings and its kept text lengths.
namespace leb128 {

inline uint32_t size(uint32_t v)
{
    uint32_t n = 1;
    for (; v >= 0x80; v >>= 7)
        ++n;
    return n;
}

// Writes v at out; returns the byte after it.
template<typename Byte>
Byte *write(Byte *out, uint32_t v)
{
    for (; v >= 0x80; v >>= 7)
        *out++ = Byte(0x80 | (v & 0x7F));
    *out++ = Byte(v);
    return out;
}

// Appends v to a container of bytes.
template<typename Bytes>
void append(Bytes &out, uint32_t v)
{
    typename Bytes::value_type bytes[5];
    out.insert(out.end(), bytes, write(bytes, v));
}

// Reads the number at p and moves p past it.
template<typename Byte>
uint32_t read(const Byte *&p)
{
    uint32_t v = 0;
    int shift = 0;
    for (; static_cast<uint8_t>(*p) & 0x80; shift += 7)
        v |= uint32_t(static_cast<uint8_t>(*p++) & 0x7F) << shift;
    v |= uint32_t(static_cast<uint8_t>(*p++)) << shift;
    return v;
}

} // namespace leb128
