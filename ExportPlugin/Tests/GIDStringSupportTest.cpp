// Host strings to framework texts and back, and host files from paths.
#include <gtest/gtest.h>

#include <string>

#include "GBasicFrameworkCoreLayer.h"
#include "GIDStringSupport.h"
#include "GPathName.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "IDFile.h"
#include "PMString.h"

namespace {

// Keeps the framework core layer alive for the whole of each test, since the string conversions
// below rely on it.
class GIDStringSupportTest : public ::testing::Test {
protected:
    GBasicFrameworkCoreLayer fCore;
};

// Copies exactly NumUTF16TextChars units, so a character above U+FFFF counts as two.
std::u16string Units(const PMString& text)
{
    return std::u16string(text.GrabUTF16Buffer(), static_cast<size_t>(text.NumUTF16TextChars()));
}

TEST_F(GIDStringSupportTest, HostTextSurvivesTheWayThroughTheFramework)
{
    // Each row must round-trip unit for unit. The set spans empty text, accents, several scripts,
    // surrogate pairs, unnormalised combining marks, and quote, backslash and tab.
    const std::u16string table[] = {
        u"",
        u"Export to Ostrane...",
        u"Caf\u00E9 \u00DCber \u00C5ngstr\u00F6m",
        u"\u0395\u03BE\u03B1\u03B3\u03C9\u03B3\u03AE",      // Greek
        u"\u65E5\u672C\u8A9E\u306E\u6587\u66F8",            // Japanese
        u"\u0645\u0644\u0641 \u05E7\u05D5\u05D1\u05E5",    // Arabic and Hebrew
        u"\U0001F600 \U00010348 \U0002A6B2",                // above U+FFFF
        u"e\u0301 a\u0308",                                 // combining marks kept apart
        u"tab\tquote\" back\\slash \u20AC",
    };
    for (const std::u16string& units : table) {
        SCOPED_TRACE(std::string(units.begin(), units.end()));
        const PMString host(units.c_str(), static_cast<int32_t>(units.size()));
        GString text;
        GIDStringSupport::ToGString(host, text);
        // Lengths are compared in UTF-16 units, so the row above U+FFFF has five code points but
        // eight units.
        EXPECT_EQ(text.GetLength(), static_cast<int32_t>(units.size()));
        for (int32_t i = 0; i < text.GetLength(); ++i)
            EXPECT_EQ(text[i], units[static_cast<size_t>(i)]) << i;
        // Starts non-empty, to prove ToPMString replaces the text instead of appending to it.
        PMString back("not yet converted");
        GIDStringSupport::ToPMString(text, back);
        EXPECT_EQ(Units(back), units);
        // Converted text must come back marked as not translatable.
        EXPECT_FALSE(back.IsTranslatable());
    }
}

TEST_F(GIDStringSupportTest, AFrameworkTextInAnotherEncodingReachesTheHost)
{
    PMString host;
    GIDStringSupport::ToPMString(GString("Plain ASCII"), host);
    EXPECT_EQ(Units(host), u"Plain ASCII");
    const unsigned char utf16[] = {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
    // The framework text is built from raw bytes in the Unicode encoding, so the host must receive
    // decoded characters, not the bytes copied through.
    GIDStringSupport::ToPMString(GString(utf16, 8, GUnicodeEncoding::GetInstance(), false), host);
    EXPECT_EQ(Units(host), u"A\u20AC\U0001F600");
}

TEST_F(GIDStringSupportTest, AHostFileNamesThePathsNativeForm)
{
    const struct {
        const char* portable;
        std::u16string native;
    } table[] = {
        {"C:/Temp/Ostrane/Brochure.pdf", u"C:\\Temp\\Ostrane\\Brochure.pdf"},
        {"C:/Users/j\xC3\xBCrgen/\xE6\x97\xA5\xE6\x9C\xAC/a b.pdf",
         u"C:\\Users\\j\u00FCrgen\\\u65E5\u672C\\a b.pdf"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.portable);
        // The portable form uses forward slashes and UTF-8, and the host file must report the
        // backslash native form with the same characters.
        const GPathName path(GString(row.portable, GUTF8Encoding::GetInstance(), false));
        EXPECT_EQ(Units(GIDStringSupport::ToIDFile(path).GetString()), row.native);
    }
}

}  // namespace
