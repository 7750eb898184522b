#pragma once
#include <cstdint>
#include <cstring>

#include "GBuffer.h"
#include "GByteHash.h"
#include "GEncodingTables.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

// Reads, unit by unit, the UTF-16 form by which a string compares and hashes
// (GetBuffer with the Unicode encoding: Unicode text as it is, any other text
// converted and composed) straight from the string's bytes, where that gives
// the very units of the conversion:
// - Unicode text: its units;
// - UTF-8 text: the units GUTF8Encoding decodes; its conversion stops at the
//   first invalid sequence, and so does the reading;
// - ASCII text: one unit per byte, the byte itself or the default character;
// - text of another encoding that maps printable ASCII to itself
//   (IsASCIICompatible): its bytes, while they are 0x20 to 0x7E.
// GEncoding::GetByteForm tells which way an encoding's text reads.
// Converted text is composed, and composition leaves a unit below U+0300
// alone and never joins it to the unit before (no such character combines).
// So a converted unit at or above U+0300, or a byte of another encoding
// outside 0x20 to 0x7E, is a miss: from there on only the conversion can tell
// the units. Composition starts afresh at every unit below U+0300, so for
// UTF-8 and ASCII text the form from such a unit on is the composed
// conversion of the bytes from there (GetTail).
class GUTF16Reader {
public:
    enum Step { cUnit, cEnd, cMiss };
    // How the text is read: not at all; no text; Unicode units; UTF-8; ASCII
    // bytes; printable ASCII bytes of another encoding.
    enum Kind { cNone, cEmpty, cUnits, cUTF8, cASCII, cPlain };

    // The lowest unit that can combine with the one before it.
    enum : char16_t { cFirstComposing = 0x300 };

    // Eight units at once, four to a word in machine order.
    struct Block {
        uint64_t low;
        uint64_t high;
        bool operator==(const Block& other) const { return low == other.low && high == other.high; }
    };

    explicit GUTF16Reader(const GString& text)
        : mBytes(text.GetEncodedBuffer().GetRawData()),
          mCount(text.GetEncodedBuffer().GetLength()),
          mEncoding(text.GetEncoding().Get()),
          mKind(KindOf(mEncoding, mCount))
    {
    }

    // A text in the encoding of the text `other` reads.
    GUTF16Reader(const GString& text, const GUTF16Reader& other)
        : mBytes(text.GetEncodedBuffer().GetRawData()),
          mCount(text.GetEncodedBuffer().GetLength()),
          mEncoding(other.mEncoding),
          mKind(KindAs(other))
    {
    }

    // Whether the text can be read here at all.
    bool CanRead() const { return mKind != cNone; }
    // After cEnd: whether the text was read to its last byte, rather than
    // ended by a UTF-8 sequence that the conversion fails on.
    bool ReadWhole() const { return !mFault; }
    // Whether every unit read so far came out of the conversion exactly: no
    // ASCII byte without a character, no UTF-8 zero byte (result 2).
    bool IsExact() const { return mExact; }
    // Whether the text is read from bytes, one byte or more per unit.
    bool ReadsBytes() const { return mKind == cUTF8 || mKind == cASCII || mKind == cPlain; }
    // Whether GetTail can make the form from a character on.
    bool HasTails() const { return mKind != cPlain && mKind != cNone; }
    const unsigned char* GetBytes() const { return mBytes; }
    int32_t GetByteCount() const { return mCount; }
    // The byte at which the next unit starts.
    int32_t GetAt() const { return mAt; }
    // Goes on reading from the byte at `at`, the start of a character.
    void SkipTo(int32_t at) { mAt = at; }

    Step Next(char16_t& unit)
    {
        if (mAt >= mCount)
            return cEnd;
        switch (mKind) {
        case cUnits:
            std::memcpy(&unit, mBytes + mAt, sizeof unit);
            mAt += 2;
            return cUnit;
        case cASCII:
            unit = ASCIIUnit(mBytes[mAt]);
            ++mAt;
            return cUnit;
        case cPlain: {
            const unsigned char byte = mBytes[mAt];
            if (byte < 0x20 || byte >= 0x7F)
                return cMiss;
            unit = byte;
            ++mAt;
            return cUnit;
        }
        case cUTF8:
            return NextUTF8(unit);
        default:
            return mKind == cEmpty ? cEnd : cMiss;
        }
    }

    // The next eight units when they come straight from eight bytes below
    // 0x80 that read as themselves, or from sixteen bytes of Unicode text;
    // false (nothing read) otherwise. SkipBlock then passes them.
    bool PeekBlock(Block& block) const
    {
        if (mKind == cUnits) {
            if (mCount - mAt < 16)
                return false;
            std::memcpy(&block.low, mBytes + mAt, 8);
            std::memcpy(&block.high, mBytes + mAt + 8, 8);
            return true;
        }
        if (mCount - mAt < 8 || !ReadsBytes())
            return false;
        const uint64_t word = GByteHash::LoadWord(mBytes + mAt);
        if (NotItself(word) != 0)
            return false;
        block.low = WidenFour(uint32_t(word));
        block.high = WidenFour(uint32_t(word >> 32));
        return true;
    }
    void SkipBlock() { mAt += mKind == cUnits ? 16 : 8; }
    // Where the last unit of a block at the reading position starts.
    int32_t LastOfBlock() const { return mAt + (mKind == cUnits ? 14 : 7); }

