/*
 * Splits text at a single UTF-16 unit into a table of pieces and joins pieces back with that unit,
 * and compares strings with zero-terminated char16_t literals unit by unit; IsUnits builds on
 * HasPrefix, and both rely on the literal's unit count.
 */
#include "GPathNameText.h"

#include "GUnicodeEncoding.h"

namespace GPathNameText {

namespace {

int32_t UnitCount(const char16_t* units)
{
    int32_t n = 0;
    while (units[n] != 0)
        ++n;
    return n;
}

}  // namespace

void Split(const GString& text, char16_t separator, bool keepEmpty, GTable<GString>& parts)
{
    parts.RemoveAll();
    const int32_t n = text.GetLength();
    int32_t start = 0;
    for (;;) {
        // With keepEmpty, "a//b/" gives ["a", "", "b", ""]; without it, the same text gives ["a",
        // "b"].
        int32_t end = text.FindFirst(separator, start);
        if (end < 0)
            end = n;
        if (keepEmpty || end > start)
            parts.Append(text.GetSubstring(start, end - start));
        // The loop stops only after the piece that reaches the end, so a trailing separator still
        // yields its empty last piece.
        if (end >= n)
            return;
        start = end + 1;
    }
}

GString Join(const GTable<GString>& parts, char16_t separator)
{
    GString text;
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

bool HasPrefix(const GString& text, const char16_t* prefix)
{
    const int32_t n = UnitCount(prefix);
    if (text.GetLength() < n)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

bool IsUnits(const GString& text, const char16_t* units)
{
    return text.GetLength() == UnitCount(units) && HasPrefix(text, units);
}

GString Unicode(const char16_t* units)
{
    // The byte count is two per UTF-16 unit and leaves out the terminating zero.
    return GString(reinterpret_cast<const unsigned char*>(units), 2 * UnitCount(units),
                   GUnicodeEncoding::GetInstance(), true);
}

}  // namespace GPathNameText
