/*
 * Holds a byte array that either owns a block from GAllocator or borrows the caller's memory.
 * mCapacity carries cAllocatedBit for an owned block and the array size in the cArraySizeMask
 * bits. Owned blocks keep two bytes beyond mLength, where GetPtr and GetWritePtr write two zeros
 * that end the data as 8-bit or 16-bit text. Methods that change bytes in place call MakeOwned
 * first, and the others build a new block. Searches work on bytes or 16-bit units, and comparisons
 * order by bytes, then by length.
 */
#include "GBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "GAllocator.h"
#include "GByteHash.h"

namespace {

// What GetPtr hands out for a buffer without bytes: reads as an empty 8-bit
// or 16-bit string.
const unsigned char sZeroArea[4] = {0, 0, 0, 0};

// A block size a third beyond the need, at least 8 bytes.
inline uint32_t Grow(int64_t need)
{
    // E.g. need 12 gives 16, and need 5 gives 6, raised to 8.
    const int64_t grown = need + need / 3;
    return uint32_t(grown < 8 ? 8 : grown);
}

inline unsigned char* NewBlock(uint32_t size)
{
    return static_cast<unsigned char*>(GAllocator::GetInstance().Alloc(size));
}

}  // namespace

GBuffer::GBuffer(const GBuffer& other) : GBuffer()
{
    *this = other;
}

GBuffer& GBuffer::operator=(const GBuffer& other)
{
    if (this == &other)
        return *this;
    // An owned source is copied into this buffer's own memory, at most its length plus two bytes.
    if (other.GetAllocated()) {
        CopyByteArray(other.mData, other.mLength, int32_t(other.GetArraySize()));
    } else if (other.mData) {
        FreeBlock();
        mData = other.mData;
        mLength = other.mLength;
        mCapacity = other.mCapacity;
    } else {
        // Any block of this buffer's own stays for later use.
        mLength = 0;
    }
    return *this;
}

GBuffer::GBuffer(const char* text) : GBuffer()
{
    if (text)
        SetText(text, int32_t(std::strlen(text)));
}

GBuffer& GBuffer::operator=(const char* text)
{
    if (text)
        SetText(text, int32_t(std::strlen(text)));
    else
        mLength = 0;
    return *this;
}

GBuffer::GBuffer(const unsigned char* bytes, int32_t n) : GBuffer()
{
    CopyByteArray(bytes, n, n);
}

GBuffer::~GBuffer()
{
    FreeBlock();
}

void GBuffer::FreeBlock() const
{
    if (GetAllocated())
        GAllocator::GetInstance().Free(mData, GetArraySize());
}

void GBuffer::SetText(const char* text, int32_t n)
{
    // Copies one byte more than n, so the text's terminating zero comes along.
    CopyByteArray(reinterpret_cast<const unsigned char*>(text), n, n + 1);
}

void GBuffer::Set(const unsigned char* bytes, int32_t n)
{
    CopyByteArray(bytes, n, n);
}

void GBuffer::SetFromStatic(const char* text)
{
    if (!text) {
        mLength = 0;
        return;
    }
    const int32_t n = int32_t(std::strlen(text));
    // The array size n + 1 lets GetPtr use the text's own terminating zero.
    TakeByteArray(reinterpret_cast<const unsigned char*>(text), n, n + 1);
}

void GBuffer::SetFromStatic(const char* text, int32_t n, int32_t arraySize)
{
    TakeByteArray(reinterpret_cast<const unsigned char*>(text), n, arraySize == -1 ? n + 1 : arraySize);
}

void GBuffer::Swap(GBuffer& other)
{
    std::swap(mData, other.mData);
    std::swap(mLength, other.mLength);
    std::swap(mCapacity, other.mCapacity);
}

