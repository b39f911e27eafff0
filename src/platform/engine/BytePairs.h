#pragma once

#include <cstddef>

// A few pairs of bytes to find side by side in a text, sixteen places at a
// time where the machine can: a pair of common bytes stands far less often
// than either byte, so that a search for it stops at few places.
class BytePairs {
public:
    static constexpr size_t kMost = 4;

    // Adds a pair; at most kMost.
    void add(unsigned char first, unsigned char second);
    bool empty() const { return count_ == 0; }
    // The first place of [p, end) where one of the pairs begins and ends
    // by end; null when there is none.
    const char *find(const char *p, const char *end) const;

private:
    unsigned char first_[kMost] = {};
    unsigned char second_[kMost] = {};
    size_t count_ = 0;
};
