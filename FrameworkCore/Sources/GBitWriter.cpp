/*
 * Packs bits into bytes for a GOutStream, most significant bit first, in the same order GBitReader
 * reads them. Bytes collect in a block of cBlockSize bytes, which is written out whole each time
 * it fills. mCursor marks the byte being filled and mFreeBits counts its free low bits. The
 * destructor writes the bytes of a partly filled block, including the current byte.
 */
#include "GBitWriter.h"

#include <algorithm>
#include <exception>

#include "GBitUtils.h"
#include "GOutStream.h"

GBitWriter::GBitWriter(GOutStream& target)
    : mTarget(target), mCursor(nullptr), mFreeBits(0), mUncaughtAtConstruction(std::uncaught_exceptions())
{
    // The block is sized once, so Refresh can fill it in place.
    mBuffer.SetLength(cBlockSize);
}

GBitWriter::~GBitWriter() noexcept(false)
{
    if (!mCursor)
        return;
    // Trims the length to the bytes used; the free bits of a partly filled last byte are written
    // as zero.
    mBuffer.SetLength(int32_t(mCursor - mBuffer.GetWritePtr()) + 1);
    // Only when no new exception is propagating may the write throw out of the destructor.
    if (std::uncaught_exceptions() <= mUncaughtAtConstruction) {
        mTarget.Write(mBuffer);
        return;
    }
    // A second exception during unwinding would end the process.
    try {
        mTarget.Write(mBuffer);
    } catch (...) {
    }
}

void GBitWriter::Refresh()
{
    unsigned char* start = mBuffer.GetWritePtr();
    if (!mCursor) {
        mCursor = start;
    } else if (mCursor + 1 == start + cBlockSize) {
        mTarget.Write(mBuffer);
        mCursor = start;
    } else {
        ++mCursor;
    }
    *mCursor = 0;
    mFreeBits = 8;
}

void GBitWriter::WriteBits(uint32_t value, uint32_t n)
{
    while (n > 0) {
        if (mFreeBits == 0)
            Refresh();
        const uint32_t k = std::min<uint32_t>(mFreeBits, n);
        // E.g. writing 5 in 3 bits into a fresh byte: k = 3, bits = 5, mFreeBits becomes 5, and
        // the byte gets 5 << 5 = 0xA0.
        const uint32_t bits = GBitUtils::RangeValue(value, (unsigned char)n, (unsigned char)k);
        mFreeBits = (unsigned char)(mFreeBits - k);
        n -= k;
        *mCursor = (unsigned char)(*mCursor | (bits << mFreeBits));
    }
}

void GBitWriter::WriteNBits(uint32_t value, uint32_t n)
{
    // A field wider than 32 bits gets zero padding in front of its 32 value bits.
    if (n > 32)
        WriteNIdenticalBits(0, n - 32);
    WriteBits(value, std::min<uint32_t>(n, 32));
}

void GBitWriter::WriteNBits(uint64_t value, uint32_t n)
{
    if (n > 64)
        WriteNIdenticalBits(0, n - 64);
    n = std::min<uint32_t>(n, 64);
    if (n > 32) {
        WriteBits(uint32_t(value >> 32), n - 32);
        n = 32;
    }
    WriteBits(uint32_t(value), n);
}

void GBitWriter::WriteNIdenticalBits(uint32_t bit, uint32_t n)
{
    const uint32_t bits = bit ? 0xFFFFFFFFu : 0;
    for (; n > 0; n -= std::min<uint32_t>(n, 32))
        WriteBits(bits, std::min<uint32_t>(n, 32));
}

void GBitWriter::NextByteBoundary()
{
    // The next write starts a new byte; the free bits left here stay zero.
    mFreeBits = 0;
}
