/*
 * Holds a range of character codes as a low and a high code of equal length, stored back to back
 * in 2 * mLength bytes, inline when short and in an allocator block otherwise. The whole-range
 * setters build the new bytes aside before releasing the old storage, so sources that point into
 * this range stay valid. SetLow and SetHigh go through SetPart, which writes one half and ignores
 * codes of another length. GetCount reads both ends as big-endian numbers of up to 4 bytes.
 */
#include "GCharCodeRange.h"

#include <cstring>

#include "GAllocator.h"
#include "GBuffer.h"
#include "GCharCode.h"

namespace {

const int32_t cMaxCodeLength = 255;

// Reads length bytes high byte first. GetCount passes at most 4 bytes, so the value fits.
uint32_t BigEndianValue(const unsigned char* bytes, int32_t length)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < length; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void StoreBigEndian(unsigned char* out, uint32_t value, int32_t length)
{
    for (int32_t i = length - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

GCharCodeRange::GCharCodeRange() : mInline{} {}

GCharCodeRange::GCharCodeRange(const unsigned char* low, const unsigned char* high, int32_t length)
    : mInline{}
{
    Set(low, high, length);
}

GCharCodeRange::GCharCodeRange(const GCharCode& low, const GCharCode& high) : mInline{}
{
    Set(low, high);
}

GCharCodeRange::GCharCodeRange(const GBuffer& low, const GBuffer& high) : mInline{}
{
    Set(low, high);
}

GCharCodeRange::GCharCodeRange(uint32_t low, uint32_t high, int32_t length) : mInline{}
{
    Set(low, high, length);
}

GCharCodeRange::GCharCodeRange(const GCharCodeRange& other) : mInline{}
{
    Set(other.GetLow(), other.GetHigh(), other.mLength);
}

GCharCodeRange& GCharCodeRange::operator=(const GCharCodeRange& other)
{
    if (this != &other)
        Set(other.GetLow(), other.GetHigh(), other.mLength);
    return *this;
}

GCharCodeRange::~GCharCodeRange() { Clear(); }

unsigned char* GCharCodeRange::Bytes() { return IsInline() ? mInline : mBlock; }

const unsigned char* GCharCodeRange::GetLow() const { return IsInline() ? mInline : mBlock; }

const unsigned char* GCharCodeRange::GetHigh() const { return GetLow() + mLength; }

void GCharCodeRange::Clear()
{
    if (!IsInline())
        GAllocator::GetInstance().Free(mBlock, 2u * mLength);
    mLength = 0;
    std::memset(mInline, 0, sizeof mInline);
}

void GCharCodeRange::Resize(int32_t length)
{
    if (length == mLength)
        return;
    Clear();
    if (length > cMaxInternalCharCodeLength)
        mBlock = static_cast<unsigned char*>(GAllocator::GetInstance().Alloc(2u * unsigned(length)));
    mLength = uint8_t(length);
}

void GCharCodeRange::Set(const unsigned char* low, const unsigned char* high, int32_t length)
{
    // mLength is a uint8_t, so lengths above 255 are treated like null input and empty the range.
    if (low == nullptr || high == nullptr || length <= 0 || length > cMaxCodeLength) {
        Clear();
        return;
    }
    // Fill the new storage before the old is released: the sources may lie in it.
    unsigned char inlineCopy[sizeof mInline] = {};
    unsigned char* target = inlineCopy;
    if (length > cMaxInternalCharCodeLength)
        target = static_cast<unsigned char*>(GAllocator::GetInstance().Alloc(2u * unsigned(length)));
    std::memcpy(target, low, size_t(length));
    std::memcpy(target + length, high, size_t(length));
    // Clear runs only after both halves are copied out, so freeing the old block cannot spoil low
    // or high.
    Clear();
    mLength = uint8_t(length);
    if (IsInline())
        std::memcpy(mInline, inlineCopy, sizeof mInline);
    else
        mBlock = target;
}

void GCharCodeRange::Set(const GCharCode& low, const GCharCode& high)
{
    if (low.GetLength() != high.GetLength()) {
        Clear();
        return;
    }
    Set(low.Get(), high.Get(), low.GetLength());
}

void GCharCodeRange::Set(const GBuffer& low, const GBuffer& high)
{
    if (low.GetLength() != high.GetLength()) {
        Clear();
        return;
    }
    Set(static_cast<const unsigned char*>(low.GetRawData()),
        static_cast<const unsigned char*>(high.GetRawData()), low.GetLength());
}

void GCharCodeRange::Set(uint32_t low, uint32_t high, int32_t length)
{
    // Lengths outside 1 to 4 leave the range unchanged. Example: Set(0x8140, 0x817E, 2) stores 81
    // 40 81 7E, and GetCount then gives 0x817E - 0x8140 + 1 = 63.
    if (length < 1 || length > 4)
        return;
    Resize(length);
    StoreBigEndian(Bytes(), low, length);
    StoreBigEndian(Bytes() + length, high, length);
}

void GCharCodeRange::SetPart(int32_t offsetInCodes, const unsigned char* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0 || length > cMaxCodeLength)
        return;
    // An empty range takes the length of the first half written, with both halves zeroed, so after
    // SetLow alone the high end is all zero bytes.
    if (mLength == 0) {
        Resize(length);
        std::memset(Bytes(), 0, 2 * size_t(length));
    }
    // A code of another length cannot belong to this range.
    if (length != mLength)
        return;
    // memmove is needed because bytes may point into this range's own storage. An offsetInCodes of
    // 0 writes the low half and 1 the high half.
    std::memmove(Bytes() + offsetInCodes * mLength, bytes, size_t(length));
}

void GCharCodeRange::SetLow(const unsigned char* bytes, int32_t length) { SetPart(0, bytes, length); }

void GCharCodeRange::SetLow(const GBuffer& bytes)
{
    SetPart(0, static_cast<const unsigned char*>(bytes.GetRawData()), bytes.GetLength());
}

void GCharCodeRange::SetLow(const GCharCode& code) { SetPart(0, code.Get(), code.GetLength()); }

void GCharCodeRange::SetHigh(const unsigned char* bytes, int32_t length) { SetPart(1, bytes, length); }

void GCharCodeRange::SetHigh(const GBuffer& bytes)
{
    SetPart(1, static_cast<const unsigned char*>(bytes.GetRawData()), bytes.GetLength());
}

void GCharCodeRange::SetHigh(const GCharCode& code) { SetPart(1, code.Get(), code.GetLength()); }

void GCharCodeRange::GetLow(GCharCode& code) const { code.Set(GetLow(), mLength); }

void GCharCodeRange::GetHigh(GCharCode& code) const { code.Set(GetHigh(), mLength); }

int32_t GCharCodeRange::GetCount() const
{
    if (mLength < 1 || mLength > 4)
        return 0;
    // Empty ranges and ranges of more than 4 bytes count as 0. Both ends are included, so a low
    // equal to the high gives 1.
    return int32_t(BigEndianValue(GetHigh(), mLength) - BigEndianValue(GetLow(), mLength) + 1);
}

bool operator==(const GCharCodeRange& a, const GCharCodeRange& b)
{
    // Comparing 2 * length bytes from the low end covers both halves at once.
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetLow(), b.GetLow(), 2 * size_t(a.GetLength())) == 0;
}

bool operator!=(const GCharCodeRange& a, const GCharCodeRange& b) { return !(a == b); }
