#include "JBIG2ArithCoder.h"

namespace {

// T.88 Table E.1, Qe scaled by 2^16 like A and C.
constexpr uint32_t cQe[47] = {
    0x56010000, 0x34010000, 0x18010000, 0x0AC10000, 0x05210000, 0x02210000, 0x56010000, 0x54010000,
    0x48010000, 0x38010000, 0x30010000, 0x24010000, 0x1C010000, 0x16010000, 0x56010000, 0x54010000,
    0x51010000, 0x48010000, 0x38010000, 0x34010000, 0x30010000, 0x28010000, 0x24010000, 0x22010000,
    0x1C010000, 0x18010000, 0x16010000, 0x14010000, 0x12010000, 0x11010000, 0x0AC10000, 0x09C10000,
    0x08A10000, 0x05210000, 0x04410000, 0x02A10000, 0x02210000, 0x01410000, 0x01110000, 0x00850000,
    0x00490000, 0x00250000, 0x00150000, 0x00090000, 0x00050000, 0x00010000, 0x56010000};
constexpr uint8_t cNMPS[47] = {1,  2,  3,  4,  5,  38, 7,  8,  9,  10, 11, 12, 13, 29, 15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                               33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 45, 46};
constexpr uint8_t cNLPS[47] = {1,  6,  9,  12, 29, 33, 6,  14, 14, 14, 17, 18, 20, 21, 14, 14,
                               15, 16, 17, 18, 19, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 46};
constexpr uint8_t cSwitch[47] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

constexpr std::array<JBIG2ArithCoder::State, 94> JBIG2ArithCoder::MakeStates()
{
    std::array<State, 94> states{};
    for (int cx = 0; cx < 94; ++cx) {
        const int index = cx >> 1;
        const int mps = cx & 1;
        states[size_t(cx)].qe = cQe[index];
        states[size_t(cx)].afterMps = uint8_t(cNMPS[index] << 1 | mps);
        states[size_t(cx)].afterLps = uint8_t(cNLPS[index] << 1 | (mps ^ cSwitch[index]));
    }
    return states;
}

const std::array<JBIG2ArithCoder::State, 94> JBIG2ArithCoder::cStates = MakeStates();

JBIG2ArithCoder::JBIG2ArithCoder()
    : mReader(nullptr), mC(0), mA(0x80000000u), mCT(0), mByte(0xFF), mNextByte(0xFF), mPrev(1), mFill(0)
{
}

int JBIG2ArithCoder::NextInput() const
{
    // The end of input reads as 0xFF: with the marker rule it feeds 1 bits.
    const int b = mReader ? mReader->ReadByte() : -1;
    return b < 0 ? 0xFF : b;
}

void JBIG2ArithCoder::Start(JBIG2SegmentReader* reader)
{
    mReader = reader;
    mFill = 0;
    mByte = uint32_t(NextInput());
    mNextByte = uint32_t(NextInput());
    mC = (mByte ^ 0xFF) << 16;
    ByteIn();
    mC <<= 7;
    mCT -= 7;
    mA = 0x80000000u;
}

void JBIG2ArithCoder::ByteIn()
{
    if (mByte == 0xFF) {
        if (mNextByte > 0x8F) {
            // A marker: feed 1 bits and stay in front of it.
            mCT = 8;
            if (mFill <= cMaxFill)
                ++mFill;
        } else {
            mByte = mNextByte;
            mNextByte = uint32_t(NextInput());
            mC = mC + 0xFE00 - (mByte << 9);
            mCT = 7;
        }
    } else {
        mByte = mNextByte;
        mNextByte = uint32_t(NextInput());
        mC = mC + 0xFF00 - (mByte << 8);
        mCT = 8;
    }
}

int JBIG2ArithCoder::DecodeIntBit(JBIG2ContextStats& stats)
{
    const int bit = DecodeBit(mPrev, stats);
    if (mPrev < 256)
        mPrev = (mPrev << 1) | uint32_t(bit);
    else
        mPrev = (((mPrev << 1) | uint32_t(bit)) & 0x1FF) | 0x100;
    return bit;
}

uint32_t JBIG2ArithCoder::DecodeIntBits(int n, JBIG2ContextStats& stats)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 1) | uint32_t(DecodeIntBit(stats));
    return v;
}

bool JBIG2ArithCoder::DecodeInt(int32_t& value, JBIG2ContextStats& stats)
{
    mPrev = 1;
    const int sign = DecodeIntBit(stats);
    int64_t v;
    if (!DecodeIntBit(stats)) {
        v = DecodeIntBits(2, stats);
    } else if (!DecodeIntBit(stats)) {
        v = int64_t(DecodeIntBits(4, stats)) + 4;
    } else if (!DecodeIntBit(stats)) {
        v = int64_t(DecodeIntBits(6, stats)) + 20;
    } else if (!DecodeIntBit(stats)) {
        v = int64_t(DecodeIntBits(8, stats)) + 84;
    } else if (!DecodeIntBit(stats)) {
        v = int64_t(DecodeIntBits(12, stats)) + 340;
    } else {
        v = int64_t(DecodeIntBits(32, stats)) + 4436;
    }
    if (sign) {
        if (v == 0)
            return false;
        v = -v;
    }
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int32_t(v);
    return true;
}

uint32_t JBIG2ArithCoder::DecodeIAID(int bits, JBIG2ContextStats& stats)
{
    uint32_t prev = 1;
    for (int i = 0; i < bits; ++i)
        prev = (prev << 1) | uint32_t(DecodeBit(prev, stats));
    return prev - (uint32_t(1) << bits);
}
