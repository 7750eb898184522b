#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GPair.h"
#include "GRange.h"
#include "GString.h"
#include "GTable.h"

class GEncoding;

// Text helpers shared across the framework: the white-space rule,
// comparisons, separated lists, escaping and quoting, numbered copies, guessing
// the encoding of raw bytes and finding an encoding that holds a text exactly.
//
// Functions that rebuild a string leave it in the Unicode encoding (composed),
// even when nothing changed.
namespace GStringSupport {

// The Unicode blocks GetUnicodeRange knows.
enum RangeSpecifier {
    eLatinCapitalLetters = 0,  // U+0041 to U+005A
    eCJK = 1,                  // radicals, punctuation with kana, strokes to extension A,
                               // unified and compatibility ideographs, compatibility forms
    eBasicMultilingualPlane = 2  // U+0000 to U+FFFF
};

// White space is exactly space, tab, line feed, carriage return, vertical tab
// and backspace; form feed and no-break space are not.
inline bool IsWhiteSpace(char16_t c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x0B || c == 0x08;
}
inline bool IsWhiteSpace(unsigned char c)
{
    return IsWhiteSpace(char16_t(c));
}

// Both made lower case (towlower), then compared.
bool IsEqualIgnoreCase(const GString& a, const GString& b);
// The user's locale decides: -1 a sorts first, 0 equal, 1 a sorts after; -2
// when the platform cannot compare.
int32_t Compare(const GString& a, const GString& b, bool caseSensitive);
// Natural order: numbers at the same place after equal prefixes compare by
// value, so "file2" is below "file10"; otherwise GString order.
bool IsLessThanAlphanumeric(const GString& a, const GString& b);

// Splits at every occurrence of the separator (UTF-16 units). An empty
// separator does not split. Pieces are Unicode strings.
void SeparatedStringToStringTable(const GString& text, const GString& separator, GTable<GString>& out,
                                  bool keepEmpty);
// The items joined by the separator with GString's +=; no items give a
// cleared string.
void StringTableToSeparatedString(const GTable<GString>& items, const GString& separator, GString& out);

// A text of white space only becomes a cleared string.
GString& StripLeadingWhiteSpace(GString& text);
GString& StripTrailingWhiteSpace(GString& text);

// The escaping of the dictionary text form: \t, \n for each line end, \" and \\.
void ReplaceSpecialChars(GString& text);
// Each line end (CR LF, LF CR, CR, LF) becomes one default character.
void ReplaceSpecialEndCharsWithDefaultChar(GString& text);
// ReplaceSpecialChars, then the text between double quotes.
void QuoteString(GString& text);

// An "@" after the first and before the last position, and no space.
bool IsPossibleEmailAddress(const GString& text);
// "Name" -> "Name (2)", "Name (2)" -> "Name (3)", "Name(7)" -> "Name(8)". With
// maxLength not 0 the name is cut so that the result fits; a maxLength below
// the suffix's length gives the suffix alone.
void IncreaseNumericSuffix(GString& name, uint32_t maxLength);
// Each pair in order replaces every occurrence of its first text by its
// second, searching on after each inserted text. Pairs with an empty first
// text are skipped.
void SearchAndReplace(GString& text, const GTable<GPair<GString, GString>>& pairs);

// The code points of the specifier, added in the order listed at the
// enumeration; any other value gives the empty range.
GRange GetUnicodeRange(RangeSpecifier specifier);

// Makes a string of raw bytes whose encoding is not known: a UTF-16 byte-order
// mark decides at once; otherwise the first candidate that converts the bytes
// exactly wins (the default list when none are given). False, with a cleared
// string, when none does.
bool AssignEncoding(const GBuffer& bytes, GString& out);
bool AssignEncoding(const GBuffer& bytes, GString& out, const GTable<GEncoding*>& candidates);
// The text in the first candidate that holds it exactly (the default list when
// none are given). False, with an empty buffer, when none does.
bool GetBuffer(const GString& text, GBuffer& out);
bool GetBuffer(const GString& text, GBuffer& out, const GTable<GEncoding*>& candidates);
GBuffer GetBuffer(const GString& text, const GEncoding* encoding);

// Obscures a stored value (no encryption): the text's UTF-8 bytes through the
// byte scrambler, as lower-case hex digits followed by ">", in ASCII. The
// empty text gives ">".
GString Scramble(const GString& text);
// The reverse, as UTF-8 text. Never throws a framework exception: text that
// does not decode gives an empty (cleared) string.
GString DeScramble(const GString& text);

}  // namespace GStringSupport