    // The form from the character at `at` on, a character whose unit is below
    // U+0300 (or the start): Unicode text's bytes, or the other text's bytes
    // from there converted and composed. Only where HasTails.
    void GetTail(int32_t at, GBuffer& out) const
    {
        if (mKind == cUnits) {
            out.Set(mBytes + at, mCount - at);
            return;
        }
        ConvertTail(mEncoding, mBytes, mCount, at, out);
    }
    // The composed conversion of text's bytes from `at` on (of `count`).
    static void ConvertTail(const GEncoding* encoding, const unsigned char* bytes, int32_t count, int32_t at,
                            GBuffer& out)
    {
        out.Clear();
        if (!encoding || at >= count)
            return;
        GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
        encoding->ConvertTo(GBuffer(bytes + at, count - at), unicode, out);
        unicode->EnsureComposedUnicode(out);
    }

    Kind GetKind() const { return mKind; }

    // Of eight bytes of text of kind K read from bytes, the high bit of each
    // that does not read as the unit of its own value: at or above 0x80 in
    // UTF-8, outside 0x07 to 0x7F in ASCII, outside 0x20 to 0x7E elsewhere. A
    // borrow or carry reaches the next byte only from a byte that is flagged
    // itself, so the lowest flag is that of the first such byte.
    template <Kind K>
    static uint64_t NotItself(uint64_t word)
    {
        const uint64_t high = 0x8080808080808080ull;
        if (K == cUTF8)
            return word & high;
        if (K == cASCII)
            return (word | (word - 0x0707070707070707ull)) & high;
        return (word | (word - 0x2020202020202020ull) | (word + 0x0101010101010101ull)) & high;
    }
    uint64_t NotItself(uint64_t word) const
    {
        switch (mKind) {
        case cUTF8:
            return NotItself<cUTF8>(word);
        case cASCII:
            return NotItself<cASCII>(word);
        default:
            return NotItself<cPlain>(word);
        }
    }
    // The unit of one byte of ASCII text: its character, or the default one.
    static char16_t UnitOfASCII(unsigned char byte)
    {
        const char16_t unit = cASCIIUnicodeTable[byte];
        return unit != 0 ? unit : char16_t(GEncoding::GetDefaultCharacter());
    }

    // Whether one byte of text of kind K read from bytes reads as itself.
    template <Kind K>
    static bool IsItself(unsigned char byte)
    {
        if (K == cUTF8)
            return byte < 0x80;
        if (K == cASCII)
            return byte >= 0x07 && byte < 0x80;
        return byte >= 0x20 && byte < 0x7F;
    }

private:
    static Kind KindOf(const GEncoding* encoding, int32_t count)
    {
        if (!encoding || count == 0)
            return cEmpty;
        switch (encoding->GetByteForm()) {
        case GEncoding::ByteForm::cUTF8:
            return cUTF8;
        case GEncoding::ByteForm::cASCII:
            // Bytes without a character read as the default character, one
            // unit below U+0080 as long as it is a 7-bit one.
            return IsSevenBit(GEncoding::GetDefaultCharacter()) ? cASCII : cPlain;
        case GEncoding::ByteForm::cPrintableASCII:
            return cPlain;
        default:
            break;
        }
        if (encoding == GUnicodeEncoding::GetInstance())
            // An odd byte at the end counts in the comparisons of the bytes.
            return (count & 1) != 0 ? cNone : cUnits;
        return cNone;
    }

    // The kind of this text, whose encoding is that of the text `other` reads.
    Kind KindAs(const GUTF16Reader& other) const
    {
        if (!mEncoding || mCount == 0)
            return cEmpty;
        if (other.mKind == cEmpty || other.mKind == cNone)
            return KindOf(mEncoding, mCount);
        if (other.mKind == cUnits && (mCount & 1) != 0)
            return cNone;
        return other.mKind;
    }

    // Four bytes as four 16-bit units, byte 0 lowest.
    static uint64_t WidenFour(uint32_t bytes)
    {
        uint64_t word = bytes;
        word = (word | (word << 16)) & 0x0000FFFF0000FFFFull;
        return (word | (word << 8)) & 0x00FF00FF00FF00FFull;
    }

    static bool IsSevenBit(char c) { return static_cast<unsigned char>(c) < 0x80; }

    char16_t ASCIIUnit(unsigned char byte)
    {
        if (cASCIIUnicodeTable[byte] == 0)
            mExact = false;
        return UnitOfASCII(byte);
    }

    Step NextUTF8(char16_t& unit)
    {
        const int32_t used = GUTF8Encoding::DecodeUnit(mBytes, mCount, mAt, unit);
        if (used == 0) {
            // The conversion ends here.
            mAt = mCount;
            mFault = true;
            return cEnd;
        }
        if (unit >= cFirstComposing)
            return cMiss;
        if (used == 1 && unit == 0)
            mExact = false;
        mAt += used;
        return cUnit;
    }

    const unsigned char* mBytes;
    int32_t mCount;
    const GEncoding* mEncoding;
    int32_t mAt = 0;
    Kind mKind;
    bool mFault = false;
    bool mExact = true;
};
