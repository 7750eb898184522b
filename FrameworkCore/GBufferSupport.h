#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GTable.h"

class GEncoding;

// Static operations on byte buffers shared by the text form of dictionaries,
// the text streams, string files and paths: escapes, line ends, byte order,
// trimming, separated lists, Roman numerals and a compact writer for reals.
//
// "Uni" operations treat the buffer as UTF-16 units in machine order, "ASCII"
// ones as bytes. Every operation that changes a buffer makes its memory the
// buffer's own first.
class GBufferSupport {
public:
    // The platform line end written by the unescaping and line-ending
    // operations; both false (no line end at all) until the platform layer
    // sets CR LF at start-up.
    static bool sLineEndingNeedsCR;
    static bool sLineEndingNeedsLF;

    static void SetLineEnding(bool needsCR, bool needsLF);
    // 92 ('\'), and the two code points that stand for a backslash in some
    // 8-bit encodings, 128 and 165 (yen), all start an escape when reading.
    static bool IsBackSlashCharacter(unsigned char c);

    // Tab -> \t; each line end (CR LF, LF CR, CR, LF) -> \n; " -> \"; \ -> \\.
    static void UniReplaceSpecialChars(GBuffer& text);
    static void ASCIIReplaceSpecialChars(GBuffer& text);
    // The reverse: \" \' \\ stand for themselves, \n is the platform line end,
    // \t a tab; any other pair stays as it is, and so does a final backslash.
    static void UniReplaceEscapeCodes(GBuffer& text);
    static void ASCIIReplaceEscapeCodes(GBuffer& text);
    // Each line end (CR LF, LF CR, CR, LF) becomes one default character.
    static void UniReplaceSpecialEndCharsWithDefaultChar(GBuffer& text);
    // CR, CR LF and a lone LF each become the platform line end; LF CR is two
    // line ends.
    static void ASCIIPlatformLineEndings(GBuffer& text);
    static void UniPlatformLineEndings(GBuffer& text);

    // Swaps the bytes of every complete unit; an odd last byte stays.
    static void SwapUnicodeBytes(GBuffer& text);
    // Between the named byte order and the machine's.
    static void SwapBigEndian(GBuffer& text);
    static void SwapLittleEndian(GBuffer& text);
    // Removes the first tag: unit 27 through the next unit 27, both included.
    static void RemoveUnicodeLanguageTags(GBuffer& text);
    // Trailing zero bytes, or with units16 trailing zero units; in that case
    // an odd last byte goes too.
    static GBuffer& StripTrailingZeroes(GBuffer& text, bool units16);
    static GBuffer& StripLeadingWhiteSpace(GBuffer& text);
    static GBuffer& StripTrailingWhiteSpace(GBuffer& text);
    // Cuts to 255 bytes and puts the length byte in front; returns GetPtr().
    static const unsigned char* ConvertToPString(GBuffer& text);

    static void BufferTableToSeparatedBuffer(const GTable<GBuffer>& items, const GBuffer& separator,
                                             GBuffer& out);
    static void SeparatedBufferToBufferTable(const GBuffer& text, const GTable<unsigned char>& separators,
                                             GTable<GBuffer>& out, bool keepEmpty);
    // A list that describes itself: its first byte is the escape character and
    // the second the separator. Writing always uses '#' and '|'.
    static void MergeIntoSeparatedBuffer(const GTable<GBuffer>& items, GBuffer& out);
    static void SplitSeparatedBuffer(const GBuffer& text, GTable<GBuffer>& out);

    // As many 'm' as there are thousands; 0 gives an empty buffer.
    static GBuffer IntToRomanNumeralLower(uint32_t value);
    static GBuffer IntToRomanNumeralUpper(uint32_t value);
    // Short decimal text: five fraction digits at most, six significant digits
    // for small magnitudes, trailing zeros dropped.
    static void RealToBuffer(double x, GBuffer& out, bool trailingBlank);
    // "%1.<digits>f"; digits outside 0 to 99 are brought into that range.
    static void GenerateFormatStringForReals(int32_t digits, GBuffer& out);

    // Bit n of a buffer is bit n % 8 of byte n / 8 in both buffers. The
    // destination grows with zero bytes to hold the last bit; its other bits
    // keep their values.
    static void CopyBitBlock_LBE_LBE(const GBuffer& src, int32_t srcBit, int32_t bitCount, GBuffer& dst,
                                     int32_t dstBit);

    // The text, read in the given encoding, as UTF-16 bytes in machine order.
    static GBuffer GetUnicodeBuffer(const char* text, const GEncoding* encoding);
    static GBuffer GetUnicodeBuffer(const GBuffer& text, const GEncoding* encoding);
};
