#include "GAddZeroes.h"

#include <algorithm>

#include "GBuffer.h"

GAddZeroes::GAddZeroes(GInStream& source, int32_t zerosToAdd, int32_t zerosAdded)
    : mOwnsSource(false), mSource(&source), mZerosAdded(zerosAdded), mZerosToAdd(zerosToAdd)
{
}

GAddZeroes::GAddZeroes(GInStream* source, int32_t zerosToAdd, int32_t zerosAdded)
    : mOwnsSource(source != nullptr), mSource(source), mZerosAdded(zerosAdded), mZerosToAdd(zerosToAdd)
{
}

GAddZeroes::GAddZeroes(const GAddZeroes& other)
    : GInStream(other),
      mOwnsSource(other.mOwnsSource),
      mSource(other.mSource),
      mZerosAdded(other.mZerosAdded),
      mZerosToAdd(other.mZerosToAdd)
{
    other.mOwnsSource = false;
}

GAddZeroes::~GAddZeroes()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GAddZeroes::CreateClone() const
{
    GInStream* source = mSource ? mSource->CreateClone() : nullptr;
    if (!source)
        return nullptr;
    return new GAddZeroes(source, mZerosToAdd, mZerosAdded);
}

int32_t GAddZeroes::Read(GBuffer& out, int32_t max)
{
    // Without a source only the zeros remain.
    int32_t got = mSource ? mSource->Read(out, max) : -1;
    if (got < 1) {
        out.Clear();
        got = 0;
    }
    int32_t added = 0;
    if (got < max) {
        added = std::max(0, std::min(max - got, mZerosToAdd - mZerosAdded));
        for (int32_t i = 0; i < added; ++i)
            out += static_cast<unsigned char>(0x30);
        mZerosAdded += added;
    }
    const int32_t total = got + added;
    return total > 0 ? total : -1;
}

void GAddZeroes::Reset()
{
    mZerosAdded = 0;
    if (mSource)
        mSource->Reset();
}
