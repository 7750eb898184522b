/*
 * Turns an arbitrary name into one Windows path component by working on its UTF-16 code units.
 */
#include "GVPTSaveAsSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "GBuffer.h"
#include "GUnicodeEncoding.h"

namespace {

std::u16string UnitsOf(const GString& text)
{
    GBuffer units;
    text.GetBuffer(units, GUnicodeEncoding::GetInstance());
    // Two bytes make one unit; an odd trailing byte is dropped.
    std::u16string result(size_t(units.GetLength()) / 2, u'\0');
    // An empty string is not written to through its first element.
    if (!result.empty())
        std::memcpy(&result[0], units.GetPtr(), result.size() * 2);
    return result;
}

GString TextOf(const std::u16string& units)
{
    return GString(reinterpret_cast<const unsigned char*>(units.data()), int32_t(units.size() * 2),
                   GUnicodeEncoding::GetInstance(), false);
}

bool IsForbidden(char16_t unit)
{
    // Rejects control units below 0x20 and the nine characters Windows forbids in file names.
    return unit < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(unit) != std::u16string_view::npos;
}

char16_t Upper(char16_t unit)
{
    // Only ASCII letters are upper-cased, which is all the device names need.
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - u'a' + u'A') : unit;
}

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9, in any letter case.
bool IsDeviceName(const std::u16string& base)
{
    std::u16string upper;
    for (char16_t unit : base)
        upper += Upper(unit);
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    // Example: "lpt7" becomes "LPT7", which has four units with a digit from 1 to 9, so it is a
    // device name. "COM0" and "COM10" are not.
    return upper.size() == 4 && (upper.compare(0, 3, u"COM") == 0 || upper.compare(0, 3, u"LPT") == 0) &&
           upper[3] >= u'1' && upper[3] <= u'9';
}

}  // namespace

// Example: "a<b>. " becomes "a_b_". First '<' and '>' turn into underscores, then the trailing
// space and dot are trimmed.
GString GVPTSaveAsSupport::MakeSafePathComponent(const GString& name)
{
    std::u16string units = UnitsOf(name);
    for (char16_t& unit : units)
        if (IsForbidden(unit))
            unit = u'_';
    while (!units.empty() && (units.back() == u'.' || units.back() == u' '))
        units.pop_back();
    // "." and ".." lose their dots above.
    if (units.empty())
        return GString("_");
    // Windows takes a device name followed by an extension for the device too.
    const size_t baseEnd = std::min(units.find(u'.'), units.size());
    // Example: "con.txt" has its base end at 3, and "CON" matches, so the result is "con_.txt".
    if (IsDeviceName(units.substr(0, baseEnd)))
        units.insert(baseEnd, 1, u'_');
    return TextOf(units);
}
