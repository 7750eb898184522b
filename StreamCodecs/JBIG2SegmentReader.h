#pragma once
#include <cstdint>

#include "JBIG2StreamInput.h"

// Reads the data of one segment: it meets the end at the segment's end, so a
// decoder that looks ahead or stops early never moves the next header. An
// unbounded reader (a segment of unknown length, or the headers) reads on
// wherever the input goes.
class JBIG2SegmentReader {
public:
    static const int64_t cUnbounded = -1;

    JBIG2SegmentReader() : mInput(nullptr), mRemaining(cUnbounded) {}

    void Start(JBIG2StreamInput* input, int64_t length)
    {
        mInput = input;
        mRemaining = length;
    }

    int ReadByte()
    {
        if (mRemaining == 0 || !mInput)
            return -1;
        const int b = mInput->ReadByte();
        if (b >= 0 && mRemaining > 0)
            --mRemaining;
        return b;
    }

    // Up to n bytes into `out`, as ReadByte would give them; their number.
    size_t ReadBytes(uint8_t* out, size_t n)
    {
        if (!mInput)
            return 0;
        if (mRemaining >= 0 && int64_t(n) > mRemaining)
            n = size_t(mRemaining);
        const size_t got = mInput->ReadBytes(out, n);
        if (mRemaining > 0)
            mRemaining -= int64_t(got);
        return got;
    }

    // Drops what is left of a bounded segment, stopping at the end of input.
    void SkipRest()
    {
        while (mRemaining > 0 && ReadByte() >= 0) {
        }
    }

    int64_t GetRemaining() const { return mRemaining; }

    // Big-endian fields; false at the end.
    bool ReadU8(uint32_t& value)
    {
        const int b = ReadByte();
        if (b < 0)
            return false;
        value = uint32_t(b);
        return true;
    }
    bool ReadS8(int32_t& value)
    {
        uint32_t u;
        if (!ReadU8(u))
            return false;
        value = int32_t(int8_t(uint8_t(u)));
        return true;
    }
    bool ReadU16(uint32_t& value) { return ReadBytes(2, value); }
    bool ReadU24(uint32_t& value) { return ReadBytes(3, value); }
    bool ReadU32(uint32_t& value) { return ReadBytes(4, value); }
    bool ReadS32(int32_t& value)
    {
        uint32_t u;
        if (!ReadU32(u))
            return false;
        value = int32_t(u);
        return true;
    }

private:
    bool ReadBytes(int n, uint32_t& value)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const int b = ReadByte();
            if (b < 0)
                return false;
            v = (v << 8) | uint32_t(b);
        }
        value = v;
        return true;
    }

    JBIG2StreamInput* mInput;
    int64_t mRemaining;
};
