#pragma once
#include <cstdint>
#include <cstring>

#include "GBuffer.h"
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
// - text of an encoding that maps printable ASCII to itself
//   (IsASCIICompatible): its bytes, while they are 0x20 to 0x7E.
// Converted text is composed, and composition leaves text below U+0300 alone
// (no character there combines with the one before it). So a converted unit
// at or above U+0300, or a byte of another encoding outside 0x20 to 0x7E, is a
// miss: from there on only the conversion can tell the units.
class GUTF16Reader {
public:
    enum Step { cUnit, cEnd, cMiss };

    explicit GUTF16Reader(const GString& text)
        : mBytes(text.GetEncodedBuffer().GetRawData()), mCount(text.GetEncodedBuffer().GetLength())
    {
        const GEncoding* encoding = text.GetEncoding().Get();
        if (!encoding || mCount == 0)
            mKind = cEmpty;
        else if (encoding == GUnicodeEncoding::GetInstance())
            mKind = cUnits;
        else if (encoding == GUTF8Encoding::GetInstance())
            mKind = cUTF8;
        else
            mKind = encoding->IsASCIICompatible() ? cASCII : cNone;
        // An odd byte at the end counts in the comparisons of the bytes.
        if (mKind == cUnits && (mCount & 1) != 0)
            mKind = cNone;
    }

    // Whether the text can be read here at all.
    bool CanRead() const { return mKind != cNone; }
    // Whether there is no text (no encoding, or no bytes).
    bool IsEmpty() const { return mKind == cEmpty; }
    // After cEnd: whether the text was read to its last byte, rather than
    // ended by a UTF-8 sequence that the conversion fails on.
    bool ReadWhole() const { return !mFault; }
    // Goes on reading from the byte at `at`, the start of a character.
    void SkipTo(int32_t at) { mAt = at; }
    // Whether the text is read from bytes, one byte or more per unit.
    bool ReadsBytes() const { return mKind == cUTF8 || mKind == cASCII; }
    bool IsUTF8() const { return mKind == cUTF8; }
    const unsigned char* GetBytes() const { return mBytes; }
    int32_t GetByteCount() const { return mCount; }

    Step Next(char16_t& unit)
    {
        if (mAt >= mCount)
            return cEnd;
        switch (mKind) {
        case cUnits:
            std::memcpy(&unit, mBytes + mAt, sizeof unit);
            mAt += 2;
            return cUnit;
        case cASCII: {
            const unsigned char byte = mBytes[mAt];
            if (byte < 0x20 || byte >= 0x7F)
                return cMiss;
            unit = byte;
            ++mAt;
            return cUnit;
        }
        case cUTF8: {
            const int32_t used = GUTF8Encoding::DecodeUnit(mBytes, mCount, mAt, unit);
            if (used == 0) {
                // The conversion ends here.
                mAt = mCount;
                mFault = true;
                return cEnd;
            }
            if (unit >= cFirstComposing)
                return cMiss;
            mAt += used;
            return cUnit;
        }
        default:
            return mKind == cEmpty ? cEnd : cMiss;
        }
    }

    // The lowest unit that can combine with the one before it.
    enum : char16_t { cFirstComposing = 0x300 };

private:
    enum Kind { cNone, cEmpty, cUnits, cUTF8, cASCII };

    const unsigned char* mBytes;
    int32_t mCount;
    int32_t mAt = 0;
    Kind mKind;
    bool mFault = false;
};
