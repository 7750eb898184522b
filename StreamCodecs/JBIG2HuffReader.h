#pragma once
#include <cstdint>

#include "JBIG2SegmentReader.h"

// The bit reader of Huffman-coded JBIG2 data: bits most significant first,
// running on across bytes. It holds no more than the byte it is in, so the
// segment reader stands right after the last bit read; Reset drops the rest
// of that byte, which aligns the next read to a byte.
class JBIG2HuffReader {
public:
    JBIG2HuffReader() : mReader(nullptr), mByte(0), mBits(0), mOut(false) {}

    // Reads from `reader`, starting empty.
    void Start(JBIG2SegmentReader* reader)
    {
        mReader = reader;
        Reset();
    }
    void Reset()
    {
        mBits = 0;
        mOut = false;
    }

    // False at the end of the input (the reader then remembers it ran out).
    bool ReadBit(uint32_t& bit)
    {
        if (mBits == 0 && !Load())
            return false;
        --mBits;
        bit = (mByte >> mBits) & 1;
        return true;
    }
    // n bits, 0 to 32, the first in the most significant place.
    bool ReadBits(int n, uint32_t& value);

    // Whether a read met the end of the input since the last Reset.
    bool RanOut() const { return mOut; }
    // Unread bits of the current byte.
    int GetBitsLeft() const { return mBits; }

private:
    bool Load();

    JBIG2SegmentReader* mReader;
    uint32_t mByte;
    int mBits;
    bool mOut;
};
