/*
 * A GInStream that decodes LZW data from a source stream in chunks. Codes are taken most
 * significant bit first from a bit buffer, starting at 9 bits wide. Each dictionary entry holds a
 * prefix code, a last byte and a length. Output goes straight into the caller's buffer, and a
 * string that does not fit is kept in mPending for the next Read. The decoder sets itself up on
 * the first Read. earlyChange widens codes one entry sooner, and Reset restarts decoding and
 * rewinds the source.
 */
#include "GLZWDecode.h"

#include <algorithm>
#include <cstring>

#include "GSimpleException.h"

namespace {
const int32_t cInvalidDataToDecode = 2452;
const int32_t cReadSize = 2048;
}  // namespace

GLZWDecode::GLZWDecode(GInStream& source, bool earlyChange)
    : mSource(&source), mOwnsSource(false), mEarlyChange(earlyChange ? 1 : 0)
{
    ResetInternal();
}

GLZWDecode::GLZWDecode(GInStream* source, bool earlyChange)
    : mSource(source), mOwnsSource(true), mEarlyChange(earlyChange ? 1 : 0)
{
    ResetInternal();
}

// The copy clones the source and owns the clone. The output pointer and counts are zeroed because
// they point into a caller's buffer only during a Read.
GLZWDecode::GLZWDecode(const GLZWDecode& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true), mReadBuffer(other.mReadBuffer),
      mReadPos(other.mReadPos), mPendingPos(other.mPendingPos), mPendingLength(other.mPendingLength),
      mOutput(nullptr), mWritten(0), mRequested(0), mInitialized(other.mInitialized),
      mPreviousCode(other.mPreviousCode), mEndReached(other.mEndReached), mTableSize(other.mTableSize),
      mEarlyChange(other.mEarlyChange), mBitBuffer(other.mBitBuffer), mWidthThreshold(other.mWidthThreshold),
      mCodeWidth(other.mCodeWidth), mBufferedBits(other.mBufferedBits)
{
    std::memcpy(mPending, other.mPending, sizeof mPending);
    std::copy(other.mTable, other.mTable + cTableSize, mTable);
}

