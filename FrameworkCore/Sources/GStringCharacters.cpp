// Character operations: each works on the UTF-16 form, which it first puts in
// place of the string's own bytes.
#include "GString.h"

#include <cwctype>

#include "GUnicodeEncoding.h"

namespace {

// Views the two bytes of one UTF-16 unit in machine order, as the buffer stores its units.
const unsigned char* UnitBytes(const char16_t& unit)
{
    return reinterpret_cast<const unsigned char*>(&unit);
}

// Case mapping of one unit; a unit whose counterpart lies beyond the Basic
// Multilingual Plane stays as it is.
template <class Map>
char16_t MapUnit(char16_t unit, Map map)
{
    // towlower and towupper work on wint_t; a result above 0xFFFF cannot fit in one unit, so the
    // unit is kept.
    const wint_t mapped = map(wint_t(unit));
    return mapped <= 0xFFFF ? char16_t(mapped) : unit;
}

// A position is a unit of the text.
bool IsInside(int32_t index, int32_t length)
{
    // Valid positions run from 0 to length - 1; for example, length 3 accepts 0, 1 and 2.
    return index >= 0 && index < length;
}

}  // namespace

int32_t GString::GetLength() const
{
    // Converts to UTF-16 first, so the length counts 16-bit units and a surrogate pair counts as
    // two.
    EnsureUnicode();
    return mBytes.GetLength() / 2;
}

void GString::SetLength(int32_t length)
{
    EnsureUnicode();
    // The length is in units; a zero or negative length empties the string.
    mBytes.SetLength(length > 0 ? 2 * length : 0);
}

char16_t GString::operator[](int32_t index) const
{
    // A read out of range returns 0; GetLength has already converted the bytes to UTF-16.
    return IsInside(index, GetLength()) ? mBytes.GetWordAt(index) : char16_t(0);
}

void GString::SetChar(int32_t index, char16_t unit)
{
    // Writes outside the text are ignored.
    if (IsInside(index, GetLength()))
        mBytes.SetWordAt(index, unit);
}

GString& GString::operator+=(char16_t unit)
{
    EnsureUnicode();
    mBytes += unit;
    return *this;
}

void GString::Insert(int32_t index, char16_t unit)
{
    // An index equal to the length appends at the end.
    if (index < 0 || index > GetLength())
        return;
    mBytes.ReplaceByteArray(2 * index, 0, UnitBytes(unit), 2);
}

void GString::Insert(int32_t index, const GString& other)
{
    if (index < 0 || index > GetLength())
        return;
    // The other string's text is converted to UTF-16 so that its units can join this string's
    // units.
    const GBuffer units = other.GetBuffer(GUnicodeEncoding::GetInstance());
    mBytes.Replace(2 * index, 0, units);
}

void GString::Remove(int32_t index, int32_t count)
{
    const int32_t length = GetLength();
    if (index < 0 || index > length || count <= 0)
        return;
    // The count is clipped at the end: with length 5, index 3 and count 10, two units are removed.
    if (count > length - index)
        count = length - index;
    mBytes.Remove(2 * index, 2 * count);
}

int32_t GString::FindFirst(char16_t unit, int32_t from) const
{
    EnsureUnicode();
    return mBytes.FindFirstOccurrence(unit, from);
}

int32_t GString::FindFirst(const char16_t* units, int32_t count, int32_t from) const
{
    EnsureUnicode();
    // A null array searches for no units.
    return mBytes.FindFirstOccurrence(units, units ? count : 0, from);
}

int32_t GString::FindFirstNot(char16_t unit, int32_t from) const
{
    return FindFirstNot(&unit, 1, from);
}

int32_t GString::FindFirstNot(const char16_t* units, int32_t count, int32_t from) const
{
    EnsureUnicode();
    return mBytes.FindFirstNonOccurrence(units, units ? count : 0, from);
}

int32_t GString::FindLast(char16_t unit, int32_t last) const
{
    EnsureUnicode();
    return mBytes.FindLastOccurrence(unit, last);
}

int32_t GString::Find(const GString& other, int32_t from) const
{
    EnsureUnicode();
    const GBuffer units = other.GetBuffer(GUnicodeEncoding::GetInstance());
    return mBytes.FindSubBuffer(units, from, true);
}

GString GString::GetSubstring(int32_t start, int32_t count) const
{
    GString out;
    GetSubstring(out, start, count);
    // The copy made by the other overload is normalised, with compose set, before it is returned.
    out.Normalize(true);
    return out;
}

void GString::GetSubstring(GString& out, int32_t start, int32_t count) const
{
    const int32_t length = GetLength();
    GBuffer units;
    if (start >= 0 && start < length && count != 0) {
        // A negative count, or one that runs past the end, takes the rest: length 5, start 2 and
        // count -1 give 3 units.
        if (count < 0 || count > length - start)
            count = length - start;
        mBytes.GetSubBuffer(units, 2 * start, 2 * count);
    }
    // out may be this string.
    const GSharedObject<GEncoding> encoding(mEncoding);
    out.mBytes.Swap(units);
    out.mEncoding = encoding;
}

bool GString::Replace(int32_t start, const GString& old, const GString& by)
{
    if (old.mBytes.IsEmpty())
        return false;
    // All three strings are put in UTF-16, so a unit position times two is its byte position.
    EnsureUnicode();
    old.EnsureUnicode();
    by.EnsureUnicode();
    // Copies: old or by may be this string.
    const GBuffer what(old.mBytes);
    const GBuffer with(by.mBytes);
    // Text that converted to nothing would be found everywhere.
    if (what.GetLength() < 2)
        return false;
    bool replaced = false;
    int32_t at = mBytes.FindSubBuffer(what, start, true);
    while (at >= 0) {
        mBytes.Replace(2 * at, what.GetLength(), with);
        replaced = true;
        // The search resumes after the inserted text, so text that contains old is not replaced
        // again: replacing 'a' by 'aa' in 'a' gives 'aa'.
        at = mBytes.FindSubBuffer(what, at + with.GetLength() / 2, true);
    }
    return replaced;
}

bool GString::Replace(int32_t start, char16_t old, char16_t by)
{
    const int32_t length = GetLength();
    bool replaced = false;
    // A negative start counts from 0.
    for (int32_t i = start < 0 ? 0 : start; i < length; ++i) {
        if (mBytes.GetWordAt(i) == old) {
            mBytes.SetWordAt(i, by);
            replaced = true;
        }
    }
    return replaced;
}

void GString::ToLower()
{
    // A string with no encoding or no bytes is left unchanged and is not converted.
    if (mEncoding.IsNull() || mBytes.IsEmpty())
        return;
    // GetLength converts the bytes to UTF-16 before the units are mapped.
    const int32_t length = GetLength();
    for (int32_t i = 0; i < length; ++i)
        mBytes.SetWordAt(i, MapUnit(mBytes.GetWordAt(i), std::towlower));
}

void GString::ToUpper()
{
    if (mEncoding.IsNull() || mBytes.IsEmpty())
        return;
    const int32_t length = GetLength();
    for (int32_t i = 0; i < length; ++i)
        mBytes.SetWordAt(i, MapUnit(mBytes.GetWordAt(i), std::towupper));
}