// With no bytes, only the length drops to zero and any own block stays. Otherwise the memory is
// borrowed, and arraySize is recorded as how many bytes may be read.
void GBuffer::TakeByteArray(const unsigned char* bytes, int32_t n, int32_t arraySize)
{
    if (!bytes || n <= 0) {
        mLength = 0;
        return;
    }
    FreeBlock();
    mData = const_cast<unsigned char*>(bytes);
    mLength = n;
    mCapacity = uint32_t(arraySize < 0 ? 0 : arraySize) & cArraySizeMask;
}

// The block needs n + 2 bytes, and bytesToCopy is clamped to 0..n + 2. So n = 5 with bytesToCopy 6
// copies six bytes into a seven-byte block.
void GBuffer::CopyByteArray(const unsigned char* bytes, int32_t n, int32_t bytesToCopy)
{
    if (!bytes || n <= 0) {
        mLength = 0;
        return;
    }
    const int64_t need = int64_t(n) + 2;
    const size_t count = size_t(bytesToCopy > need ? need : (bytesToCopy < 0 ? 0 : bytesToCopy));
    if (OwnsAtLeast(need)) {
        // memmove, as the bytes may lie inside this very block.
        std::memmove(mData, bytes, count);
    } else {
        unsigned char* block = NewBlock(uint32_t(need));
        std::memcpy(block, bytes, count);
        // The old block is freed only after the copy, so bytes taken from it are still valid while
        // copying.
        FreeBlock();
        mData = block;
        mCapacity = cAllocatedBit | uint32_t(need);
    }
    mLength = n;
}

// Only mLength bytes are copied; the two spare bytes stay unset until GetPtr or GetWritePtr writes
// them.
void GBuffer::Reallocate(uint32_t arraySize) const
{
    unsigned char* block = NewBlock(arraySize);
    if (mLength > 0)
        std::memcpy(block, mData, size_t(mLength));
    FreeBlock();
    mData = block;
    mCapacity = cAllocatedBit | (arraySize & cArraySizeMask);
}

void GBuffer::MakeOwned() const
{
    // Copies borrowed bytes into an owned block of exactly their length plus two.
    if (!GetAllocated() && mData)
        Reallocate(uint32_t(mLength) + 2);
}

void GBuffer::Allocate(int32_t n)
{
    // Borrowed memory is never written, so it never counts as room.
    if (n < 0 || OwnsAtLeast(int64_t(n) + 2))
        return;
    // A borrower that becomes an owner keeps all its bytes.
    Reallocate(uint32_t(std::max(n, mLength)) + 2);
}

void GBuffer::SetLength(int32_t n)
{
    // Bytes beyond the old length are not cleared, and shrinking keeps the block.
    Allocate(n);
    mLength = n;
}

const unsigned char* GBuffer::GetPtr() const
{
    // Never returns null: a buffer without data hands out sZeroArea.
    if (!mData)
        return sZeroArea;
    if (!GetAllocated()) {
        if (mLength == 0)
            return sZeroArea;
        // Read the byte after the data only where the lender said it may be
        // read; a zero there terminates the borrowed text as it lies.
        if (int64_t(GetArraySize()) > mLength && mData[mLength] == 0)
            return mData;
        // Borrowed text without a readable zero after it is copied into an owned block, so even
        // this const call can move the data.
        MakeOwned();
    }
    // Each call writes two zeros past the data, into the spare room every owned block keeps.
    mData[mLength] = 0;
    mData[mLength + 1] = 0;
    return mData;
}

unsigned char* GBuffer::GetWritePtr()
{
    // Unlike GetPtr, a buffer without a block gives null here.
    if (!mData)
        return nullptr;
    MakeOwned();
    mData[mLength] = 0;
    mData[mLength + 1] = 0;
    return mData;
}

unsigned char& GBuffer::operator[](int32_t index)
{
    MakeOwned();
    return mData[index];
}

char16_t GBuffer::GetWordAt(int32_t index) const
{
    char16_t unit;
    // index counts 16-bit units at byte offset 2 * index; memcpy reads them unaligned, in the
    // machine's byte order.
    std::memcpy(&unit, mData + 2 * size_t(index), sizeof unit);
    return unit;
}

