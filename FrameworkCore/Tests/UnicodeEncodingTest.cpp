/*
 * Tests the Unicode encoding's glyph tables, its reverse lookup from glyph names to characters,
 * its compatibility-character replacement, its direct conversions from UTF-16 to single-byte
 * encodings, and normalization. Glyph lookups read dictionaries that Finalize removes, while the
 * reverse byte tables used by conversions stay. Normalization is handed to the platform encoding
 * that GPlatformEncodingFactory supplies. The test installs a factory whose encoding composes "e"
 * + U+0301 and counts its calls, then clears the factory again.
 */
#include "EncodingTestSupport.h"
#include "GDict.h"
#include "GPlatformEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GSharedObject.h"
#include "GTable.h"

#include <functional>

namespace {

// Returns every glyph name of one UTF-16 unit in table order, or an empty list if the unit has
// none.
std::vector<std::string> GlyphNames(char16_t unit)
{
    GTable<GBuffer> names;
    GUnicodeEncoding::GetInstance()->GetGlyphNameTable(GCharCode(unit), names);
    std::vector<std::string> result;
    for (int32_t i = 0; i < names.GetCount(); ++i)
        result.push_back(Text(names[i]));
    return result;
}

// Each expected name is also the first entry of the unit's glyph table checked in the next test,
// so GlyphName gives the preferred name.
TEST_F(EncodingsTest, PreferredGlyphNames)
{
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    const struct {
        char16_t unit;
        const char* name;
    } cases[] = {
        {0x0020, "space"},         {0x00A0, "nbspace"},     {0x2126, "Ohm"},
        {0x2605, "blackstar"},     {0x2701, "UPPER BLADE SCISSORS"},
        {0x0041, "A"},             {0x2212, "minus"},       {0x2192, "arrowright"},
        {0x00B5, "mu"},            {0x2044, "fraction"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphName(unicode, GCharCode(c.unit)), c.name) << int(c.unit);
    // A one-byte code is named like the same unit, while a three-byte code gets no name.
    EXPECT_EQ(GlyphName(unicode, GCharCode(static_cast<unsigned char>(0x41))), "A");
    EXPECT_EQ(GlyphName(unicode, GCharCode(0x000041u, 3)), "");
    GBuffer name("x");
    // For a private-use unit with no name, GetGlyphName returns false and clears the buffer rather
    // than leaving "x".
    EXPECT_FALSE(unicode.GetGlyphName(GCharCode(char16_t(0xE000)), name));
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(EncodingsTest, GlyphNameTablesPutOtherNamesBeforeDingbatsAndShortBeforeLong)
{
    // Ordering example: the name "blackstar" comes before the spelled-out "BLACK STAR", and the
    // Dingbats number "a35" comes last.
    EXPECT_EQ(GlyphNames(0x2605), (std::vector<std::string>{"blackstar", "BLACK STAR", "a35"}));
    EXPECT_EQ(GlyphNames(0x2701), (std::vector<std::string>{"UPPER BLADE SCISSORS", "a1"}));
    EXPECT_EQ(GlyphNames(0x2126), (std::vector<std::string>{"Ohm", "Omega"}));
    EXPECT_EQ(GlyphNames(0x0020), (std::vector<std::string>{"space", "spacehackarabic"}));
    EXPECT_EQ(GlyphNames(0x2192).front(), "arrowright");
    EXPECT_EQ(GlyphNames(0x2192).back(), "a161");
    EXPECT_TRUE(GlyphNames(0xE000).empty());
}

TEST_F(EncodingsTest, GlyphListCounts)
{
    // 4574 entries in the name-to-code list. In the loop, 3831 units have at least one name and
    // 555 have more than one. The loop looks up all 65536 units.
    EXPECT_EQ(GUnicodeEncoding::GetCharCodes().GetCount(), 4574);
    int32_t values = 0, shared = 0;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const size_t count = GlyphNames(char16_t(u)).size();
        values += count > 0;
        shared += count > 1;
    }
    EXPECT_EQ(values, 3831);
    EXPECT_EQ(shared, 555);
}

TEST_F(EncodingsTest, CharCodesOfGlyphNames)
{
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    const struct {
        const char* name;
        char16_t unit;
    } cases[] = {
        {"A", 0x0041},      {"a1", 0x2701},       {"zukatakana", 0x30BA},
        {"Delta", 0x2206},  {"Omega", 0x2126},    {"Scedilla", 0x015E},
        {"Tcommaaccent", 0x0162}, {"fraction", 0x2044}, {"hyphen", 0x002D},
        {"macron", 0x00AF}, {"mu", 0x00B5},       {"periodcentered", 0x00B7},
        {"scedilla", 0x015F}, {"space", 0x0020},  {"tcommaaccent", 0x0163},
        {"BLACK STAR", 0x2605}, {"a191", 0x27BE},
    };
    // Several names can lead to one unit, so the reverse lookup is checked per name. For example,
    // "Omega" and "Ohm" both belong to U+2126.
    for (const auto& c : cases)
        EXPECT_TRUE(CharCode(unicode, c.name) == GCharCode(c.unit)) << c.name;
    // An unknown name gives a code of length 0 rather than a failure flag.
    EXPECT_EQ(CharCode(unicode, "nosuchglyph").GetLength(), 0);
    // Glyph-list entries of several characters are not in the list.
    EXPECT_EQ(CharCode(unicode, "dalethatafpatah").GetLength(), 0);
    // The bracket ornaments are not among the Dingbats of the list.
    EXPECT_EQ(CharCode(unicode, "a89").GetLength(), 0);
}

TEST_F(EncodingsTest, CompatibilityCharacters)
{
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    const struct {
        char16_t character, replacement;
    } cases[] = {
        {0x2160, 0x0049}, {0x00A0, 0x0020}, {0x00AD, 0x002D}, {0x00B5, 0x03BC},
        {0x017F, 0x0073}, {0x2002, 0x0020}, {0x2F00, 0x4E00}, {0x3131, 0x1100},
    };
    for (const auto& c : cases) {
        GCharCode replacement;
        // GetCompatChar returns true and writes the replacement. For example, U+2160 (Roman
        // numeral one) becomes U+0049.
        EXPECT_TRUE(unicode.GetCompatChar(GCharCode(c.character), replacement)) << int(c.character);
        EXPECT_TRUE(replacement == GCharCode(c.replacement)) << int(c.character);
    }
    GCharCode unchanged(char16_t(0x1234));
    // When there is no replacement it returns false and leaves the passed code untouched, so
    // 0x1234 survives.
    EXPECT_FALSE(unicode.GetCompatChar(GCharCode(char16_t(0x0041)), unchanged));
    EXPECT_TRUE(unchanged == GCharCode(char16_t(0x1234)));
    // U+00E9 decomposes canonically, not as a compatibility character.
    EXPECT_FALSE(unicode.GetCompatChar(GCharCode(char16_t(0x00E9)), unchanged));
    // A one-byte code 0xA0 is not treated as U+00A0.
    EXPECT_FALSE(unicode.GetCompatChar(GCharCode(static_cast<unsigned char>(0xA0)), unchanged));
}

TEST_F(EncodingsTest, DirectConversionsFromUTF16)
{
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    using Direct = std::function<int32_t(const GBuffer&, GBuffer&)>;
    const Direct win = [&](const GBuffer& in, GBuffer& out) {
        return unicode.ConvertTo(in, GWinAnsiEncoding::GetInstance(), out);
    };
    const Direct pdf = [&](const GBuffer& in, GBuffer& out) {
        return unicode.ConvertTo(in, GPDFDocEncoding::GetInstance(), out);
    };
    const Direct mac = [&](const GBuffer& in, GBuffer& out) {
        return unicode.ConvertTo(in, GMacRomanEncoding::GetInstance(), out);
    };
    const Direct ascii = [&](const GBuffer& in, GBuffer& out) {
        return unicode.ConvertTo(in, GASCIIEncoding::GetInstance(), out);
    };
    // The rows hold references to the lambdas above, which live until the end of the test.
    const struct {
        const Direct& convert;
        char16_t unit;
        int byte;  // -1: default character with 2
    } cases[] = {
        {win, 0x2022, 0x95},   {win, 0x20AC, 0x80},   {win, 0x00A0, -1},   {win, 0x0000, -1},
        {pdf, 0x00F7, 0x87},   {pdf, 0x2212, -1},     {pdf, 0x2044, -1},   {pdf, 0x002D, 0x2D},
        {mac, 0x0020, 0x20},   {mac, 0x2021, 0xE0},   {mac, 0x00A4, 0xDB}, {ascii, 0x0000, -1},
        {ascii, 0x0006, -1},   {ascii, 0x0007, 0x07}, {ascii, 0x00E9, -1}, {ascii, 0x0141, -1},
    };
    for (const auto& c : cases) {
        GBuffer out;
        const int32_t result = c.convert(Units(std::u16string(1, c.unit)), out);
        // Every unit gives exactly one byte, even an unmapped one, so out[0] below is always in
        // range.
        ASSERT_EQ(out.GetLength(), 1);
        EXPECT_EQ(result, c.byte < 0 ? 2 : 1) << int(c.unit);
        // An unmapped unit becomes the default character '@' with result 2. U+0000 is treated as
        // unmapped for WinAnsi and ASCII, and so is U+0006 for ASCII, while U+0007 maps to itself.
        EXPECT_EQ(int(out[0]), c.byte < 0 ? '@' : c.byte) << int(c.unit);
    }
    // An odd last byte is ignored.
    GBuffer odd = Units(u"ab");
    // An odd byte count leaves half a unit at the end. The conversion drops it, and the result
    // stays 1.
    odd += static_cast<unsigned char>('c');
    GBuffer out;
    EXPECT_EQ(ascii(odd, out), 1);
    EXPECT_EQ(Text(out), "ab");
}

// The Unicode encoding's direct conversions agree with the single-byte
// encodings' own conversion for every BMP unit.
TEST_F(EncodingsTest, DirectConversionsAgreeWithTheEncodingsOwn)
{
    const GUnicodeEncoding& unicode = *GUnicodeEncoding::GetInstance();
    GBuffer all;
    // All 65536 BMP units, each appended as one UTF-16 unit.
    for (uint32_t u = 0; u <= 0xFFFF; ++u)
        all += char16_t(u);
    const struct {
        const GCustomEncoding* encoding;
        std::function<int32_t(GBuffer&)> direct;
    } cases[] = {
        {GWinAnsiEncoding::GetInstance(),
         [&](GBuffer& out) { return unicode.ConvertTo(all, GWinAnsiEncoding::GetInstance(), out); }},
        {GMacRomanEncoding::GetInstance(),
         [&](GBuffer& out) { return unicode.ConvertTo(all, GMacRomanEncoding::GetInstance(), out); }},
        {GPDFDocEncoding::GetInstance(),
         [&](GBuffer& out) { return unicode.ConvertTo(all, GPDFDocEncoding::GetInstance(), out); }},
    };
    for (const auto& c : cases) {
        GBuffer direct, own;
        // Both routes report 2, since many BMP units have no byte in these encodings.
        EXPECT_EQ(c.direct(direct), 2);
        EXPECT_EQ(c.encoding->ConvertFromUnicode(all, own), 2);
        // One byte per unit, defaults included, so the two outputs can be compared byte for byte.
        ASSERT_EQ(direct.GetLength(), 0x10000);
        EXPECT_TRUE(direct == own) << Text(c.encoding->GetASCIIDescription());
    }
}

TEST_F(EncodingsTest, UnicodeToUnicodeCopiesAndIsOfType)
{
    GBuffer out;
    const GBuffer text = Units(u"\u00E9\u0000x");
    // Copying Unicode to Unicode reports 1 even with a zero unit, unlike UTF-8 decoding of U+0000.
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(text, GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_TRUE(out == text);
    EXPECT_TRUE(GUnicodeEncoding::GetInstance()->IsOfType(GBuffer("UnicodeEncoding")));
}

TEST_F(EncodingsTest, GlyphLookUpsNeedTheDictionaries)
{
    // After Finalize the glyph dictionaries are gone, so names and codes come back empty and
    // GetCharCodes has no entries.
    GUnicodeEncoding::Finalize();
    EXPECT_EQ(GlyphName(*GUnicodeEncoding::GetInstance(), GCharCode(char16_t(0x41))), "");
    EXPECT_EQ(CharCode(*GUnicodeEncoding::GetInstance(), "A").GetLength(), 0);
    EXPECT_EQ(GUnicodeEncoding::GetCharCodes().GetCount(), 0);
    // The reverse byte tables stay.
    GBuffer out;
    // The conversion to PDFDoc still maps U+00F7 to 0x87, as in the direct-conversion table.
    EXPECT_EQ(GPDFDocEncoding::GetInstance()->ConvertFrom(Units(u"\u00F7"), GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{0x87}));
}

// A platform encoding that composes "e" + U+0301 as the platform would, to
// watch the Unicode encoding hand its text over.
class ComposingEncoding : public GPlatformEncoding {
public:
    // Passes the text through unchanged with result 1, so only ComposeUnicode changes the text.
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding*, GBuffer& dst) const override
    {
        dst = src;
        return 1;
    }
    using GPlatformEncoding::ConvertTo;
    int32_t ConvertFromUnicode(const GBuffer& src, GBuffer& dst) const override
    {
        dst = src;
        return 1;
    }
    bool GetGlyphName(const GCharCode&, GBuffer&) const override { return false; }
    void GetCharCode(const GBuffer&, GCharCode&) const override {}
    const GBuffer& GetASCIIDescription() const override { return mName; }
    GBuffer& ComposeUnicode(GBuffer& text) const override
    {
        ++mCalls;
        GBuffer composed;
        for (int32_t i = 0; i < text.GetLength() / 2; ++i) {
            const char16_t unit = text.GetWordAt(i);
            if (unit == 0x0301 && i > 0 && text.GetWordAt(i - 1) == u'e') {
                composed.SetLength(composed.GetLength() - 2);
                composed += char16_t(0x00E9);
            } else {
                composed += unit;
            }
        }
        text = composed;
        return text;
    }
    // mutable because ComposeUnicode is const, yet the test counts its calls.
    mutable int mCalls = 0;

private:
    GBuffer mName = GBuffer("Composing");
};

class ComposingFactory : public GPlatformEncodingFactory {
public:
    ComposingFactory() : mEncoding(new ComposingEncoding) {}
    // Both factory methods hand out the same shared encoding, so the call count covers either
    // path.
    GPlatformEncoding* GetSystemEncoding() override { return mEncoding.Get(); }
    GPlatformEncoding* GetShiftJISEncoding() override { return mEncoding.Get(); }
    GSharedObject<ComposingEncoding> mEncoding;
};

TEST_F(EncodingsTest, NormalizeComposesWithThePlatformEncoding)
{
    GBuffer text = Units(u"e\u0301t\u00E9");
    GUnicodeEncoding::GetInstance()->Normalize(text);
    // With no factory installed, Normalize leaves the decomposed "e" + U+0301 as it is.
    EXPECT_EQ(UnitsOf(text), u"e\u0301t\u00E9");  // no platform layer: unchanged

    auto* factory = new ComposingFactory;
    GPlatformEncodingFactory::SetInstance(factory);
    GBuffer& same = GUnicodeEncoding::GetInstance()->EnsureComposedUnicode(text);
    // EnsureComposedUnicode composes the caller's buffer and returns that same buffer, not a copy.
    EXPECT_EQ(&same, &text);
    EXPECT_EQ(UnitsOf(text), u"\u00E9t\u00E9");
    GUnicodeEncoding::GetInstance()->Normalize(text);
    // One call from EnsureComposedUnicode and one from Normalize, so Normalize also goes through
    // the platform encoding once a factory is set.
    EXPECT_EQ(factory->mEncoding->mCalls, 2);
    GPlatformEncodingFactory::SetInstance(nullptr);
    // Clearing the factory also leaves no platform encoding, so GPlatformEncoding::GetInstance
    // comes from the installed factory.
    EXPECT_EQ(GPlatformEncoding::GetInstance(), nullptr);
}

}  // namespace
