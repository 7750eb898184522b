#pragma once
#include <cstdint>

#include "GRelocatable.h"

class GCharCode;

// The framework's byte string: a length-counted run of bytes followed, when
// read through GetPtr, by two zero bytes, so that the content is always a
// terminated 8-bit or 16-bit string. A buffer can borrow static memory
// (SetFromStatic); it never writes into borrowed memory, and every change first
// copies the bytes into a block of its own. A copy of a borrowing buffer borrows
// the same memory. Blocks come from GAllocator, grow by a third beyond the need
// and never shrink. Numbers are written and read as ASCII text whatever the
// process locale.
//
// Positions and counts given to ReplaceByteArray, Replace, Remove, operator[],
// GetWordAt and SetWordAt are not checked. One buffer is used by one thread at
// a time; GetPtr, though const, may take an owned copy.
class GBuffer {
public:
    static const GBuffer cEmptyBuffer;

    constexpr GBuffer() : mData(nullptr), mLength(0), mCapacity(0) {}
    GBuffer(const GBuffer& other);
    GBuffer& operator=(const GBuffer& other);
    // A copy of a zero-terminated text; null gives an empty buffer.
    GBuffer(const char* text);
    GBuffer& operator=(const char* text);
    GBuffer(const unsigned char* bytes, int32_t n);
    ~GBuffer();

    // A copy of n bytes; a null pointer or n <= 0 gives length 0 and keeps the block.
    void Set(const unsigned char* bytes, int32_t n);
    // Borrows a static text (array size: its length + 1).
    void SetFromStatic(const char* text);
    // Borrows n bytes of which arraySize may be read (-1: n + 1).
    void SetFromStatic(const char* text, int32_t n, int32_t arraySize = -1);
    void Swap(GBuffer& other);

    // Numbers as decimal text.
    explicit GBuffer(int32_t value);
    explicit GBuffer(uint32_t value);
    explicit GBuffer(int64_t value);
    explicit GBuffer(uint64_t value);
    explicit GBuffer(double value);
    GBuffer(double value, const GBuffer& format);
    void Set(int32_t value);
    void Set(uint32_t value);
    // At least digits digits, zero-padded.
    void Set(int32_t value, int32_t digits);
    // Fixed notation, up to 6 fraction digits, trailing zeros dropped.
    void Set(double value);
    // Through a printf format with exactly one floating-point conversion (and
    // any number of "%%"); another format gives an empty buffer.
    void Set(double value, const GBuffer& format);
    // Up to 15 fraction digits; scientific outside 0.001 <= |x| < 100,000.
    void SetWithHighPrecision(double value);
    // digits fraction digits (16 when outside 0 to 16).
    void SetWithPrecision(double value, int32_t digits);
    int32_t GetInt32() const;
    uint32_t GetUInt32() const;
    int64_t GetInt64() const;
    double GetReal() const;

    int32_t GetLength() const { return mLength; }
    bool IsEmpty() const { return mLength == 0; }
    void Clear() { mLength = 0; }
    // Makes room for n bytes (the block then holds n + 2).
    void Allocate(int32_t n);
    // Allocate(n), then length n; new bytes are not initialised.
    void SetLength(int32_t n);
    int32_t GetAllocatedLength() const { return GetArraySize() == 0 ? 0 : int32_t(GetArraySize()) - 2; }

    // The bytes followed by two zero bytes (a static zero area when there are
    // no bytes).
    const unsigned char* GetPtr() const;
    operator const char*() const { return reinterpret_cast<const char*>(GetPtr()); }
    operator const unsigned char*() const { return GetPtr(); }
    operator const char16_t*() const { return reinterpret_cast<const char16_t*>(GetPtr()); }
    // A writable pointer to owned bytes; null for a buffer without memory.
    unsigned char* GetWritePtr();
    // The data as it lies, with no terminator promised.
    const unsigned char* GetRawData() const { return mData; }
    unsigned char operator[](int32_t index) const { return mData[index]; }
    // Makes borrowed memory the buffer's own before handing out the byte.
    unsigned char& operator[](int32_t index);
    // The 16-bit unit at unit index i (bytes 2i and 2i + 1, machine order).
    char16_t GetWordAt(int32_t index) const;
    void SetWordAt(int32_t index, char16_t unit);

