#include "GPNGOptiDecode.h"

#include <algorithm>
#include <cstring>

#include "GImageRowLimit.h"
#include "GPNGRowPredictor.h"
#include "GRowSurplus.h"
#include "GSimpleException.h"

namespace {
const int32_t cWrongTag = 2457;
const int32_t cReserveStep = 1 << 20;
}  // namespace

GPNGOptiDecode::GPNGOptiDecode(GInStream& source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(&source), mOwnsSource(false), mRowLength(0), mBpp(1), mSurplusPos(0)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GPNGOptiDecode::GPNGOptiDecode(GInStream* source, int32_t columns, int32_t colors, int32_t bitsPerComponent)
    : mSource(source), mOwnsSource(true), mRowLength(0), mBpp(1), mSurplusPos(0)
{
    CommonConstructor(columns, colors, bitsPerComponent);
}

GPNGOptiDecode::~GPNGOptiDecode()
{
    if (mOwnsSource)
        delete mSource;
}

void GPNGOptiDecode::CommonConstructor(int32_t columns, int32_t colors, int32_t bits)
{
    try {
        mRowLength = GImageRowLimit::RowBytes(columns, colors, bits);
    } catch (...) {
        if (mOwnsSource)
            delete mSource;
        throw;
    }
    mBpp = GImageRowLimit::PixelBytes(colors, bits);
    ClearRows();
}

void GPNGOptiDecode::ClearRows()
{
    for (GBuffer* row : {&mRow, &mPrevious}) {
        row->SetLength(mBpp + mRowLength);
        std::memset(row->GetWritePtr(), 0, size_t(row->GetLength()));
    }
}

GInStream* GPNGOptiDecode::CreateClone() const
{
    return nullptr;
}

bool GPNGOptiDecode::DecodeAndAppendNextRow(GBuffer& out)
{
    if (mSource->Read(mInput, 1) != 1 || mInput.GetLength() != 1)
        return false;
    const unsigned char tag = mInput[0];
    mSource->Read(mInput, mRowLength);
    // What the read delivered, never more than asked.
    const int32_t n = std::min(mInput.GetLength(), mRowLength);
    if (n < 1)
        return false;
    if (tag > GPNGRowPredictor::ePaeth)
        throw GSimpleException(cWrongTag);
    unsigned char* row = mRow.GetWritePtr() + mBpp;
    const unsigned char* previous = mPrevious.GetPtr() + mBpp;
    GPNGRowPredictor::DecodeRow(tag, mInput.GetPtr(), n, row, previous, mBpp);
    // After a short row the rest of the previous row stays the up neighbour.
    if (n < mRowLength)
        std::memcpy(row + n, previous + n, size_t(mRowLength - n));
    mRow.Swap(mPrevious);
    out.AppendByteArray(mPrevious.GetPtr() + mBpp, n);
    return true;
}

int32_t GPNGOptiDecode::Read(GBuffer& out, int32_t max)
{
    return GRowSurplus::Read(
        out, max, mSurplus, mSurplusPos,
        [&](int32_t) { return int32_t(std::min<int64_t>(max, cReserveStep) + mRowLength); },
        [this](GBuffer& rows) { return DecodeAndAppendNextRow(rows); });
}

void GPNGOptiDecode::Reset()
{
    mSource->Reset();
    mSurplus.Clear();
    mSurplusPos = 0;
    ClearRows();
}
