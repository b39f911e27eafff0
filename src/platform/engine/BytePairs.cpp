/*
 * Keeps up to kMost byte pairs and finds the first place where any of them stands side by side,
 * sixteen places per step with SSE2 where the build has it, then the rest one place at a time.
 */
#include "platform/engine/BytePairs.h"

#include <bit>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void BytePairs::add(unsigned char first, unsigned char second)
{
    // The arrays hold kMost entries; one more pair throws and leaves the pairs already added as
    // they were.
    if (count_ == kMost)
        throw std::length_error("too many byte pairs");
    first_[count_] = first;
    second_[count_] = second;
    ++count_;
}

const char *BytePairs::find(const char *p, const char *end) const
{
#ifdef __SSE2__
    __m128i firsts[kMost];
    __m128i seconds[kMost];
    for (size_t k = 0; k < count_; ++k) {
        firsts[k] = _mm_set1_epi8(static_cast<char>(first_[k]));
        seconds[k] = _mm_set1_epi8(static_cast<char>(second_[k]));
    }
    // Sixteen places at once: their bytes and the bytes after them.
    for (; end - p >= 17; p += 16) {
        // The second load reads up to p+16, hence at least 17 bytes left; lane k of found marks a
        // pair beginning at p+k.
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
        __m128i found = _mm_and_si128(_mm_cmpeq_epi8(here, firsts[0]), _mm_cmpeq_epi8(next, seconds[0]));
        for (size_t k = 1; k < count_; ++k)
            found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(here, firsts[k]), _mm_cmpeq_epi8(next, seconds[k])));
        // The lowest set bit is the earliest place: mask 0b1000 gives p+3.
        if (const int mask = _mm_movemask_epi8(found))
            return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    // Fewer than 17 bytes are left here, or all of them without SSE2.
    for (; end - p >= 2; ++p) {
        for (size_t k = 0; k < count_; ++k) {
            if (static_cast<unsigned char>(p[0]) == first_[k] && static_cast<unsigned char>(p[1]) == second_[k])
                return p;
        }
    }
    return nullptr;
}
