#include "GImageBitExpander.h"

#include <algorithm>

#include "GBitExpander.h"
#include "GImageRowLimit.h"
#include "GRowSurplus.h"

namespace {
const int32_t cReserveStep = 1 << 20;
}

GImageBitExpander::GImageBitExpander(GInStream& source, const GSizeBase<int32_t>& size, int32_t components,
                                     int32_t bitsPerComponent)
    : mSource(nullptr), mOwnsSource(false), mWidth(size.GetWidth()), mHeight(size.GetHeight()),
      mComponents(components), mBitsPerComponent(bitsPerComponent), mSamplesPerRow(0), mPaddingSamplesPerRow(0), mSurplusPos(0)
{
    Initialize(&source, false);
}

GImageBitExpander::GImageBitExpander(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                                     int32_t bitsPerComponent)
    : mSource(nullptr), mOwnsSource(false), mWidth(size.GetWidth()), mHeight(size.GetHeight()),
      mComponents(components), mBitsPerComponent(bitsPerComponent), mSamplesPerRow(0), mPaddingSamplesPerRow(0), mSurplusPos(0)
{
    Initialize(source, true);
}

GImageBitExpander::GImageBitExpander(const GImageBitExpander& other)
    : GInStream(other), mSource(other.mSource->CreateClone()), mOwnsSource(true), mWidth(other.mWidth),
      mHeight(other.mHeight), mComponents(other.mComponents), mBitsPerComponent(other.mBitsPerComponent),
      mSamplesPerRow(other.mSamplesPerRow), mPaddingSamplesPerRow(other.mPaddingSamplesPerRow),
      mSurplus(other.mSurplus), mSurplusPos(other.mSurplusPos)
{
}

GImageBitExpander::~GImageBitExpander()
{
    if (mOwnsSource)
        delete mSource;
}

void GImageBitExpander::Initialize(GInStream* source, bool ownsSource)
{
    const int32_t bits = mBitsPerComponent;
    const int64_t samples = int64_t(mWidth) * mComponents;
    try {
        if (bits < 1 || (bits < 8 && bits != 1 && bits != 2 && bits != 4))
            GImageRowLimit::ThrowInvalid();
        GImageRowLimit::CheckRowBytes(samples);
    } catch (...) {
        if (ownsSource)
            delete source;
        throw;
    }
    mSamplesPerRow = int32_t(samples);
    if (bits > 7) {
        mPaddingSamplesPerRow = 0;
        mSource = source;
        mOwnsSource = ownsSource;
        return;
    }
    mSource = ownsSource ? new GBitExpander(source, bits) : new GBitExpander(*source, bits);
    mOwnsSource = true;
    mPaddingSamplesPerRow = int32_t(((8 - (samples * bits) % 8) % 8) / bits);
}

GInStream* GImageBitExpander::CreateClone() const
{
    GImageBitExpander* clone = new GImageBitExpander(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GImageBitExpander::ReadWholeScanline(GBuffer& row)
{
    if (mSource->Read(row, mSamplesPerRow) < 1)
        row.Clear();
    if (mPaddingSamplesPerRow > 0)
        mSource->Read(mPadding, mPaddingSamplesPerRow);
}

int32_t GImageBitExpander::Read(GBuffer& out, int32_t max)
{
    return GRowSurplus::Read(
        out, max, mSurplus, mSurplusPos,
        [&](int32_t) { return int32_t(std::min<int64_t>(max, cReserveStep) + mSamplesPerRow); },
        [this](GBuffer& rows) {
            ReadWholeScanline(mRow);
            if (mRow.IsEmpty())
                return false;
            rows += mRow;
            return true;
        });
}

void GImageBitExpander::Reset()
{
    mSource->Reset();
    mSurplus.Clear();
    mSurplusPos = 0;
}
