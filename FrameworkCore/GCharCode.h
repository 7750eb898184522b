#pragma once
#include <cstdint>

#include "GRelocatable.h"

class GBuffer;

// One character code of 0 to 255 bytes, most significant byte first whatever
// the machine's byte order: one byte for a single-byte encoding, two for a
// UTF-16 code unit, as many as the character takes in a multi-byte code page.
// Codes of up to cMaxInternalCharCodeLength bytes are kept inline; longer ones
// in a block of exactly their length from GAllocator.
class GCharCode {
public:
    static const int32_t cMaxInternalCharCodeLength = 7;

    GCharCode();
    explicit GCharCode(unsigned char byte);
    explicit GCharCode(char16_t unit);
    GCharCode(const unsigned char* bytes, int32_t count);
    GCharCode(uint32_t value, int32_t length);
    explicit GCharCode(const GBuffer& bytes);
    GCharCode(const GCharCode& other);
    GCharCode& operator=(const GCharCode& other);
    ~GCharCode();

    void Set(unsigned char byte);
    void Set(char16_t unit);
    // A count <= 0 gives the empty code.
    void Set(const unsigned char* bytes, int32_t count);
    void Set(const GBuffer& bytes);
    // The `length` lowest bytes of value, high byte first; a length outside
    // 0 to 4 leaves the code unchanged.
    void Set(uint32_t value, int32_t length);
    // The value in as few bytes as hold it (at least one).
    void SetWithMinLength(uint32_t value);
    // The UTF-16 units of the buffer (machine order) as big-endian pairs.
    void SetUnicode(const GBuffer& utf16);
    void Clear();

    int32_t GetLength() const { return mLength; }
    const unsigned char* Get() const;
    void Get(GBuffer& bytes) const;
    // The code read as UTF-16 text in machine order.
    void GetUnicode(GBuffer& utf16) const;

    // The bytes as a big-endian number for lengths 1 to 4, else 0.
    operator uint32_t() const;
    int32_t operator-(const GCharCode& other) const;
    // Adds within the code's own length, wrapping.
    GCharCode& operator+=(uint32_t amount);

    // Hash for dictionaries keyed by codes.
    uint32_t GetHash() const;

private:
    bool IsInline() const { return mLength <= cMaxInternalCharCodeLength; }
    unsigned char* Bytes();
    // Makes room for `length` bytes (content undefined) and sets the length.
    void Resize(int32_t length);

    uint8_t mLength = 0;
    union {
        unsigned char mInline[cMaxInternalCharCodeLength];
        unsigned char* mBlock;
    };
};

bool operator==(const GCharCode& a, const GCharCode& b);
bool operator!=(const GCharCode& a, const GCharCode& b);
// The empty code is lowest, shorter codes are below longer ones, codes of one
// length compare byte by byte.
bool operator<(const GCharCode& a, const GCharCode& b);
bool operator<=(const GCharCode& a, const GCharCode& b);
bool operator>(const GCharCode& a, const GCharCode& b);
bool operator>=(const GCharCode& a, const GCharCode& b);

G_DECLARE_RELOCATABLE(GCharCode);
