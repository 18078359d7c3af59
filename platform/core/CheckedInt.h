#pragma once
// Counts, sizes, coordinates and indexes are 16-bit: out-of-range values raise
// the range error instead of wrapping.
#include "platform/core/Exceptions.h"
#include <cstdint>

inline int16_t ToInt16(long long v)
{
    if (v < INT16_MIN || v > INT16_MAX)
        throw ERangeError();
    return static_cast<int16_t>(v);
}

inline uint16_t ToWord(long long v)
{
    if (v < 0 || v > UINT16_MAX)
        throw ERangeError();
    return static_cast<uint16_t>(v);
}

// 16-bit subtraction that raises the overflow error.
inline int16_t SubInt16(int16_t a, int16_t b)
{
    const int r = int(a) - int(b);
    if (r < INT16_MIN || r > INT16_MAX)
        throw EIntOverflow();
    return static_cast<int16_t>(r);
}
