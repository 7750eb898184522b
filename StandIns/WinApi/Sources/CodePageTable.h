#pragma once
// The single- and double-byte Windows code pages as lookup tables, built once
// per code page from ICU's converter for it. Tables rather than converters in
// the conversion loops, so that what the calls do with undefined bytes,
// unmapped characters and default characters is Windows' behaviour, not
// ICU's callback conventions.
#include <cstdint>
#include <memory>
#include <vector>

#include "wintypes.h"

struct UConverter;

namespace StandIn {

class CodePageTable {
public:
    static constexpr char16_t kUndefined = 0xFFFF;  // a noncharacter: no byte maps to it

    // The table of a code page, or null for one the stand-in does not have.
    // Thread-safe; each table is built on first use.
    static const CodePageTable* Find(UINT codePage);

    bool IsLeadByte(unsigned char byte) const { return mLeadBytes[byte]; }
    // A lead byte's possible trail bytes; a lead byte followed by anything
    // else is illegal on its own and the byte after it starts afresh.
    static bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte != 0x7F && byte <= 0xFC; }

    char16_t ToUnicode(unsigned char byte) const { return mSingle[byte]; }
    char16_t ToUnicode(unsigned char lead, unsigned char trail) const;

    // The bytes of one UTF-16 unit: 0 when the code page lacks it, else 1 or
    // 2 (lead byte first).
    int FromUnicode(char16_t unit, unsigned char bytes[2]) const;

    // What the code page reads undefined bytes as.
    char16_t UnicodeDefaultChar() const { return mUnicodeDefault; }

    explicit CodePageTable(UINT codePage);

private:
    bool Build(const char* converterName);
    void BuildDoubleBytes(UConverter* converter);
    void Remap(unsigned char byte, char16_t unit);
    void DeriveFromUnicodeBySingleBytes();

    UINT mCodePage;
    bool mLeadBytes[256] = {};
    char16_t mSingle[256];
    std::vector<char16_t> mDouble;    // lead << 8 | trail; empty for single-byte pages
    std::vector<uint16_t> mFromUnicode;  // 1 byte: 0x00NN, 2 bytes: lead << 8 | trail
    char16_t mUnicodeDefault = 0xFFFD;
};

}  // namespace StandIn
