#pragma once
#include <cstdint>

#include "GBuffer.h"

class GInStream;

// Groups of bits read from a byte stream, most significant bit first. The
// source is borrowed and read 1 MiB at a time. Not copyable: a copy would read
// through this reader's buffer.
class GBitReader {
public:
    explicit GBitReader(GInStream& source);
    GBitReader(const GBitReader&) = delete;
    GBitReader& operator=(const GBitReader&) = delete;

    // The next n bits as a number whose most significant of the n bits is the
    // first read; false when the source ended first (value then holds the bits
    // that were there). Of a group wider than value, the high bits are read
    // and dropped.
    bool ReadNBits(uint32_t n, uint32_t& value);
    bool ReadNBits(uint32_t n, uint64_t& value);
    // Drops the unread bits of the current byte.
    void NextByteBoundary();

private:
    enum : int32_t { cRefillSize = 1048576 };

    // At most 32 bits.
    bool ReadBits(uint32_t n, uint32_t& value);
    bool DropBits(uint32_t n);
    // Moves to the next byte, refilling the buffer when it is used up; false
    // when the source has ended.
    bool Refresh();

    GInStream& mSource;
    GBuffer mBuffer;
    const unsigned char* mCursor;
    unsigned char mBitsLeft;
};