GLZWDecode::~GLZWDecode()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GLZWDecode::CreateClone() const
{
    GLZWDecode* clone = new GLZWDecode(*this);
    // If the source cannot be cloned, no copy is returned.
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GLZWDecode::ResetInternal()
{
    mReadBuffer.Clear();
    mReadPos = 0;
    mPendingPos = 0;
    mPendingLength = 0;
    mOutput = nullptr;
    mWritten = 0;
    mRequested = 0;
    mInitialized = false;
    mPreviousCode = 0;
    mEndReached = false;
    mTableSize = 0;
    mBitBuffer = 0;
    mWidthThreshold = 0;
    mCodeWidth = 9;
    mBufferedBits = 0;
}

void GLZWDecode::Reset()
{
    ResetInternal();
    mSource->Reset();
}

bool GLZWDecode::FillBuffer()
{
    mReadPos = 0;
    // A new chunk restarts the read position at 0. An empty or failed read clears the buffer and
    // reports false.
    if (mSource->Read(mReadBuffer, cReadSize) < 1) {
        mReadBuffer.Clear();
        return false;
    }
    return true;
}

int32_t GLZWDecode::GetCode()
{
    // Bytes are shifted in until a whole code is available, and running out of data yields
    // cEndCode so the end of input acts as an end code. For example, at width 9 with 16 bits held,
    // the top 9 bits are returned and 7 stay buffered.
    while (mBufferedBits < mCodeWidth) {
        unsigned char byte;
        if (!ReadByte(byte))
            return cEndCode;
        mBitBuffer = (mBitBuffer << 8) | byte;
        mBufferedBits = uint8_t(mBufferedBits + 8);
    }
    mBufferedBits = uint8_t(mBufferedBits - mCodeWidth);
    return int32_t((mBitBuffer >> mBufferedBits) & ((1u << mCodeWidth) - 1));
}

void GLZWDecode::InitializeDecoder()
{
    unsigned char first;
    unsigned char second;
    if (!ReadByte(first) || !ReadByte(second))
        throw GSimpleException(cInvalidDataToDecode);
    // The first two bytes are preloaded as 16 bits, and a source with fewer than two bytes is
    // invalid.
    mBitBuffer = uint32_t(first) << 8 | second;
    mBufferedBits = 16;
    // The first 256 entries are the single bytes. They are never overwritten, because growth
    // starts from mTableSize.
    for (int32_t c = 0; c < 256; ++c)
        mTable[c] = DictEntry(static_cast<unsigned char>(c));
    ClearTable();
    mInitialized = true;
}

void GLZWDecode::ClearTable()
{
    mCodeWidth = 9;
    // The width restarts at 9, and the first widening happens at 512 entries, or 511 with early
    // change.
    mWidthThreshold = 512 - mEarlyChange;
    for (;;) {
        mTableSize = 258;
        const int32_t code = GetCode();
        mPreviousCode = int16_t(code);
        // Repeated clear codes are consumed here. The first real code must lie within the cleared
        // table and is output directly without adding an entry.
        if (code > cEndCode)
            throw GSimpleException(cInvalidDataToDecode);
        if (code == cEndCode) {
            mEndReached = true;
            return;
        }
        if (code != cClearCode) {
            DecodeData(code);
            return;
        }
    }
}

void GLZWDecode::DecodeData(int32_t code)
{
    // Strings are built backwards by following prefix codes from the last byte. A string that fits
    // the remaining room goes straight to the output; otherwise it goes to mPending, the part that
    // fits is copied, and the rest waits for the next Read.
    const int32_t length = mTable[code].mLength;
    const int32_t room = mRequested - mWritten;
    unsigned char* to = length <= room ? mOutput + mWritten : mPending;
    for (int32_t i = length - 1, c = code; i >= 0; --i) {
        to[i] = mTable[c].mLastByte;
        c = mTable[c].mPrefixCode;
    }
    if (length <= room) {
        mWritten += length;
        return;
    }
    std::memcpy(mOutput + mWritten, mPending, size_t(room));
    mWritten = mRequested;
    mPendingPos = room;
    mPendingLength = length;
}

void GLZWDecode::GetDataFromOutputBuffer()
{
    // Leftovers from the previous Read are handed out before any new code is read.
    const int32_t n = std::min(mPendingLength - mPendingPos, mRequested - mWritten);
    if (n <= 0)
        return;
    std::memcpy(mOutput + mWritten, mPending + mPendingPos, size_t(n));
    mWritten += n;
    mPendingPos += n;
}

int32_t GLZWDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mEndReached || max < 1)
        return -1;
    out.Allocate(max);
    mOutput = out.GetWritePtr();
    mWritten = 0;
    mRequested = max;
    if (!mInitialized)
        InitializeDecoder();
    GetDataFromOutputBuffer();
    while (mWritten < mRequested && !mEndReached) {
        const int32_t code = GetCode();
        if (code == cEndCode) {
            mEndReached = true;
            break;
        }
        if (code == cClearCode) {
            ClearTable();
            continue;
        }
        // Once the table is full, no more entries are added, but codes that are already defined
        // still decode.
        const bool full = mTableSize >= cTableSize;
        // A known code adds an entry built from the previous code's entry and this code's entry. A
        // code equal to the next free slot is the string about to be defined. Anything larger is
        // invalid.
        if (code < mTableSize) {
            if (!full)
                mTable[mTableSize] = DictEntry(mPreviousCode, mTable[mPreviousCode], mTable[code]);
        } else if (code == mTableSize && !full) {
            // The string being defined: the previous one and its own first byte.
            mTable[mTableSize] = DictEntry(mPreviousCode, mTable[mPreviousCode], mTable[mPreviousCode]);
        } else {
            throw GSimpleException(cInvalidDataToDecode);
        }
        // Without early change, the width becomes 10 at 512 entries with the next threshold at
        // 1024. With early change, it grows at 511 and then at 1023. Growth stops at the threshold
        // cTableSize - mEarlyChange.
        if (!full && ++mTableSize == mWidthThreshold && mWidthThreshold != cTableSize - mEarlyChange) {
            ++mCodeWidth;
            mWidthThreshold = 2 * mWidthThreshold + mEarlyChange;
        }
        DecodeData(code);
        mPreviousCode = int16_t(code);
    }
    out.SetLength(mWritten);
    mOutput = nullptr;
    // A Read that writes nothing, such as one that meets the end code at once, returns -1.
    return mWritten > 0 ? mWritten : -1;
}
