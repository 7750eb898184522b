#include "GJBIG2StreamInput.h"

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