void GBuffer::SetWordAt(int32_t index, char16_t unit)
{
    MakeOwned();
    std::memcpy(mData + 2 * size_t(index), &unit, sizeof unit);
}

void GBuffer::AppendByteArray(const unsigned char* bytes, int32_t n)
{
    if (!bytes || n <= 0)
        return;
    // Room for the appended bytes plus the two spare bytes.
    const int64_t need = int64_t(mLength) + n + 2;
    if (OwnsAtLeast(need)) {
        std::memmove(mData + mLength, bytes, size_t(n));
    } else {
        // The new bytes may lie in the old block: copy them before it goes.
        const uint32_t size = Grow(need);
        unsigned char* block = NewBlock(size);
        if (mLength > 0)
            std::memcpy(block, mData, size_t(mLength));
        std::memcpy(block + mLength, bytes, size_t(n));
        FreeBlock();
        mData = block;
        mCapacity = cAllocatedBit | size;
    }
    mLength += n;
}

GBuffer& GBuffer::operator+=(const GBuffer& other)
{
    AppendByteArray(other.mData, other.mLength);
    return *this;
}

GBuffer& GBuffer::operator+=(const char* text)
{
    if (text)
        AppendByteArray(reinterpret_cast<const unsigned char*>(text), int32_t(std::strlen(text)));
    return *this;
}

GBuffer& GBuffer::operator+=(unsigned char byte)
{
    // Room for the new byte plus two spare. E.g. at length 10 the block becomes Grow(11) + 2 = 16
    // bytes.
    if (!OwnsAtLeast(int64_t(mLength) + 3))
        Reallocate(Grow(int64_t(mLength) + 1) + 2);
    mData[mLength++] = byte;
    return *this;
}

GBuffer& GBuffer::operator+=(char16_t unit)
{
    if (!OwnsAtLeast(int64_t(mLength) + 4))
        Reallocate(Grow(int64_t(mLength) + 2) + 2);
    // The unit lands at the current byte length, which need not be even.
    std::memcpy(mData + mLength, &unit, sizeof unit);
    mLength += 2;
    return *this;
}

void GBuffer::ReplaceByteArray(int32_t pos, int32_t count, const unsigned char* bytes, int32_t n)
{
    // A null or negative source turns the call into a plain removal of count bytes.
    if (n < 0 || !bytes)
        n = 0;
    // Bytes taken from this buffer's own block would be overwritten or freed
    // on the way: work from a copy of them.
    const int64_t extent = GetAllocated() ? int64_t(GetArraySize()) : int64_t(mLength);
    if (n > 0 && mData && bytes >= mData && bytes < mData + extent) {
        GBuffer copy(bytes, n);
        ReplaceByteArray(pos, count, copy.mData, n);
        return;
    }
    // E.g. length 10, pos 2, count 3 and n 5 give tail 5 and newLength 12, and the tail moves from
    // offset 5 to offset 7.
    const int32_t tail = mLength - pos - count;
    const int32_t newLength = mLength - count + n;
    const int64_t need = int64_t(newLength) + 2;
    if (OwnsAtLeast(need)) {
        if (tail > 0)
            std::memmove(mData + pos + n, mData + pos + count, size_t(tail));
    } else {
        const uint32_t size = Grow(need);
        unsigned char* block = NewBlock(size);
        // The new block gets the head, a gap of n bytes and the tail; the gap is filled below.
        if (pos > 0)
            std::memcpy(block, mData, size_t(pos));
        if (tail > 0)
            std::memcpy(block + pos + n, mData + pos + count, size_t(tail));
        FreeBlock();
        mData = block;
        mCapacity = cAllocatedBit | size;
    }
    if (n > 0)
        std::memcpy(mData + pos, bytes, size_t(n));
    mLength = newLength;
}

