#pragma once
#include <cstdint>

#include "JBIG2SegmentReader.h"

// The bit reader of MMR (T.6) coded bitmaps, with the T.4 code tables. Past
// the end of input it reads 0 bits and remembers that it ran out.
class JBIG2MMRReader {
public:
    enum Mode { cPass, cHorizontal, cV0, cVR1, cVR2, cVR3, cVL1, cVL2, cVL3, cInvalid };

    JBIG2MMRReader() : mReader(nullptr), mBuffer(0), mBits(0), mPadBits(0), mTaken(0), mEnded(false), mOut(false) {}

    // Empty buffer, byte count 0, reading from `reader`.
    void Reset(JBIG2SegmentReader* reader);

    // The next mode code; an invalid one reads as pass (and takes one bit).
    Mode GetMode();
    // A run of that colour: make-up codes and their terminating code. An
    // invalid code drops one bit and counts as a run of 1.
    int64_t GetRun(bool black);
    // Reads n bits (up to 24) without looking at them.
    void SkipBits(int n);
    // Reads and drops input bytes until `total` were taken since the last
    // Reset (or the input ends).
    void DropUntilTaken(int64_t total);
    // Bytes taken from the input since the last Reset.
    int64_t GetBytesTaken() const { return mTaken; }
    // Whether a code needed bits past the end of input.
    bool RanOut() const { return mOut; }

private:
    uint32_t Peek(int n)
    {
        Fill(n);
        return mBuffer >> (32 - n);
    }
    void Consume(int n);
    // Takes bytes until n bits (up to 25) are buffered, and no more: after
    // the last code the input stands at the byte that follows it.
    void Fill(int n);
    // One code of a run table: its value (-1 invalid) and length.
    int32_t GetRunCode(bool black);

    JBIG2SegmentReader* mReader;
    uint32_t mBuffer;  // unread bits, first in the most significant place
    int mBits;
    int mPadBits;  // 0 bits after the end of input, at the end of the buffer
    int64_t mTaken;
    bool mEnded;
    bool mOut;
};
