// Comparisons, lists, trimming, escaping and numbered names.
#include "GStringSupport.h"

#include <algorithm>

#include <windows.h>

#include "GBufferSupport.h"
#include "GUnicodeEncoding.h"

namespace {

const char16_t cDigits[] = u"0123456789";
const int32_t cDigitCount = 10;

const GEncoding* Unicode()
{
    return GUnicodeEncoding::GetInstance();
}

GBuffer Utf16(const GString& text)
{
    return text.GetBuffer(Unicode());
}

// Replaces the string by UTF-16 bytes, composed.
void SetUnicode(GString& text, const GBuffer& units)
{
    text.Set(units, Unicode(), true);
}

int32_t UnitCount(const GBuffer& units)
{
    return units.GetLength() / 2;
}

// The units from `from` on, as a composed Unicode string.
GString Rest(const GString& text, int32_t from)
{
    // A negative start, as returned by a failed search, yields an empty string.
    return from < 0 ? GString() : text.GetSubstring(from, -1);
}

}  // namespace

bool GStringSupport::IsEqualIgnoreCase(const GString& a, const GString& b)
{
    GString lowerA(a);
    GString lowerB(b);
    lowerA.ToLower();
    lowerB.ToLower();
    return lowerA == lowerB;
}

int32_t GStringSupport::Compare(const GString& a, const GString& b, bool caseSensitive)
{
    const GBuffer unitsA = Utf16(a);
    const GBuffer unitsB = Utf16(b);
    const int result = CompareStringW(LOCALE_USER_DEFAULT, caseSensitive ? 0 : NORM_IGNORECASE,
                                      reinterpret_cast<LPCWSTR>(unitsA.GetPtr()), UnitCount(unitsA),
                                      reinterpret_cast<LPCWSTR>(unitsB.GetPtr()), UnitCount(unitsB));
    // CompareStringW returns 1, 2 or 3 for less, equal or greater, which maps to -1, 0 or 1; a
    // failed call returns 0 and so gives -2.
    return result - 2;
}

// Numbers are compared by value only when both strings have their first digit at the same position
// after identical prefixes. Example: for "file9" and "file10", both prefixes are "file" and 9 < 10
// gives true, where plain ordering would put "file10" first.
bool GStringSupport::IsLessThanAlphanumeric(const GString& a, const GString& b)
{
    const bool byDefault = a < b;
    const int32_t digitA = a.FindFirst(cDigits, cDigitCount);
    const int32_t digitB = b.FindFirst(cDigits, cDigitCount);
    if (digitA < 0 || digitA != digitB || a.GetSubstring(0, digitA) != b.GetSubstring(0, digitB))
        return byDefault;
    const GString restA = Rest(a, digitA);
    const GString restB = Rest(b, digitB);
    const int32_t numberA = restA.GetInt32();
    const int32_t numberB = restB.GetInt32();
    if (numberA != numberB)
        return numberA < numberB;
    // With equal numbers, the comparison moves past the digits; a string made only of digits
    // leaves an empty rest.
    return IsLessThanAlphanumeric(Rest(restA, restA.FindFirstNot(cDigits, cDigitCount)),
                                  Rest(restB, restB.FindFirstNot(cDigits, cDigitCount)));
}

// Example with separator ",": "a,,b" gives "a","b", or "a","","b" when keepEmpty is set. Empty
// text gives no items, or one empty item with keepEmpty. An empty separator yields the whole text
// as one piece.
void GStringSupport::SeparatedStringToStringTable(const GString& text, const GString& separator,
                                                  GTable<GString>& out, bool keepEmpty)
{
    out.RemoveAll();
    if (!keepEmpty && text.IsEmpty())
        return;
    const GBuffer units = Utf16(text);
    const GBuffer separatorUnits = Utf16(separator);
    const int32_t separatorCount = UnitCount(separatorUnits);
    // from and to count UTF-16 units, and they are doubled into byte offsets here.
    auto addPiece = [&](int32_t from, int32_t to) {
        GBuffer piece;
        units.GetSubBuffer(piece, 2 * from, 2 * (to - from));
        if (keepEmpty || !piece.IsEmpty())
            out.Append(GString(piece, Unicode(), true));
    };
    int32_t start = 0;
    if (separatorCount > 0) {
        for (int32_t found = units.FindSubBuffer(separatorUnits, 0, true); found >= 0;
             found = units.FindSubBuffer(separatorUnits, start, true)) {
            addPiece(start, found);
            // The search resumes after the separator, so separators next to each other produce an
            // empty piece in between.
            start = found + separatorCount;
        }
    }
    addPiece(start, UnitCount(units));
}

// An empty table gives an empty string, and one item gives that item with no separator.
void GStringSupport::StringTableToSeparatedString(const GTable<GString>& items, const GString& separator,
                                                  GString& out)
{
    out.Clear();
    if (items.GetCount() == 0)
        return;
    out = items[0];
    for (int32_t i = 1; i < items.GetCount(); ++i) {
        out += separator;
        out += items[i];
    }
}

GString& GStringSupport::StripLeadingWhiteSpace(GString& text)
{
    const GBuffer units = Utf16(text);
    const int32_t n = UnitCount(units);
    int32_t first = 0;
    while (first < n && IsWhiteSpace(units.GetWordAt(first)))
        ++first;
    // A string made only of white space becomes empty.
    if (first == n) {
        text.Clear();
        return text;
    }
    SetUnicode(text, units.GetSubBuffer(2 * first, -1));
    return text;
}

