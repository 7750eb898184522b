#include "GPNGRowDecode.h"

#include <algorithm>
#include <cstring>

#include "GImageRowLimit.h"
#include "GPNGRowPredictor.h"
#include "GSimpleException.h"

namespace {
const int32_t cWrongTag = 2457;
// Output is reserved up to this much ahead; larger requests grow as they fill.
const int32_t cReserveStep = 1 << 20;
}  // namespace

GPNGRowDecode::GPNGRowDecode(GInStream* source, bool ownsSource, unsigned char tag, int32_t columns,
                             int32_t colors, int32_t bits)
    : mSource(source), mOwnsSource(ownsSource), mTag(tag), mRowLength(0), mBpp(1), mPendingPos(0), mPendingCount(0), mRowLeft(0), mEndReached(false)
{
    try {
        CommonConstructor(columns, colors, bits);
    } catch (...) {
        if (mOwnsSource)
            delete mSource;
        throw;
    }
}

GPNGRowDecode::~GPNGRowDecode()
{
    if (mOwnsSource)
        delete mSource;
}

void GPNGRowDecode::CommonConstructor(int32_t columns, int32_t colors, int32_t bits)
{
    mRowLength = GImageRowLimit::RowBytes(columns, colors, bits);
    mBpp = GImageRowLimit::PixelBytes(colors, bits);
    if (mTag != GPNGRowPredictor::eNone)
        ClearRows();
}

void GPNGRowDecode::ClearRows()
{
    for (GBuffer* row : {&mRow, &mPrevious}) {
        row->SetLength(mBpp + mRowLength);
        std::memset(row->GetWritePtr(), 0, size_t(row->GetLength()));
    }
}

GInStream* GPNGRowDecode::CreateClone() const
{
    return nullptr;
}

bool GPNGRowDecode::ReadTag()
{
    if (mSource->Read(mInput, 1) != 1 || mInput.GetLength() != 1)
        return false;
    if (mInput[0] != mTag)
        throw GSimpleException(cWrongTag);
    return true;
}

bool GPNGRowDecode::DecodeNextRow()
{
    if (!ReadTag())
        return false;
    mSource->Read(mInput, mRowLength);
    // What the read delivered, never more than asked.
    const int32_t n = std::min(mInput.GetLength(), mRowLength);
    unsigned char* row = mRow.GetWritePtr() + mBpp;
    const unsigned char* previous = mPrevious.GetPtr() + mBpp;
    GPNGRowPredictor::DecodeRow(mTag, mInput.GetPtr(), n, row, previous, mBpp);
    // After a short row the rest of the previous row stays the up neighbour.
    if (n < mRowLength)
        std::memcpy(row + n, previous + n, size_t(mRowLength - n));
    mRow.Swap(mPrevious);
    mPendingPos = mBpp;
    mPendingCount = n;
    return true;
}

void GPNGRowDecode::CopyRows(GBuffer& out, int32_t max)
{
    while (out.GetLength() < max) {
        if (mRowLeft == 0) {
            if (!ReadTag())
                break;
            mRowLeft = mRowLength;
            continue;
        }
        const int32_t want = std::min(mRowLeft, max - out.GetLength());
        mSource->Read(mInput, want);
        // What the read delivered, never more than asked.
        const int32_t got = std::min(mInput.GetLength(), want);
        if (got < 1)
            break;
        out.AppendByteArray(mInput.GetPtr(), got);
        // What the read delivered, not what was asked: a short read leaves
        // the rest of the row to the next one.
        mRowLeft -= got;
    }
    if (out.GetLength() < max)
        mEndReached = true;
}

int32_t GPNGRowDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mEndReached)
        return -1;
    if (max < 1)
        return 0;
    out.Allocate(std::min(max, cReserveStep));
    if (mTag == GPNGRowPredictor::eNone) {
        CopyRows(out, max);
    } else {
        while (out.GetLength() < max) {
            if (mPendingCount == 0) {
                if (!DecodeNextRow()) {
                    mEndReached = true;
                    break;
                }
                continue;
            }
            const int32_t k = std::min(mPendingCount, max - out.GetLength());
            out.AppendByteArray(mPrevious.GetPtr() + mPendingPos, k);
            mPendingPos += k;
            mPendingCount -= k;
        }
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GPNGRowDecode::Reset()
{
    mSource->Reset();
    mPendingPos = 0;
    mPendingCount = 0;
    mRowLeft = 0;
    mEndReached = false;
    if (mTag != GPNGRowPredictor::eNone)
        ClearRows();
}