void GBuffer::Replace(int32_t pos, int32_t count, const GBuffer& by)
{
    ReplaceByteArray(pos, count, by.mData, by.mLength);
}

void GBuffer::Remove(int32_t pos, int32_t count)
{
    ReplaceByteArray(pos, count, nullptr, 0);
}

bool GBuffer::FindAndReplace(int32_t from, unsigned char a, unsigned char b)
{
    // With no match the buffer is left as it is and not made owned; otherwise every later a
    // becomes b.
    int32_t at = FindFirstOccurrence(a, from);
    if (at < 0)
        return false;
    MakeOwned();
    for (; at < mLength; ++at)
        if (mData[at] == a)
            mData[at] = b;
    return true;
}

bool GBuffer::FindAndReplace(int32_t from, const GBuffer& what, const GBuffer& by)
{
    if (what.IsEmpty())
        return false;
    // what or by may be this buffer itself: keep them as they were.
    const GBuffer search(what.mData, what.mLength);
    const GBuffer replacement(by.mData, by.mLength);
    bool replaced = false;
    int32_t at = FindSubBuffer(search, from, false);
    while (at >= 0) {
        Replace(at, search.mLength, replacement);
        replaced = true;
        // The search resumes after the inserted text, so a replacement that holds the searched
        // text is not matched again: replacing "a" by "aa" in "aa" gives "aaaa".
        at = FindSubBuffer(search, at + replacement.mLength, false);
    }
    return replaced;
}

void GBuffer::GetSubBuffer(GBuffer& out, int32_t from, int32_t n) const
{
    // An out-of-range start or a zero count gives an empty result. A negative or too large count
    // runs to the end, so length 10, from 7 and n 5 take 3 bytes.
    if (from < 0 || from >= mLength || n == 0) {
        out.Clear();
        return;
    }
    if (n < 0 || n > mLength - from)
        n = mLength - from;
    // When out is this buffer, the range is copied first and then assigned.
    if (&out == this) {
        const GBuffer copy(mData + from, n);
        out = copy;
        return;
    }
    out.Set(mData + from, n);
}

GBuffer GBuffer::GetSubBuffer(int32_t from, int32_t n) const
{
    GBuffer out;
    GetSubBuffer(out, from, n);
    return out;
}

namespace {

template <class Unit>
bool InSet(Unit u, const Unit* set, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (set[i] == u)
            return true;
    return false;
}

}  // namespace

int32_t GBuffer::FindFirstOccurrence(unsigned char byte, int32_t from) const
{
    if (from < 0)
        from = 0;
    if (from >= mLength)
        return -1;
    const void* hit = std::memchr(mData + from, byte, size_t(mLength - from));
    return hit ? int32_t(static_cast<const unsigned char*>(hit) - mData) : -1;
}

int32_t GBuffer::FindFirstOccurrence(char16_t unit, int32_t from) const
{
    // Works in whole 16-bit units: from and the result are unit indices, and an odd last byte is
    // not searched, so 7 bytes hold 3 units.
    const int32_t units = mLength / 2;
    for (int32_t i = from < 0 ? 0 : from; i < units; ++i)
        if (GetWordAt(i) == unit)
            return i;
    return -1;
}

int32_t GBuffer::FindFirstOccurrence(const unsigned char* set, int32_t n, int32_t from) const
{
    for (int32_t i = from < 0 ? 0 : from; i < mLength; ++i)
        if (InSet(mData[i], set, n))
            return i;
    return -1;
}

int32_t GBuffer::FindFirstOccurrence(const char16_t* set, int32_t n, int32_t from) const
{
    const int32_t units = mLength / 2;
    for (int32_t i = from < 0 ? 0 : from; i < units; ++i)
        if (InSet(GetWordAt(i), set, n))
            return i;
    return -1;
}

