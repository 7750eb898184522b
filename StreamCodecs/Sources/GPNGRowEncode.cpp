#include "GPNGRowEncode.h"

#include <algorithm>
#include <cstring>

#include "GImageRowLimit.h"
#include "GPNGRowPredictor.h"

namespace {
const int32_t cReserveStep = 1 << 20;
}

GPNGRowEncode::GPNGRowEncode(GInStream* source, bool ownsSource, unsigned char tag, int32_t columns,
                             int32_t colors, int32_t bits)
    : mSource(source), mOwnsSource(ownsSource), mTag(tag), mRowLength(0), mBpp(1), mPendingPos(0), mEndReached(false)
{
    try {
        CommonConstructor(columns, colors, bits);
    } catch (...) {
        if (mOwnsSource)
            delete mSource;
        throw;
    }
}

GPNGRowEncode::~GPNGRowEncode()
{
    if (mOwnsSource)
        delete mSource;
}

void GPNGRowEncode::CommonConstructor(int32_t columns, int32_t colors, int32_t bits)
{
    mRowLength = GImageRowLimit::RowBytes(columns, colors, bits);
    mBpp = GImageRowLimit::PixelBytes(colors, bits);
    for (GBuffer* row : {&mRow, &mPrevious}) {
        row->SetLength(mBpp + mRowLength);
        std::memset(row->GetWritePtr(), 0, size_t(row->GetLength()));
    }
}

GInStream* GPNGRowEncode::CreateClone() const
{
    return nullptr;
}

bool GPNGRowEncode::EncodeNextRow()
{
    mSource->Read(mInput, mRowLength);
    // What the read delivered, never more than asked.
    const int32_t n = std::min(mInput.GetLength(), mRowLength);
    if (n < 1)
        return false;
    unsigned char* row = mRow.GetWritePtr() + mBpp;
    const unsigned char* previous = mPrevious.GetPtr() + mBpp;
    std::memcpy(row, mInput.GetPtr(), size_t(n));
    // After a short row the rest of the previous row stays the up neighbour.
    if (n < mRowLength)
        std::memcpy(row + n, previous + n, size_t(mRowLength - n));
    mPending.SetLength(n);
    GPNGRowPredictor::EncodeRow(mTag, row, n, previous, mBpp, mPending.GetWritePtr());
    mRow.Swap(mPrevious);
    mPendingPos = 0;
    return true;
}

int32_t GPNGRowEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (mEndReached)
        return -1;
    if (max < 1)
        return 0;
    out.Allocate(std::min(max, cReserveStep));
    while (out.GetLength() < max) {
        if (mPendingPos < mPending.GetLength()) {
            const int32_t k = std::min(mPending.GetLength() - mPendingPos, max - out.GetLength());
            out.AppendByteArray(mPending.GetPtr() + mPendingPos, k);
            mPendingPos += k;
            continue;
        }
        if (!EncodeNextRow()) {
            mEndReached = true;
            break;
        }
        out += mTag;
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GPNGRowEncode::Reset()
{
    // Deliberately nothing: an encoder goes on where it stands.
}
