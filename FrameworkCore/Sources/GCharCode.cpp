/*
 * Holds a character code of 1 to 255 bytes, kept in mInline when short and in an allocator block
 * when longer than cMaxInternalCharCodeLength. Resize is the only place that allocates, so each
 * setter resizes first and then writes the bytes. Codes of up to 4 bytes also act as big-endian
 * numbers for conversion and arithmetic, while comparison and hashing use the raw bytes at any
 * length.
 */
#include "GCharCode.h"

#include <cstring>

#include "GAllocator.h"
#include "GBuffer.h"
#include "GByteOrder.h"

namespace {

// The length byte cannot describe longer codes.
const int32_t cMaxCharCodeLength = 255;

}  // namespace

GCharCode::GCharCode() : mInline{} {}

GCharCode::GCharCode(unsigned char byte) : mInline{} { Set(byte); }

GCharCode::GCharCode(char16_t unit) : mInline{} { Set(unit); }

GCharCode::GCharCode(const unsigned char* bytes, int32_t count) : mInline{} { Set(bytes, count); }

GCharCode::GCharCode(uint32_t value, int32_t length) : mInline{} { Set(value, length); }

GCharCode::GCharCode(const GBuffer& bytes) : mInline{} { Set(bytes); }

GCharCode::GCharCode(const GCharCode& other) : mInline{} { Set(other.Get(), other.mLength); }

GCharCode& GCharCode::operator=(const GCharCode& other)
{
    if (this != &other)
        Set(other.Get(), other.mLength);
    return *this;
}

GCharCode::~GCharCode() { Clear(); }

const unsigned char* GCharCode::Get() const { return IsInline() ? mInline : mBlock; }

unsigned char* GCharCode::Bytes() { return IsInline() ? mInline : mBlock; }

// An unchanged length keeps the bytes. Otherwise Clear frees any block and zeroes mInline first,
// and the caller must write the bytes of a new block.
void GCharCode::Resize(int32_t length)
{
    if (length == mLength)
        return;
    Clear();
    if (length > cMaxInternalCharCodeLength)
        mBlock = static_cast<unsigned char*>(GAllocator::GetInstance().Alloc(unsigned(length)));
    mLength = uint8_t(length);
}

void GCharCode::Clear()
{
    if (!IsInline())
        GAllocator::GetInstance().Free(mBlock, mLength);
    mLength = 0;
    std::memset(mInline, 0, sizeof mInline);
}

void GCharCode::Set(unsigned char byte)
{
    Resize(1);
    mInline[0] = byte;
}

void GCharCode::Set(char16_t unit) { Set(uint32_t(unit), 2); }

void GCharCode::Set(const unsigned char* bytes, int32_t count)
{
    if (bytes == nullptr || count <= 0 || count > cMaxCharCodeLength) {
        Clear();
        return;
    }
    // Example: on a 3-byte code, Set(Get() + 1, 2) keeps its last two bytes.
    if (bytes >= Get() && bytes < Get() + mLength) {
        // Copying from our own storage: take the bytes aside first.
        GCharCode copy(*this);
        Set(copy.Get() + (bytes - Get()), count);
        return;
    }
    Resize(count);
    std::memcpy(Bytes(), bytes, size_t(count));
}

void GCharCode::Set(const GBuffer& bytes)
{
    Set(static_cast<const unsigned char*>(bytes.GetRawData()), bytes.GetLength());
}

void GCharCode::Set(uint32_t value, int32_t length)
{
    // A length outside 0 to 4 leaves the code unchanged, and 0 empties it. Example: Set(0x8140, 2)
    // stores 0x81 then 0x40, and any higher bytes of value are dropped.
    if (length < 0 || length > 4)
        return;
    Resize(length);
    for (int32_t i = length - 1; i >= 0; --i, value >>= 8)
        mInline[i] = static_cast<unsigned char>(value & 0xFF);
}

void GCharCode::SetWithMinLength(uint32_t value)
{
    // Picks the fewest bytes that hold value: 0x12 gives 1 byte, 0x1234 gives 2, 0x010000 gives 3,
    // and zero still takes 1 byte.
    int32_t length = 1;
    if (value > 0xFFFFFF)
        length = 4;
    else if (value & 0xFF0000)
        length = 3;
    else if (value & 0xFF00)
        length = 2;
    Set(value, length);
}

void GCharCode::SetUnicode(const GBuffer& utf16)
{
    const int32_t units = utf16.GetLength() / 2;
    // More than 127 units empty the code. Each unit is stored high byte first, and an odd last
    // byte of utf16 is ignored.
    if (units <= 0 || units * 2 > cMaxCharCodeLength) {
        Clear();
        return;
    }
    Resize(units * 2);
    unsigned char* out = Bytes();
    for (int32_t i = 0; i < units; ++i) {
        const char16_t unit = utf16.GetWordAt(i);
        out[2 * i] = static_cast<unsigned char>(unit >> 8);
        out[2 * i + 1] = static_cast<unsigned char>(unit & 0xFF);
    }
}

void GCharCode::Get(GBuffer& bytes) const { bytes.Set(Get(), mLength); }

void GCharCode::GetUnicode(GBuffer& utf16) const
{
    utf16.Clear();
    const unsigned char* in = Get();
    for (int32_t i = 0; i + 1 < mLength; i += 2)
        utf16 += char16_t((in[i] << 8) | in[i + 1]);
}

GCharCode::operator uint32_t() const
{
    if (mLength < 1 || mLength > 4)
        return 0;
    uint32_t value = 0;
    for (int32_t i = 0; i < mLength; ++i)
        value = (value << 8) | mInline[i];
    return value;
}

int32_t GCharCode::operator-(const GCharCode& other) const
{
    // Subtracts as unsigned and then reads the result as signed, so 0x8140 minus 0x8141 gives -1.
    return int32_t(uint32_t(*this) - uint32_t(other));
}

GCharCode& GCharCode::operator+=(uint32_t amount)
{
    // The sum is stored back at the current length, so a carry past it is lost: 0xFF of length 1
    // plus 1 becomes 0x00.
    if (amount != 0)
        Set(uint32_t(*this) + amount, mLength);
    return *this;
}

uint32_t GCharCode::GetHash() const
{
    // Seeds the hash with the length, then for each byte rotates the hash left by 4 bits and XORs
    // the byte in.
    uint32_t hash = mLength;
    const unsigned char* bytes = Get();
    for (int32_t i = 0; i < mLength; ++i)
        hash = (hash >> 28) ^ (hash << 4) ^ bytes[i];
    return hash;
}

bool operator==(const GCharCode& a, const GCharCode& b)
{
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.Get(), b.Get(), size_t(a.GetLength())) == 0;
}

bool operator!=(const GCharCode& a, const GCharCode& b) { return !(a == b); }

bool operator<(const GCharCode& a, const GCharCode& b)
{
    // Shorter codes sort before longer ones, and codes of equal length compare bytewise as
    // unsigned, so 0xFF sorts before 0x0100.
    if (a.GetLength() != b.GetLength())
        return a.GetLength() < b.GetLength();
    return std::memcmp(a.Get(), b.Get(), size_t(a.GetLength())) < 0;
}

bool operator<=(const GCharCode& a, const GCharCode& b) { return a < b || a == b; }

bool operator>(const GCharCode& a, const GCharCode& b) { return !(a <= b); }

bool operator>=(const GCharCode& a, const GCharCode& b) { return !(a < b); }

GBuffer& GBuffer::operator+=(const GCharCode& code)
{
    AppendByteArray(code.Get(), code.GetLength());
    return *this;
}