int32_t GBuffer::FindFirstNonOccurrence(const unsigned char* set, int32_t n, int32_t from) const
{
    for (int32_t i = from < 0 ? 0 : from; i < mLength; ++i)
        if (!InSet(mData[i], set, n))
            return i;
    return -1;
}

int32_t GBuffer::FindFirstNonOccurrence(const char16_t* set, int32_t n, int32_t from) const
{
    const int32_t units = mLength / 2;
    for (int32_t i = from < 0 ? 0 : from; i < units; ++i)
        if (!InSet(GetWordAt(i), set, n))
            return i;
    return -1;
}

int32_t GBuffer::FindLastOccurrence(unsigned char byte, int32_t last) const
{
    // A last beyond the data starts at the final byte; a negative one finds nothing.
    for (int32_t i = last >= mLength ? mLength - 1 : last; i >= 0; --i)
        if (mData[i] == byte)
            return i;
    return -1;
}

int32_t GBuffer::FindLastOccurrence(char16_t unit, int32_t last) const
{
    const int32_t units = mLength / 2;
    for (int32_t i = last >= units ? units - 1 : last; i >= 0; --i)
        if (GetWordAt(i) == unit)
            return i;
    return -1;
}

int32_t GBuffer::FindSubBuffer(const GBuffer& what, int32_t from, bool units16) const
{
    // An empty pattern matches at 0, whatever from is.
    if (what.mLength == 0)
        return 0;
    if (mLength == 0 || what.mLength > mLength)
        return -1;
    if (from < 0)
        from = 0;
    const size_t size = size_t(what.mLength);
    // The search starts at a byte (or unit) and the match must end inside.
    const int64_t start = units16 ? 2 * int64_t(from) : int64_t(from);
    // From here no match could fit: length 10 with a 4-byte pattern allows starts up to 6.
    if (start > int64_t(mLength) - int64_t(size))
        return -1;
    const unsigned char* at = mData + start;
    const unsigned char* const end = mData + mLength;
    while (const void* hit = memmem(at, size_t(end - at), what.mData, size)) {
        const auto* found = static_cast<const unsigned char*>(hit);
        const int32_t offset = int32_t(found - mData);
        if (!units16)
            return offset;
        // Units start at even offsets: a match across two units goes on.
        if (offset % 2 == 0)
            return offset / 2;
        at = found + 1;
    }
    return -1;
}

uint32_t GBuffer::GetHash() const
{
    return GByteHash::Of(mData, mLength);
}

namespace {

int Compare(const GBuffer& a, const GBuffer& b)
{
    // memcmp orders bytes as unsigned. On an equal common prefix the shorter buffer comes first,
    // so "ab" < "abc".
    const int32_t common = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
    if (common > 0) {
        const int order = std::memcmp(a.GetRawData(), b.GetRawData(), size_t(common));
        if (order != 0)
            return order;
    }
    return a.GetLength() < b.GetLength() ? -1 : (a.GetLength() > b.GetLength() ? 1 : 0);
}

}  // namespace

bool operator==(const GBuffer& a, const GBuffer& b)
{
    return a.GetLength() == b.GetLength() &&
           (a.GetLength() == 0 || std::memcmp(a.GetRawData(), b.GetRawData(), size_t(a.GetLength())) == 0);
}

bool operator!=(const GBuffer& a, const GBuffer& b)
{
    return !(a == b);
}

bool operator<(const GBuffer& a, const GBuffer& b)
{
    return Compare(a, b) < 0;
}

bool operator>(const GBuffer& a, const GBuffer& b)
{
    return Compare(a, b) > 0;
}

bool operator<=(const GBuffer& a, const GBuffer& b)
{
    return !(a > b);
}

bool operator>=(const GBuffer& a, const GBuffer& b)
{
    return !(a < b);
}

GBuffer operator+(const GBuffer& a, const GBuffer& b)
{
    // If a borrows, sum first borrows the same memory; appending a non-empty b moves it into a
    // block of its own.
    GBuffer sum(a);
    sum += b;
    return sum;
}
