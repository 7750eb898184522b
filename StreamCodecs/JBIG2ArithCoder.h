#pragma once
#include <array>
#include <cstdint>

#include "JBIG2ContextStats.h"
#include "JBIG2SegmentReader.h"

// The MQ arithmetic decoder of T.88 Annex E, with A and C scaled by 2^16 in
// 32-bit registers. It reads from a segment reader; past the reader's end it
// reads bytes of 0xFF, which the marker rule turns into 1 bits, so a short
// input still decodes to something whole. Also the integer procedures built
// on it (IAx and IAID of T.88 Annex A).
//
// The 1 bits it feeds in front of a marker or past the end carry no
// information: once it has fed more than a few bytes of them, what it decodes
// is made up, for as long as the caller goes on asking. RanOut tells the
// caller to stop there, as other decoders stop at the end of their input.
class JBIG2ArithCoder {
public:
    JBIG2ArithCoder();

    // Bytes of 1 bits a code may still leave to be fed past its end: the
    // decoder reads ahead of the last decision, and an encoder's flush may
    // leave its last bytes of 1 bits out.
    static const int cMaxFill = 64;

    // INITDEC: starts decoding at the reader's next byte.
    void Start(JBIG2SegmentReader* reader);

    // Whether the decoder has fed more than cMaxFill bytes of 1 bits since
    // Start: it has gone well past the end of its code.
    bool RanOut() const { return mFill > cMaxFill; }

    // The registers a decoding loop may keep in locals while it runs: the
    // state bytes it writes could alias the coder's members, which would
    // then be reloaded at every step. Taken out and put back around the loop.
    struct Registers {
        uint32_t a;
        uint32_t c;
        int ct;
    };
    Registers TakeRegisters() const { return {mA, mC, mCT}; }
    void PutRegisters(const Registers& r)
    {
        mA = r.a;
        mC = r.c;
        mCT = r.ct;
    }

    int DecodeBit(uint32_t context, JBIG2ContextStats& stats)
    {
        Registers r = TakeRegisters();
        const int bit = DecodeBit(r, context, stats.GetData());
        PutRegisters(r);
        return bit;
    }
    // DECODE on taken registers, over the table's bytes.
    int DecodeBit(Registers& r, uint32_t context, uint8_t* stats)
    {
        uint8_t& cx = stats[context];
        const State& s = cStates[cx];
        const int mps = cx & 1;
        const uint32_t qe = s.qe;
        r.a -= qe;
        int bit;
        if (r.c < r.a) {
            if (r.a & 0x80000000u)
                return mps;
            // MPS exchange
            if (r.a < qe) {
                bit = 1 - mps;
                cx = s.afterLps;
            } else {
                bit = mps;
                cx = s.afterMps;
            }
        } else {
            r.c -= r.a;
            // LPS exchange
            if (r.a < qe) {
                bit = mps;
                cx = s.afterMps;
            } else {
                bit = 1 - mps;
                cx = s.afterLps;
            }
            r.a = qe;
        }
        Renormalize(r);
        return bit;
    }

    // IAx: false for OOB (and for a value that does not fit 32 bits).
    bool DecodeInt(int32_t& value, JBIG2ContextStats& stats);
    // IAID with a code length of `bits`.
    uint32_t DecodeIAID(int bits, JBIG2ContextStats& stats);

private:
    // A context's state byte (its Qe index times 2 plus its MPS) with its
    // Qe and the state bytes it moves to after an MPS or LPS
    // renormalisation, the MPS switch included: one load per decision.
    struct State {
        uint32_t qe;
        uint8_t afterMps;
        uint8_t afterLps;
    };
    static const std::array<State, 94> cStates;
    static constexpr std::array<State, 94> MakeStates();

    // RENORMD on taken registers; BYTEIN works on the members.
    void Renormalize(Registers& r)
    {
        do {
            if (r.ct == 0) {
                mC = r.c;
                ByteIn();
                r.c = mC;
                r.ct = mCT;
            }
            r.a <<= 1;
            r.c <<= 1;
            --r.ct;
        } while ((r.a & 0x80000000u) == 0);
    }
    void ByteIn();
    int NextInput() const;
    // One bit of an integer decode, with the PREV update.
    int DecodeIntBit(JBIG2ContextStats& stats);
    uint32_t DecodeIntBits(int n, JBIG2ContextStats& stats);

    JBIG2SegmentReader* mReader;
    uint32_t mC;
    uint32_t mA;
    int mCT;
    uint32_t mByte;      // the current input byte B
    uint32_t mNextByte;  // B1, read ahead
    uint32_t mPrev;
    int mFill;  // bytes of 1 bits fed since Start, counted to cMaxFill + 1
};
