/*
 * Reads a GInStream as a sequence of bits, taking the most significant bit of each byte first.
 * Bytes are fetched cRefillSize at a time into mBuffer. mCursor marks the current byte and
 * mBitsLeft counts its unread low bits. ReadBits gathers up to 32 bits across byte borders, and
 * DropBits and both ReadNBits build on it.
 */
#include "GBitReader.h"

#include <algorithm>

#include "GBitUtils.h"
#include "GInStream.h"

GBitReader::GBitReader(GInStream& source) : mSource(source), mCursor(nullptr), mBitsLeft(0)
{
}

bool GBitReader::Refresh()
{
    // Moves to the next buffered byte while one remains. Otherwise it refills, and a failed or
    // empty read resets all state, so the next call goes back to the stream.
    if (mCursor && mCursor + 1 < mBuffer.GetRawData() + mBuffer.GetLength()) {
        ++mCursor;
    } else {
        if (mSource.Read(mBuffer, cRefillSize) < 1 || mBuffer.IsEmpty()) {
            mBuffer.Clear();
            mCursor = nullptr;
            mBitsLeft = 0;
            return false;
        }
        mCursor = mBuffer.GetRawData();
    }
    mBitsLeft = 8;
    return true;
}

bool GBitReader::ReadBits(uint32_t n, uint32_t& value)
{
    value = 0;
    while (n > 0) {
        // On a failed refill, value keeps the bits gathered so far.
        if (mBitsLeft == 0 && !Refresh())
            return false;
        // Takes only as many bits as both the current byte and the request still have. E.g. a
        // fresh byte 0xB3 with n = 5 gives k = 5, RangeValue returns 0xB3 >> 3 = 22, and 3 bits
        // stay for the next read.
        const uint32_t k = std::min<uint32_t>(mBitsLeft, n);
        const uint32_t bits = GBitUtils::RangeValue(*mCursor, mBitsLeft, (unsigned char)k);
        mBitsLeft = (unsigned char)(mBitsLeft - k);
        n -= k;
        // Earlier chunks already sit above the n bits still to come, so each chunk lands in its
        // final place.
        value |= bits << n;
    }
    return true;
}

bool GBitReader::DropBits(uint32_t n)
{
    uint32_t ignored;
    for (; n > 32; n -= 32)
        if (!ReadBits(32, ignored))
            return false;
    return ReadBits(n, ignored);
}

bool GBitReader::ReadNBits(uint32_t n, uint32_t& value)
{
    value = 0;
    // A field wider than 32 bits keeps only its last 32 bits; the leading ones are skipped.
    if (n > 32 && !DropBits(n - 32))
        return false;
    return ReadBits(std::min<uint32_t>(n, 32), value);
}

bool GBitReader::ReadNBits(uint32_t n, uint64_t& value)
{
    value = 0;
    if (n > 64 && !DropBits(n - 64))
        return false;
    n = std::min<uint32_t>(n, 64);
    uint32_t high = 0;
    uint32_t low = 0;
    // The high word holds the first n - 32 bits and the low word the last 32; for n <= 32 only the
    // low word is read.
    const bool highRead = n <= 32 || ReadBits(n - 32, high);
    const bool lowRead = highRead && ReadBits(std::min<uint32_t>(n, 32), low);
    value = (uint64_t(high) << 32) | low;
    return lowRead;
}

void GBitReader::NextByteBoundary()
{
    // The rest of the current byte is discarded, so the next read starts a fresh byte.
    mBitsLeft = 0;
}
