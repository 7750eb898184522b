#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GEncoding.h"
#include "GRelocatable.h"
#include "GSharedObject.h"

template <class T>
class GTable;

// The framework's text value: bytes together with the encoding that gives them
// their meaning. A string keeps its encoding until an operation needs another
// form:
// - character operations count UTF-16 units and first turn the string into
//   the Unicode encoding in place (composed), even through a const reference;
// - strings in different encodings compare, hash and concatenate through
//   their composed UTF-16 forms; strings in one encoding object compare and
//   concatenate their bytes;
// - order is that of the UTF-16 bytes in machine order, not code points
//   (U+0100 sorts before "A" on little-endian machines);
// - numbers are written and read as ASCII text, whatever the process locale.
//
// A default-constructed or cleared string has no bytes and a null encoding and
// reads as the empty text everywhere. Constructors and Set forms that take an
// encoding take a flag too: true keeps the text in that encoding (and composes
// Unicode text), false turns it into the Unicode encoding at once.
//
// One string is used by one thread at a time: even const operations may change
// its representation. Conversion failures are reported by GetBuffer only;
// everything else goes on with what the conversion produced.
class GString {
public:
    // Returned by look-ups that find nothing; never given bytes.
    static const GString cEmptyString;

    constexpr GString() = default;
    // A zero-terminated text in the ASCII encoding, not normalised.
    GString(const char* text);
    // The text up to the encoding's terminator (GEncoding::GetLength).
    GString(const char* text, const GEncoding* encoding, bool normalize);
    GString(const GBuffer& bytes, const GEncoding* encoding, bool normalize);
    GString(const unsigned char* bytes, int32_t count, const GEncoding* encoding, bool normalize);
    GString(const GString& other);
    GString& operator=(const GString& other);
    ~GString();

    // Numbers as ASCII decimal text.
    explicit GString(int32_t value);
    explicit GString(uint32_t value);
    explicit GString(int64_t value);
    explicit GString(uint64_t value);
    // Up to six fraction digits, trailing zeros and a final point removed.
    explicit GString(double value);
    // Through a printf format with one floating-point conversion, trimmed.
    GString(double value, const GBuffer& format);
    // Fixed notation with that many fraction digits (16 outside 0 to 16), trimmed.
    GString(double value, int32_t digits);

    void Set(const char* text, const GEncoding* encoding, bool normalize);
    void Set(const GBuffer& bytes, const GEncoding* encoding, bool normalize);
    void Set(const unsigned char* bytes, int32_t count, const GEncoding* encoding, bool normalize);
    void Set(int32_t value);
    void Set(uint32_t value);
    // At least `digits` digits, zero-padded.
    void SetInt(int32_t value, int32_t digits);
    void Set(double value);
    void Set(double value, const GBuffer& format);
    void Set(double value, int32_t digits);
    // Up to 15 fraction digits; scientific below 0.001 and from 100,000 on.
    void SetWithHighPrecision(double value);

    // Contents and conversion.
    const GBuffer& GetEncodedBuffer() const { return mBytes; }
    const GSharedObject<GEncoding>& GetEncoding() const { return mEncoding; }
    // The encoding's registered name; "NULL" for a null encoding.
    const GBuffer& GetEncodingName() const;
    bool IsEmpty() const { return mBytes.IsEmpty(); }
    void Clear();
    // The text in the target encoding, with the conversion's result code (1
    // exact, 2 lossy, 4 failed, or their combination). Unicode output is
    // composed.
    int32_t GetBuffer(GBuffer& out, const GEncoding* target) const;
    GBuffer GetBuffer(const GEncoding* target) const;
    void EnsureUnicode() const;
    // true: the encoding's normal form (Unicode text composed); false: Unicode
    // without composing.
    void Normalize(bool compose);
    // Whether the bytes are valid text in the encoding. Only the ASCII,
    // MacRoman, PDFDoc, Unicode, WinAnsi and UTF-8 encodings are checked;
    // every other encoding answers true.
    static bool AreCompatible(const GBuffer& bytes, const GEncoding* encoding);

    // Character operations, in UTF-16 units from 0. Positions outside the
    // text read as 0, and writes or removals outside it do nothing.
    int32_t GetLength() const;
    // New units are not initialised.
    void SetLength(int32_t length);
    char16_t operator[](int32_t index) const;
    void SetChar(int32_t index, char16_t unit);
    GString& operator+=(char16_t unit);
    // Does nothing unless 0 <= index <= GetLength().
    void Insert(int32_t index, char16_t unit);
    void Insert(int32_t index, const GString& other);
    void Remove(int32_t index, int32_t count);
    // Searches give a position or -1.
    int32_t FindFirst(char16_t unit, int32_t from = 0) const;
    int32_t FindFirst(const char16_t* units, int32_t count, int32_t from = 0) const;
    int32_t FindFirstNot(char16_t unit, int32_t from = 0) const;
    int32_t FindFirstNot(const char16_t* units, int32_t count, int32_t from = 0) const;
    // The last position at or before `last`.
    int32_t FindLast(char16_t unit, int32_t last) const;
    // An empty text is found at 0.
    int32_t Find(const GString& other, int32_t from = 0) const;
    // count -1 (or past the end): to the end. The result is composed Unicode.
    GString GetSubstring(int32_t start, int32_t count) const;
    void GetSubstring(GString& out, int32_t start, int32_t count) const;
    // Every occurrence at or after start; replaced text is not searched again.
    // True when something was replaced. Makes all three strings Unicode.
    bool Replace(int32_t start, const GString& old, const GString& by);
    bool Replace(int32_t start, char16_t old, char16_t by);
    // The C library's towlower/towupper in the current C locale.
    void ToLower();
    void ToUpper();

    GString& operator+=(const GString& other);

    static bool IsLessThan(const GString& a, const GString& b);
    static bool IsLessThanIgnoreCase(const GString& a, const GString& b);
    uint32_t GetHash() const;

    // Numbers from the text taken as ASCII; text that is not a number gives 0.
    // GetInt32 saturates at the 32-bit range.
    int32_t GetInt32() const;
    int64_t GetInt64() const;
    uint32_t GetUInt32() const;
    double GetReal() const;

    // Placeholders "%1" to "%9" (the parameter of that number) and "%s" (the
    // parameters in order). A placeholder without a parameter stays; inserted
    // text is not scanned again. The result is composed Unicode text.
    int32_t GetNumSubstitutes() const;
    GString& SubstituteParams(const GTable<const GString*>& params);
    GString& SubstituteParams(const GString& p1);
    GString& SubstituteParams(const GString& p1, const GString& p2);
    GString& SubstituteParams(const GString& p1, const GString& p2, const GString& p3);
    // Parameters by pointer, the list ending with a null pointer.
    GString& SubstituteParams(const GString* first, ...);

private:
    // Bytes and encoding change together; const operations may change them.
    mutable GBuffer mBytes;
    mutable GSharedObject<GEncoding> mEncoding;
};

bool operator==(const GString& a, const GString& b);
bool operator!=(const GString& a, const GString& b);
bool operator<(const GString& a, const GString& b);
bool operator<=(const GString& a, const GString& b);
bool operator>(const GString& a, const GString& b);
bool operator>=(const GString& a, const GString& b);
GString operator+(const GString& a, const GString& b);

G_DECLARE_RELOCATABLE(GString);
