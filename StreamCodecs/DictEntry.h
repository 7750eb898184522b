#pragma once
#include <cstdint>

// One string of the LZW decoder's table: the code of the string without its
// last byte, that last byte, the length and the first byte. A string is
// written backwards by following the prefix codes, so the table never holds
// whole strings.
struct DictEntry {
    // No string: {-1, 0, 0, 0}.
    DictEntry() : mPrefixCode(-1), mLastByte(0), mLength(0), mFirstByte(0) {}
    // The single byte c.
    explicit DictEntry(unsigned char c) : mPrefixCode(-1), mLastByte(c), mLength(1), mFirstByte(c) {}
    // The string of prefix (whose code is prefixCode) followed by the first
    // byte of appended.
    DictEntry(int16_t prefixCode, const DictEntry& prefix, const DictEntry& appended)
        : mPrefixCode(prefixCode), mLastByte(appended.mFirstByte), mLength(int16_t(prefix.mLength + 1)),
          mFirstByte(prefix.mFirstByte)
    {
    }

    int16_t mPrefixCode;
    unsigned char mLastByte;
    int16_t mLength;
    unsigned char mFirstByte;
};
