#include "GJPXBoxReader.h"

#include <algorithm>

#include "GInStream.h"
#include "GSimpleException.h"

namespace {
const int32_t cUnexpectedEnd = 2453;
// A box's content is read in steps of this size, so that the memory held
// grows only with what the source really delivers.
const int32_t cReadStep = 1 << 20;
// The largest content a GBuffer can hold, whatever the limit says.
const uint64_t cBufferLimit = 0x7FFFFFF0u;

uint64_t BigEndian(const unsigned char* p, int32_t n)
{
    uint64_t value = 0;
    for (int32_t i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

[[noreturn]] void ThrowUnexpectedEnd()
{
    throw GSimpleException(cUnexpectedEnd);
}

uint64_t ContentLimit()
{
    return std::min(GJPXBoxReader::sContentLimit, cBufferLimit);
}
}  // namespace

uint64_t GJPXBoxReader::sContentLimit = uint64_t(1) << 30;

GJPXBoxReader::GJPXBoxReader(GInStream& source)
    : mSource(&source), mPosition(0), mNextSubBox(0), mContentEnd(0), mType(0), mContentLength(0), mLastBox(false)
{
}

uint32_t GJPXBoxReader::ReadBox()
{
    mContent.Clear();
    mPosition = mNextSubBox = mContentEnd = 0;
    mContentLength = 0;
    mType = 0;
    if (mLastBox)
        return 0;
    GBuffer header;
    if (mSource->Read(header, 8) != 8)
        return 0;
    const uint32_t lbox = uint32_t(BigEndian(header.GetPtr(), 4));
    const uint32_t type = uint32_t(BigEndian(header.GetPtr() + 4, 4));
    if (lbox == 0) {
        mLastBox = true;
        ReadToEnd();
    } else if (lbox == 1) {
        if (mSource->Read(header, 8) != 8)
            ThrowUnexpectedEnd();
        const uint64_t xlbox = BigEndian(header.GetPtr(), 8);
        if (xlbox < 16)
            ThrowUnexpectedEnd();
        ReadContent(xlbox - 16);
    } else {
        if (lbox < 8)
            ThrowUnexpectedEnd();
        ReadContent(lbox - 8);
    }
    mType = type;
    mContentEnd = mContent.GetLength();
    mContentLength = uint64_t(mContentEnd);
    return type;
}

void GJPXBoxReader::ReadContent(uint64_t length)
{
    if (length > ContentLimit())
        ThrowUnexpectedEnd();
    GBuffer step;
    uint64_t left = length;
    while (left > 0) {
        const int32_t n = int32_t(std::min<uint64_t>(left, cReadStep));
        if (mSource->Read(step, n) != n)
            ThrowUnexpectedEnd();
        if (mContent.IsEmpty())
            mContent.Swap(step);
        else
            mContent.AppendByteArray(step.GetPtr(), n);
        left -= uint64_t(n);
    }
}

void GJPXBoxReader::ReadToEnd()
{
    const uint64_t limit = ContentLimit();
    GBuffer step;
    while (mSource->Read(step, cReadStep) > 0) {
        if (uint64_t(mContent.GetLength()) + uint64_t(step.GetLength()) > limit)
            ThrowUnexpectedEnd();
        if (mContent.IsEmpty())
            mContent.Swap(step);
        else
            mContent.AppendByteArray(step.GetPtr(), step.GetLength());
    }
}

uint32_t GJPXBoxReader::NextSubBox()
{
    const int32_t end = mContent.GetLength();
    if (mNextSubBox >= end)
        return 0;
    const int32_t start = mNextSubBox;
    const int32_t left = end - start;
    if (left < 8)
        ThrowUnexpectedEnd();
    const unsigned char* p = mContent.GetPtr() + start;
    const uint32_t lbox = uint32_t(BigEndian(p, 4));
    const uint32_t type = uint32_t(BigEndian(p + 4, 4));
    int32_t headerLength = 8;
    uint64_t boxLength;
    if (lbox == 0) {
        // Runs to the end of the enclosing box, and ends the file's boxes.
        boxLength = uint64_t(left);
        mLastBox = true;
    } else if (lbox == 1) {
        if (left < 16)
            ThrowUnexpectedEnd();
        boxLength = BigEndian(p + 8, 8);
        headerLength = 16;
    } else {
        boxLength = lbox;
    }
    // A length shorter than its own header, or reaching past the enclosing
    // box, cannot be walked.
    if (boxLength < uint64_t(headerLength) || boxLength > uint64_t(left))
        ThrowUnexpectedEnd();
    mType = type;
    mPosition = start + headerLength;
    mContentEnd = start + int32_t(boxLength);
    mNextSubBox = mContentEnd;
    mContentLength = boxLength - uint64_t(headerLength);
    return type;
}

uint64_t GJPXBoxReader::GetValue(int32_t n)
{
    if (GetBytesLeft() < n)
        ThrowUnexpectedEnd();
    const uint64_t value = BigEndian(mContent.GetPtr() + mPosition, n);
    mPosition += n;
    return value;
}

uint8_t GJPXBoxReader::GetByteValue()
{
    return uint8_t(GetValue(1));
}

uint16_t GJPXBoxReader::GetWordValue()
{
    return uint16_t(GetValue(2));
}

uint32_t GJPXBoxReader::GetLongValue()
{
    return uint32_t(GetValue(4));
}

uint64_t GJPXBoxReader::GetLongLongValue()
{
    return GetValue(8);
}

int32_t GJPXBoxReader::Skip(int32_t count)
{
    if (count <= 0)
        return 0;
    if (count <= GetBytesLeft()) {
        mPosition += count;
        return count;
    }
    // Short of the count: stop on the last byte, never move back.
    const int32_t target = std::max(mPosition, mContentEnd - 1);
    const int32_t moved = target - mPosition;
    mPosition = target;
    return moved;
}

GSmartPtr<GBuffer> GJPXBoxReader::GetBoxData(int32_t count) const
{
    const int32_t n = std::max(0, std::min(count, GetBytesLeft()));
    return GSmartPtr<GBuffer>(new GBuffer(mContent.GetPtr() + mPosition, n));
}