GString& GStringSupport::StripTrailingWhiteSpace(GString& text)
{
    const GBuffer units = Utf16(text);
    int32_t end = UnitCount(units);
    while (end > 0 && IsWhiteSpace(units.GetWordAt(end - 1)))
        --end;
    if (end == 0) {
        text.Clear();
        return text;
    }
    SetUnicode(text, units.GetSubBuffer(0, 2 * end));
    return text;
}

void GStringSupport::ReplaceSpecialChars(GString& text)
{
    GBuffer units = Utf16(text);
    GBufferSupport::UniReplaceSpecialChars(units);
    SetUnicode(text, units);
}

void GStringSupport::ReplaceSpecialEndCharsWithDefaultChar(GString& text)
{
    GBuffer units = Utf16(text);
    GBufferSupport::UniReplaceSpecialEndCharsWithDefaultChar(units);
    SetUnicode(text, units);
}

void GStringSupport::QuoteString(GString& text)
{
    // The quote is built from the UTF-16 bytes of '"' as they lie in memory.
    static const GBuffer quote(reinterpret_cast<const unsigned char*>(u"\""), 2);
    // Escaping is done before the quotes are added, so the enclosing quotes themselves are never
    // escaped.
    ReplaceSpecialChars(text);
    GBuffer units = quote;
    units += text.GetEncodedBuffer();
    units += quote;
    SetUnicode(text, units);
}

bool GStringSupport::IsPossibleEmailAddress(const GString& text)
{
    // Only the first '@' is checked: "a@b" passes, while "@b", "a@" and "a @b" fail.
    const int32_t at = text.FindFirst(u'@');
    return at > 0 && at < text.GetLength() - 1 && text.FindFirst(u' ') < 0;
}

// "Doc" becomes "Doc (2)" and "Doc (2)" becomes "Doc (3)". A bracket whose content does not print
// back identically, such as "(02)" or "(x)", gets a fresh " (2)".
void GStringSupport::IncreaseNumericSuffix(GString& name, uint32_t maxLength)
{
    const int32_t length = name.GetLength();
    GString suffix(" (2)");
    int32_t cut = length;
    if (length >= 4 && name[length - 1] == u')') {
        const int32_t open = name.FindLast(u'(', length - 3);
        if (open >= 0) {
            const GString number = name.GetSubstring(open + 1, length - open - 2);
            const int32_t value = number.GetInt32();
            if (GString(value) == number) {
                // 64 bits: the successor of the largest 32-bit number is written too.
                suffix = GString("(") + GString(int64_t(value) + 1) + GString(")");
                // Cutting at the '(' keeps the space before it, so the new suffix needs no leading
                // space.
                cut = open;
            }
        }
    }
    const int64_t suffixLength = suffix.GetLength();
    if (maxLength != 0 && cut + suffixLength > int64_t(maxLength))
        cut = int32_t(std::max<int64_t>(0, int64_t(maxLength) - suffixLength));
    name = name.GetSubstring(0, cut) + suffix;
}

// Pairs are applied in order, each to the result of the one before. The search resumes after the
// inserted text, so "aa" with ("a","ab") gives "abab" and does not loop. An empty search text is
// skipped.
void GStringSupport::SearchAndReplace(GString& text, const GTable<GPair<GString, GString>>& pairs)
{
    GBuffer units = Utf16(text);
    for (int32_t i = 0; i < pairs.GetCount(); ++i) {
        const GBuffer what = Utf16(pairs[i].first);
        const GBuffer by = Utf16(pairs[i].second);
        if (what.IsEmpty())
            continue;
        for (int32_t at = units.FindSubBuffer(what, 0, true); at >= 0;
             at = units.FindSubBuffer(what, at + UnitCount(by), true))
            units.Replace(2 * at, what.GetLength(), by);
    }
    SetUnicode(text, units);
}

GBuffer GStringSupport::GetBuffer(const GString& text, const GEncoding* encoding)
{
    return text.GetBuffer(encoding);
}

GRange GStringSupport::GetUnicodeRange(RangeSpecifier specifier)
{
    struct Span {
        int32_t first;
        int32_t last;
    };
    static const Span cLatinCapitals[] = {{0x41, 0x5A}};
    static const Span cCJK[] = {{0x2E80, 0x2EFF}, {0x3000, 0x30FF}, {0x31C0, 0x4DBF},
                                {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};
    static const Span cPlane[] = {{0x0000, 0xFFFF}};
    const Span* spans = nullptr;
    int32_t count = 0;
    // A specifier not handled here leaves count at 0 and returns an empty range; each count must
    // equal the size of its array.
    switch (specifier) {
    case eLatinCapitalLetters:
        spans = cLatinCapitals;
        count = 1;
        break;
    case eCJK:
        spans = cCJK;
        count = 6;
        break;
    case eBasicMultilingualPlane:
        spans = cPlane;
        count = 1;
        break;
    }
    GRange range;
    for (int32_t i = 0; i < count; ++i)
        range.AddRange(spans[i].first, spans[i].last);
    return range;
}
