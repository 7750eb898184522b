#include "GJBIG2StreamInput.h"

#include <algorithm>
#include <cstring>

#include "GInStream.h"

GJBIG2StreamInput::GJBIG2StreamInput(GInStream* source, bool ownsSource)
    : mSource(source), mData(nullptr), mPosition(0), mEnd(0), mOwnsSource(ownsSource)
{
}

GJBIG2StreamInput::~GJBIG2StreamInput()
{
    if (mOwnsSource)
        delete mSource;
}

bool GJBIG2StreamInput::Refill()
{
    mBuffer.Clear();
    mData = nullptr;
    mPosition = 0;
    mEnd = 0;
    if (!mSource || mSource->Read(mBuffer, cRefillSize) < 1)
        return false;
    mEnd = mBuffer.GetLength();
    mData = mBuffer.GetPtr();
    return mEnd > 0;
}

size_t GJBIG2StreamInput::ReadBytes(uint8_t* out, size_t n)
{
    size_t done = 0;
    while (done < n && (mPosition < mEnd || Refill())) {
        const size_t take = std::min(n - done, size_t(mEnd - mPosition));
        std::memcpy(out + done, mData + mPosition, take);
        mPosition += int32_t(take);
        done += take;
    }
    return done;
}

int GJBIG2StreamInput::GetPosition()
{
    return -1;
}

void GJBIG2StreamInput::Restart()
{
    if (mSource)
        mSource->Reset();
    mBuffer.Clear();
    mData = nullptr;
    mPosition = 0;
    mEnd = 0;
}