    void AppendByteArray(const unsigned char* bytes, int32_t n);
    GBuffer& operator+=(const GBuffer& other);
    GBuffer& operator+=(const char* text);
    // The code's bytes, as many as its byte count.
    // Defined with GCharCode.
    GBuffer& operator+=(const GCharCode& code);
    GBuffer& operator+=(unsigned char byte);
    GBuffer& operator+=(char16_t unit);

    void ReplaceByteArray(int32_t pos, int32_t count, const unsigned char* bytes, int32_t n);
    void Replace(int32_t pos, int32_t count, const GBuffer& by);
    void Remove(int32_t pos, int32_t count);
    // Every byte a at or after from becomes b; true when one was replaced.
    bool FindAndReplace(int32_t from, unsigned char a, unsigned char b);
    // Each occurrence of what at or after from becomes by; replaced text is not
    // searched again. An empty what replaces nothing.
    bool FindAndReplace(int32_t from, const GBuffer& what, const GBuffer& by);
    // n bytes from from; n = -1 (or too large) means to the end.
    void GetSubBuffer(GBuffer& out, int32_t from, int32_t n) const;
    GBuffer GetSubBuffer(int32_t from, int32_t n) const;

    // Searches give an index or -1; from is the first index examined.
    int32_t FindFirstOccurrence(unsigned char byte, int32_t from = 0) const;
    int32_t FindFirstOccurrence(char16_t unit, int32_t from = 0) const;
    int32_t FindFirstOccurrence(const unsigned char* set, int32_t n, int32_t from = 0) const;
    int32_t FindFirstOccurrence(const char16_t* set, int32_t n, int32_t from = 0) const;
    int32_t FindFirstNonOccurrence(const unsigned char* set, int32_t n, int32_t from = 0) const;
    int32_t FindFirstNonOccurrence(const char16_t* set, int32_t n, int32_t from = 0) const;
    int32_t FindLastOccurrence(unsigned char byte, int32_t last) const;
    int32_t FindLastOccurrence(char16_t unit, int32_t last) const;
    // Bytewise, or by 16-bit units (positions and result in units). An empty
    // what is found at 0.
    int32_t FindSubBuffer(const GBuffer& what, int32_t from = 0, bool units16 = false) const;

    // h starts as the length; per byte h = (h >> 28) ^ (h << 4) ^ byte.
    uint32_t GetHash() const;

private:
    enum : uint32_t { cAllocatedBit = 0x80000000u, cArraySizeMask = 0x7FFFFFFFu };

    bool GetAllocated() const { return (mCapacity & cAllocatedBit) != 0; }
    void SetAllocated(bool owned) { mCapacity = owned ? (mCapacity | cAllocatedBit) : (mCapacity & ~cAllocatedBit); }
    uint32_t GetArraySize() const { return mCapacity & cArraySizeMask; }
    void SetArraySize(uint32_t size) { mCapacity = (mCapacity & cAllocatedBit) | (size & cArraySizeMask); }

    void TakeByteArray(const unsigned char* bytes, int32_t n, int32_t arraySize);
    void CopyByteArray(const unsigned char* bytes, int32_t n, int32_t bytesToCopy);
    // Replaces the block with an owned one of arraySize bytes holding the
    // current content.
    void Reallocate(uint32_t arraySize) const;
    bool OwnsAtLeast(int64_t arraySize) const { return GetAllocated() && int64_t(GetArraySize()) >= arraySize; }
    void MakeOwned() const;
    void FreeBlock() const;
    void SetText(const char* text, int32_t n);

    mutable unsigned char* mData;
    mutable int32_t mLength;
    mutable uint32_t mCapacity;
};

bool operator==(const GBuffer& a, const GBuffer& b);
bool operator!=(const GBuffer& a, const GBuffer& b);
bool operator<(const GBuffer& a, const GBuffer& b);
bool operator>(const GBuffer& a, const GBuffer& b);
bool operator<=(const GBuffer& a, const GBuffer& b);
bool operator>=(const GBuffer& a, const GBuffer& b);
GBuffer operator+(const GBuffer& a, const GBuffer& b);

G_DECLARE_RELOCATABLE(GBuffer);
