#pragma once
#include <cstdint>

#include "GString.h"
#include "GTable.h"

// Text pieces the path operations share: components split and joined at one
// separator unit, and comparisons with UTF-16 literals.
namespace GPathNameText {

// The pieces between separators, in order; with keepEmpty the empty ones
// too (an empty text then gives one empty piece).
void Split(const GString& text, char16_t separator, bool keepEmpty, GTable<GString>& parts);
GString Join(const GTable<GString>& parts, char16_t separator);

// Exact, case-sensitive comparison of the leading units.
bool HasPrefix(const GString& text, const char16_t* prefix);
bool IsUnits(const GString& text, const char16_t* units);

inline bool IsDot(const GString& part)
{
    return IsUnits(part, u".");
}

inline bool IsDotDot(const GString& part)
{
    return IsUnits(part, u"..");
}

// A composed Unicode string of the zero-terminated units.
GString Unicode(const char16_t* units);

}  // namespace GPathNameText
