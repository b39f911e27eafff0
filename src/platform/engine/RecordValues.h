#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The values of an SQLite record as they lie in its payload (a header of
// serial types, then the values' bytes), read without copying them.
namespace RecordValues {

// Reads the SQLite varint at p (at most nine bytes, high group first,
// the ninth a whole byte) into v and moves p past it; false when it does
// not end before end.
bool readVarint(const unsigned char *&p, const unsigned char *end, uint64_t &v);

// A stored value of a record: its SQLite serial type and its bytes in the
// payload (none for null, 0 and 1).
struct Value {
    uint64_t serialType = 0;
    const unsigned char *bytes = nullptr;
    size_t length = 0;
};

// Whether the record of length bytes whose payload starts at payload holds
// what its header says, as SQLite reads it: a header that lies before
// localEnd (on the record's own page), of serial types SQLite writes,
// whose values take the rest of the record exactly.
bool holdsItsValues(const unsigned char *payload, const unsigned char *localEnd, uint64_t length);

// The values of the record fields (field numbers, the first 0) of the
// payload that ends at end, into out (one a field); false when the payload
// does not hold them.
bool values(const unsigned char *payload, const unsigned char *end, const std::vector<int> &fields, Value *out);
// Whether a value of the serial type is an integer, and which; the bits of
// a real (serial type 7).
bool isInteger(uint64_t serialType);
int64_t integerOf(const Value &value);
uint64_t bitsOf(const Value &value);

} // namespace RecordValues
