#pragma once
#include <cstdint>

#include "GRelocatable.h"

class GBuffer;
class GCharCode;

// A range of character codes of one byte length n: the low code's n bytes
// followed by the high code's, inline up to cMaxInternalCharCodeLength bytes
// per code, otherwise in a GAllocator block of exactly 2n bytes.
class GCharCodeRange {
public:
    static const int32_t cMaxInternalCharCodeLength = 3;

    GCharCodeRange();
    GCharCodeRange(const unsigned char* low, const unsigned char* high, int32_t length);
    GCharCodeRange(const GCharCode& low, const GCharCode& high);
    GCharCodeRange(const GBuffer& low, const GBuffer& high);
    GCharCodeRange(uint32_t low, uint32_t high, int32_t length);
    GCharCodeRange(const GCharCodeRange& other);
    GCharCodeRange& operator=(const GCharCodeRange& other);
    ~GCharCodeRange();

    void Set(const unsigned char* low, const unsigned char* high, int32_t length);
    // The length is the first code's; the second must have the same.
    void Set(const GCharCode& low, const GCharCode& high);
    void Set(const GBuffer& low, const GBuffer& high);
    // The `length` lowest bytes of each value, high byte first; length 1 to 4.
    void Set(uint32_t low, uint32_t high, int32_t length);

    // On an empty range these set the range's length; otherwise the given
    // length must be the range's.
    void SetLow(const unsigned char* bytes, int32_t length);
    void SetLow(const GBuffer& bytes);
    void SetLow(const GCharCode& code);
    void SetHigh(const unsigned char* bytes, int32_t length);
    void SetHigh(const GBuffer& bytes);
    void SetHigh(const GCharCode& code);

    const unsigned char* GetLow() const;
    const unsigned char* GetHigh() const;
    void GetLow(GCharCode& code) const;
    void GetHigh(GCharCode& code) const;
    // The byte length of each code.
    int32_t GetLength() const { return mLength; }
    // Number of codes from low to high for lengths 1 to 4, else 0.
    int32_t GetCount() const;

private:
    bool IsInline() const { return mLength <= cMaxInternalCharCodeLength; }
    unsigned char* Bytes();
    void Clear();
    void Resize(int32_t length);
    void SetPart(int32_t offsetInCodes, const unsigned char* bytes, int32_t length);

    uint8_t mLength = 0;
    union {
        unsigned char mInline[2 * cMaxInternalCharCodeLength + 1];
        unsigned char* mBlock;
    };
};

bool operator==(const GCharCodeRange& a, const GCharCodeRange& b);
bool operator!=(const GCharCodeRange& a, const GCharCodeRange& b);

G_DECLARE_RELOCATABLE(GCharCodeRange);
