// The single-byte encodings over all 256 bytes against outside references:
// glibc's iconv (CP1252, MACINTOSH, ISO-8859-1, ASCII), Ghostscript's encoding
// vectors and glyph decoding table (libgs10-common), and the PDF text
// encoding's own code points typed in below. Every place where our encodings
// deliberately differ from the reference is listed next to its check.
#include "EncodingTestSupport.h"
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <functional>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

// The UTF-16 value iconv gives one byte in a charset, or none when it refuses it.
std::optional<char16_t> IconvByte(const char* charset, unsigned char byte)
{
    // Each call opens and closes its own descriptor, so no conversion state carries over from one
    // byte to the next; a failed open is recorded, and the conversion below then gives no
    // character.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    EXPECT_NE(cd, iconv_t(-1)) << charset;
    char in[1] = {char(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Anything but exactly one 2-byte unit counts as no character: a refused byte, or an output of
    // more than one unit.
    if (rc == size_t(-1) || sizeof out - outLeft != 2)
        return std::nullopt;
    // The output is little-endian, so the low byte comes first: 0x41 gives the bytes 41 00 and the
    // value 0x0041.
    return char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

// What converting the single byte to UTF-16 gives: the unit, or none when the
// byte has no character (the default character and result 2).
std::optional<char16_t> OurUnit(const GEncoding& encoding, unsigned char byte)
{
    // Converts with GUnicodeEncoding as the target and the given encoding as the source. Every
    // byte, defined or not, must come out as exactly one unit. A byte without a character gives
    // the default character '@' and result 2; any other result must be 1.
    GBuffer utf16;
    const int32_t result =
        GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({byte}), &encoding, utf16);
    EXPECT_EQ(utf16.GetLength(), 2) << int(byte);
    if (result == 2) {
        EXPECT_EQ(utf16.GetWordAt(0), u'@') << int(byte);
        return std::nullopt;
    }
    EXPECT_EQ(result, 1) << int(byte);
    return utf16.GetWordAt(0);
}

using Differences = std::map<int, std::optional<char16_t>>;

// Compares all 256 bytes with a reference; `ours` lists where we differ on
// purpose and what we give there instead.
void ExpectAllBytes(const GEncoding& encoding,
                    const std::function<std::optional<char16_t>(unsigned char)>& reference,
                    const Differences& ours)
{
    // For each of the 256 bytes the expected value is the listed difference when there is one, and
    // otherwise the reference's answer.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto deliberate = ours.find(b);
        const std::optional<char16_t> expected =
            deliberate != ours.end() ? deliberate->second : reference(byte);
        // Each listed difference must really differ from the reference, so an entry equal to the
        // reference's answer fails here instead of passing unnoticed.
        if (deliberate != ours.end()) {
            EXPECT_NE(expected, reference(byte)) << "not a difference at byte " << b;
        }
        EXPECT_EQ(OurUnit(encoding, byte), expected) << "byte " << b;
    }
}

// An empty optional for Differences entries, meaning the byte has no character.
std::optional<char16_t> None() { return std::nullopt; }

// Control characters that our encoding leaves without a character.
void AddControlGaps(Differences& ours, int from, int to)
{
    // Covers from through to inclusive and skips tab, line feed and carriage return; 0x00 to 0x1F
    // gives 29 entries.
    for (int b = from; b <= to; ++b)
        if (b != 0x09 && b != 0x0A && b != 0x0D)
            ours[b] = None();
}

// Apart from the listed bytes, our WinAnsi must give iconv's CP1252 answer for every byte,
// including every byte iconv refuses.
TEST_F(EncodingsTest, WinAnsiAgainstIconvCP1252)
{
    Differences ours;
    AddControlGaps(ours, 0x00, 0x1F);
    // Bytes that Windows leaves undefined (and DEL) show a bullet.
    for (int b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
        ours[b] = u'\u2022';
    ours[0xA0] = u' ';  // "space", not U+00A0
    ours[0xAD] = u'-';  // "hyphen", not U+00AD
    ExpectAllBytes(*GWinAnsiEncoding::GetInstance(),
                   [](unsigned char b) { return IconvByte("CP1252", b); }, ours);
}

TEST_F(EncodingsTest, MacRomanAgainstIconvMacintosh)
{
    Differences ours;
    // Only NUL lacks a character among the controls here, so bytes 0x01 to 0x1F must match iconv's
    // MACINTOSH answers.
    ours[0x00] = None();
    // Codes without a glyph in the PDF Latin character set have no character.
    for (int b : {0xAD, 0xB0, 0xB2, 0xB3, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBD, 0xC3, 0xC5, 0xC6,
                  0xD7, 0xF0})
        ours[b] = None();
    ours[0xCA] = u' ';       // "space", not U+00A0
    ours[0xDB] = u'\u00A4';  // "currency" as PDF has it, not the later euro sign
    ExpectAllBytes(*GMacRomanEncoding::GetInstance(),
                   [](unsigned char b) { return IconvByte("MACINTOSH", b); }, ours);
}

// PDFDocEncoding's code points where it is not ISO Latin-1 (0x9F has none).
const std::map<int, char16_t> cPDFDocSpecial = {
    {0x18, 0x02D8}, {0x19, 0x02C7}, {0x1A, 0x02C6}, {0x1B, 0x02D9}, {0x1C, 0x02DD},
    {0x1D, 0x02DB}, {0x1E, 0x02DA}, {0x1F, 0x02DC}, {0x80, 0x2022}, {0x81, 0x2020},
    {0x82, 0x2021}, {0x83, 0x2026}, {0x84, 0x2014}, {0x85, 0x2013}, {0x86, 0x0192},
    {0x87, 0x2044}, {0x88, 0x2039}, {0x89, 0x203A}, {0x8A, 0x2212}, {0x8B, 0x2030},
    {0x8C, 0x201E}, {0x8D, 0x201C}, {0x8E, 0x201D}, {0x8F, 0x2018}, {0x90, 0x2019},
    {0x91, 0x201A}, {0x92, 0x2122}, {0x93, 0xFB01}, {0x94, 0xFB02}, {0x95, 0x0141},
    {0x96, 0x0152}, {0x97, 0x0160}, {0x98, 0x0178}, {0x99, 0x017D}, {0x9A, 0x0131},
    {0x9B, 0x0142}, {0x9C, 0x0153}, {0x9D, 0x0161}, {0x9E, 0x017E}, {0xA0, 0x20AC},
};

// Builds the reference in three steps: three bytes are undefined, the table gives the listed
// values, and every other byte uses iconv's ISO-8859-1 answer. For example, 0x80 comes from the
// table as U+2022, and 0x41 falls through to iconv as U+0041.
std::optional<char16_t> PDFDocReference(unsigned char byte)
{
    if (byte == 0x7F || byte == 0x9F || byte == 0xAD)
        return std::nullopt;  // undefined in PDFDocEncoding
    const auto special = cPDFDocSpecial.find(byte);
    if (special != cPDFDocSpecial.end())
        return special->second;
    return IconvByte("ISO-8859-1", byte);
}

TEST_F(EncodingsTest, PDFDocAgainstLatin1AndItsOwnCodePoints)
{
    Differences ours;
    // The controls stop at 0x17 because 0x18 to 0x1F hold the accents in the table; this leaves 21
    // bytes without a character.
    AddControlGaps(ours, 0x00, 0x17);
    ours[0x87] = u'\u00F7';  // "fraction" reads as the division sign
    ours[0x8A] = u'-';       // "minus" reads as the hyphen-minus
    ExpectAllBytes(*GPDFDocEncoding::GetInstance(), PDFDocReference, ours);
}

TEST_F(EncodingsTest, ASCIIAgainstIconv)
{
    Differences ours;
    // Only 0x00 to 0x06 differ; every byte from 0x07 upward, 0x80 to 0xFF included, must give
    // exactly iconv's ASCII answer.
    for (int b = 0x00; b <= 0x06; ++b)
        ours[b] = None();
    ExpectAllBytes(*GASCIIEncoding::GetInstance(),
                   [](unsigned char b) { return IconvByte("ASCII", b); }, ours);
}

// --- Ghostscript's vectors ------------------------------------------------

std::filesystem::path GhostscriptResource()
{
    // Takes every directory under the root that has a Resource subdirectory and keeps the last one
    // the iterator visits. Directory order is not specified, so with several matches any one may
    // win. With none, the result is an empty path, which the tests assert against.
    const std::filesystem::path root = "/usr/share/ghostscript";
    std::filesystem::path found;
    if (std::filesystem::exists(root))
        for (const auto& entry : std::filesystem::directory_iterator(root))
            if (std::filesystem::exists(entry.path() / "Resource"))
                found = entry.path() / "Resource";
    return found;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Reads the whole file as bytes into one string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The 256 glyph names of an encoding vector written out name by name.
std::vector<std::string> GhostscriptVector(const char* file, const std::string& key)
{
    // Finds the key on a line of its own and collects each word that starts with '/' from the
    // lines after it. Collection stops at the first line that starts with "256", and text after
    // '%' on a line is ignored. If the key is missing, the result is empty.
    const std::string text = ReadFile(GhostscriptResource() / "Init" / file);
    size_t pos = text.find(key + "\n");
    std::vector<std::string> names;
    if (pos == std::string::npos)
        return names;
    std::istringstream lines(text.substr(pos + key.size() + 1));
    std::string line;
    // rfind with a start of 0 is a starts-with test.
    while (std::getline(lines, line) && line.rfind("256", 0) != 0) {
        std::istringstream words(line.substr(0, line.find('%')));
        std::string word;
        while (words >> word)
            if (word[0] == '/')
                names.push_back(word.substr(1));
    }
    return names;
}

// Glyph name -> UTF-16 values, from Ghostscript's Unicode decoding table.
std::map<std::string, std::set<char16_t>> GhostscriptGlyphValues()
{
    std::map<std::string, std::set<char16_t>> values;
    // Only lines starting with "16#" are used. Their first word is a hexadecimal value and each
    // later word a glyph name, so a line "16#0041 A" adds 0x0041 to the set for "A". A name listed
    // under several values ends up with all of them.
    std::istringstream lines(ReadFile(GhostscriptResource() / "Decoding" / "Unicode"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("16#", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string value, name;
        words >> value;
        // The digits after "16#" are read in base 16, and the cast keeps the low 16 bits.
        const auto unit = char16_t(std::stoul(value.substr(3), nullptr, 16));
        while (words >> name)
            values[name].insert(unit);
    }
    return values;
}

// The value a glyph name should have: Ghostscript's, with the ligatures (which
// its table leaves out) and the names of two values typed in.
std::optional<char16_t> ExpectedValue(const std::map<std::string, std::set<char16_t>>& values,
                                      const std::string& name)
{
    // The typed table is consulted first and overrides Ghostscript's values. Any other name has an
    // expected value only when the table lists exactly one value for it; with zero or several
    // values there is none, and ExpectVector stops on that name.
    static const std::map<std::string, char16_t> typed = {
        {"ff", 0xFB00}, {"fi", 0xFB01}, {"fl", 0xFB02}, {"ffi", 0xFB03}, {"ffl", 0xFB04},
        {"space", 0x0020}, {"hyphen", 0x002D}, {"fraction", 0x2044}, {"macron", 0x00AF},
        {"periodcentered", 0x00B7}, {"mu", 0x00B5},
    };
    const auto t = typed.find(name);
    if (t != typed.end())
        return t->second;
    const auto v = values.find(name);
    if (v == values.end() || v->second.size() != 1)
        return std::nullopt;
    return *v->second.begin();
}

void ExpectVector(const GEncoding& encoding, const std::vector<std::string>& vector)
{
    // A vector that was not found, or was parsed short, stops the test here instead of failing on
    // every byte.
    ASSERT_EQ(vector.size(), 256u);
    const auto values = GhostscriptGlyphValues();
    int named = 0;
    for (int b = 0; b < 256; ++b) {
        const GCharCode code(static_cast<unsigned char>(b));
        const std::string& name = vector[size_t(b)];
        // A ".notdef" byte must have no glyph name and no character.
        if (name == ".notdef") {
            EXPECT_EQ(GlyphName(encoding, code), "") << b;
            EXPECT_EQ(OurUnit(encoding, code.Get()[0]), std::nullopt) << b;
            continue;
        }
        ++named;
        EXPECT_EQ(GlyphName(encoding, code), name) << b;
        // Since the name lookup returns one byte per name, this passes only if each name appears
        // at a single byte of the vector.
        EXPECT_TRUE(CharCode(encoding, name.c_str()) == code) << name;
        const auto expected = ExpectedValue(values, name);
        ASSERT_TRUE(expected.has_value()) << name;
        EXPECT_EQ(OurUnit(encoding, code.Get()[0]), expected) << name;
    }
    // Stops a vector of nothing but ".notdef" from passing without checking any name.
    EXPECT_GT(named, 0);
}

TEST_F(EncodingsTest, StandardAgainstGhostscriptVector)
{
    // Stops with a message when no Ghostscript resource directory exists.
    ASSERT_FALSE(GhostscriptResource().empty()) << "libgs10-common is not installed";
    const auto vector = GhostscriptVector("gs_std_e.ps", "/StandardEncoding");
    ExpectVector(*GStandardEncoding::GetInstance(), vector);
    // StandardEncoding names 149 of the 256 codes; the rest are ".notdef".
    EXPECT_EQ(std::count_if(vector.begin(), vector.end(),
                            [](const std::string& n) { return n != ".notdef"; }),
              149);
}

TEST_F(EncodingsTest, MacExpertAgainstGhostscriptVector)
{
    ASSERT_FALSE(GhostscriptResource().empty()) << "libgs10-common is not installed";
    const auto vector = GhostscriptVector("gs_mex_e.ps", "/MacExpertEncoding");
    ExpectVector(*GMacExpertEncoding::GetInstance(), vector);
    // Counts the bytes whose character falls in the private use area, U+E000 to U+F8FF; MacExpert
    // must have exactly 115.
    int privateUse = 0;
    for (int b = 0; b < 256; ++b) {
        const auto unit = OurUnit(*GMacExpertEncoding::GetInstance(), static_cast<unsigned char>(b));
        if (unit && *unit >= 0xE000 && *unit <= 0xF8FF)
            ++privateUse;
    }
    EXPECT_EQ(privateUse, 115);
}

// --- Glyph names and reverse look-ups ---------------------------------------

TEST_F(EncodingsTest, GlyphNamesOfTheLatinEncodings)
{
    const GEncoding& win = *GWinAnsiEncoding::GetInstance();
    const GEncoding& mac = *GMacRomanEncoding::GetInstance();
    const GEncoding& pdf = *GPDFDocEncoding::GetInstance();
    const GEncoding& standard = *GStandardEncoding::GetInstance();
    const struct {
        const GEncoding& encoding;
        unsigned char byte;
        const char* name;
    } cases[] = {
        {win, 0x81, "bullet"},   {win, 0x7F, "bullet"},      {win, 0x95, "bullet"},
        {win, 0xA0, "space"},    {win, 0xAD, "hyphen"},      {win, 0x80, "Euro"},
        {win, 0x20, "space"},    {win, 0x01, ""},            {mac, 0xCA, "space"},
        {mac, 0xDB, "currency"}, {mac, 0xB0, ""},            {mac, 0xDE, "fi"},
        {pdf, 0x87, "fraction"}, {pdf, 0x8A, "minus"},       {pdf, 0x18, "breve"},
        {pdf, 0xA0, "Euro"},     {pdf, 0x9F, ""},            {standard, 0x27, "quoteright"},
        {standard, 0x60, "quoteleft"}, {standard, 0xA4, "fraction"},
    };
    // The undefined WinAnsi bytes share the name "bullet" with 0x95. A byte without a character
    // has no name (WinAnsi 0x01, MacRoman 0xB0, PDFDoc 0x9F). Standard puts "quoteright" at 0x27
    // and "quoteleft" at 0x60.
    for (const auto& c : cases)
        EXPECT_EQ(GlyphName(c.encoding, GCharCode(c.byte)), c.name) << int(c.byte);

    // The first byte given a name keeps it; the footnote rows come last.
    EXPECT_TRUE(CharCode(win, "space") == GCharCode(static_cast<unsigned char>(0x20)));
    // "hyphen" also names 0xAD, and "bullet" also names 0x7F and the undefined bytes, but each
    // name resolves to its first byte.
    EXPECT_TRUE(CharCode(win, "hyphen") == GCharCode(static_cast<unsigned char>(0x2D)));
    EXPECT_TRUE(CharCode(win, "bullet") == GCharCode(static_cast<unsigned char>(0x95)));
    EXPECT_TRUE(CharCode(mac, "space") == GCharCode(static_cast<unsigned char>(0x20)));
    // A name that no byte has gives an empty code.
    EXPECT_EQ(CharCode(win, "minus").GetLength(), 0);
    // Only one-byte codes have names.
    EXPECT_EQ(GlyphName(win, GCharCode(char16_t(0x0041))), "");
}

// Converts one UTF-16 unit back to a byte. U+2022 reaches 0x95, not the other bullet bytes. U+00A0
// has no byte in WinAnsi, since 0xA0 reads as a plain space. In PDFDoc U+2044 has none, since 0x87
// reads as U+00F7. In Standard, U+0027 maps to 0xA9, not 0x27.
TEST_F(EncodingsTest, ReverseLookUpsTakeTheFirstByte)
{
    const struct {
        const GCustomEncoding& encoding;
        char16_t unit;
        int byte;  // -1: the default character with 2
    } cases[] = {
        {*GWinAnsiEncoding::GetInstance(), 0x20AC, 0x80},
        {*GWinAnsiEncoding::GetInstance(), 0x2022, 0x95},
        {*GWinAnsiEncoding::GetInstance(), 0x0020, 0x20},
        {*GWinAnsiEncoding::GetInstance(), 0x002D, 0x2D},
        {*GWinAnsiEncoding::GetInstance(), 0x00A0, -1},
        {*GWinAnsiEncoding::GetInstance(), 0x0000, -1},
        {*GMacRomanEncoding::GetInstance(), 0x0020, 0x20},
        {*GMacRomanEncoding::GetInstance(), 0x000A, 0x0A},
        {*GPDFDocEncoding::GetInstance(), 0x00F7, 0x87},
        {*GPDFDocEncoding::GetInstance(), 0x002D, 0x2D},
        {*GPDFDocEncoding::GetInstance(), 0x2044, -1},
        {*GPDFDocEncoding::GetInstance(), 0x20AC, 0xA0},
        {*GStandardEncoding::GetInstance(), 0x2019, 0x27},
        {*GStandardEncoding::GetInstance(), 0x0027, 0xA9},
    };
    for (const auto& c : cases) {
        GBuffer out;
        // The output is always exactly one byte: the expected byte with result 1, or '@' with
        // result 2.
        const int32_t result = c.encoding.ConvertFromUnicode(Units(std::u16string(1, c.unit)), out);
        ASSERT_EQ(out.GetLength(), 1);
        if (c.byte < 0) {
            EXPECT_EQ(result, 2) << int(c.unit);
            EXPECT_EQ(out[0], '@');
        } else {
            EXPECT_EQ(result, 1) << int(c.unit);
            EXPECT_EQ(out[0], c.byte) << int(c.unit);
        }
    }
}

// --- Conversion results -------------------------------------------------------

TEST_F(EncodingsTest, WinAnsiToASCIIOrsBothSteps)
{
    GBuffer out;
    // The results of the two steps combine as flags: WinAnsi to UTF-16 gives 1, UTF-16 to ASCII
    // gives 2 for é, so the call returns 1|2 = 3. Converting directly from UTF-16 gives 2, and
    // text that converts in full gives 1.
    EXPECT_EQ(GASCIIEncoding::GetInstance()->ConvertFrom(Bytes({0xE9}), GWinAnsiEncoding::GetInstance(), out), 3);
    EXPECT_EQ(Text(out), "@");
    EXPECT_EQ(GASCIIEncoding::GetInstance()->ConvertFrom(Units(u"\u00E9"), GUnicodeEncoding::GetInstance(), out), 2);
    EXPECT_EQ(Text(out), "@");
    EXPECT_EQ(GASCIIEncoding::GetInstance()->ConvertFrom(Bytes({'O', 'K'}), GWinAnsiEncoding::GetInstance(), out), 1);
    EXPECT_EQ(Text(out), "OK");
}

TEST_F(EncodingsTest, TwoStepKeepsTheOutputWhenTheFirstStepFails)
{
    // The buffer is filled beforehand, so the check below shows a failing first step (result 4)
    // writes nothing into it.
    GBuffer out("untouched");
    // A four-byte UTF-8 form fails the step to UTF-16.
    EXPECT_EQ(GUTF8Encoding::GetInstance()->ConvertTo(Bytes({0xF0, 0x9F, 0x98, 0x80}), GWinAnsiEncoding::GetInstance(), out), 4);
    EXPECT_EQ(Text(out), "untouched");
}

TEST_F(EncodingsTest, GlyphNameRouteRescuesCharactersWithTheSameName)
{
    GPDFDocEncoding& pdf = *GPDFDocEncoding::GetInstance();
    GBuffer out;
    // U+2212 has no direct PDFDoc byte, but the glyph name route finds "minus" at 0x8A, so the
    // whole text converts with result 1.
    EXPECT_EQ(pdf.ConvertFrom(Units(u"x\u2212y"), GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{'x', 0x8A, 'y'}));

    // ConvertFromUnicode alone gives '@' with 2 for U+2044. ConvertFrom with a Unicode source
    // finds the name "fraction" and gives 0x87 with 1.
    EXPECT_EQ(pdf.ConvertFromUnicode(Units(u"\u2044"), out), 2);
    EXPECT_EQ(Text(out), "@");
    EXPECT_EQ(pdf.ConvertFrom(Units(u"\u2044"), GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{0x87}));
}

TEST_F(EncodingsTest, FailedGlyphNameRouteKeepsTheLossyOutput)
{
    GBuffer out;
    // "ahiragana" has a glyph name but no PDFDoc byte.
    EXPECT_EQ(GPDFDocEncoding::GetInstance()->ConvertFrom(Units(u"x\u3042"), GUnicodeEncoding::GetInstance(), out), 2);
    // Where the glyph name route also fails, the output from the direct conversion is kept, '@'
    // included, and the result stays 2.
    EXPECT_EQ(Text(out), "x@");
    // U+E000 has no glyph name at all.
    EXPECT_EQ(GWinAnsiEncoding::GetInstance()->ConvertFrom(Units(u"\u00E9\uE000"), GUnicodeEncoding::GetInstance(), out), 2);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{0xE9, '@'}));
}

TEST_F(EncodingsTest, LossySourceSkipsTheTargetsOwnConversion)
{
    GBuffer out("old");
    // WinAnsi 0x01 has neither character nor glyph name: nothing is kept.
    EXPECT_EQ(GMacRomanEncoding::GetInstance()->ConvertFrom(Bytes({'a', 0x01}), GWinAnsiEncoding::GetInstance(), out), 2);
    // The whole output ends empty: both the old contents and the 'a' converted before the failing
    // byte are gone.
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(EncodingsTest, GlyphNameRouteReachesNamesWithoutValues)
{
    // A client encoding whose byte has a name but no Unicode value.
    GSharedObject<GSimpleEncoding> custom(new GSimpleEncoding);
    // 0x41 gets only a name, "Aacute", with no Unicode value; 0x42 gets both a name and 'B'.
    custom->AddMapping(0x41, GBuffer("Aacute"));
    custom->AddMapping(0x42, GBuffer("B"), char16_t('B'));
    GBuffer out;
    // WinAnsi reaches 0xC1 for 0x41 through the name "Aacute" alone, so the result is 1.
    EXPECT_EQ(GWinAnsiEncoding::GetInstance()->ConvertFrom(Bytes({0x42, 0x41}), custom.Get(), out), 1);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{'B', 0xC1}));
    // Converting to UTF-16 has only the missing value to go on, so 0x41 becomes the unit '@' and
    // the result is 2.
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({0x42, 0x41}), custom.Get(), out), 2);
    EXPECT_EQ(UnitsOf(out), u"B@");
}

TEST_F(EncodingsTest, SimpleEncodingMappings)
{
    GSharedObject<GSimpleEncoding> simple(new GSimpleEncoding);
    // Without a given name the description is "SimpleEncoding".
    EXPECT_EQ(Text(simple->GetASCIIDescription()), "SimpleEncoding");
    EXPECT_FALSE(simple->HasMapping(0x10));
    simple->AddMapping(0x10, GBuffer("alpha"), char16_t(0x03B1));
    // Two bytes share one name and one character; the reverse lookups resolve to the first, 0x10.
    simple->AddMapping(0x11, GBuffer("alpha"), char16_t(0x03B1));
    EXPECT_TRUE(simple->HasMapping(0x10));
    // The first byte keeps the name and the character.
    EXPECT_TRUE(CharCode(*simple, "alpha") == GCharCode(static_cast<unsigned char>(0x10)));
    GBuffer out;
    EXPECT_EQ(simple->ConvertFromUnicode(Units(u"\u03B1"), out), 1);
    EXPECT_EQ(BytesOf(out), (std::vector<unsigned char>{0x10}));
    // A later name replaces the byte's name, not the index entry.
    simple->AddMapping(0x10, GBuffer("Alpha"));
    EXPECT_EQ(GlyphName(*simple, GCharCode(static_cast<unsigned char>(0x10))), "Alpha");
    EXPECT_TRUE(CharCode(*simple, "alpha") == GCharCode(static_cast<unsigned char>(0x10)));

    // An empty name is assigned only when asked for.
    simple->AddMapping(0x20, GBuffer());
    // An empty name without the final flag set adds no mapping at all.
    EXPECT_FALSE(simple->HasMapping(0x20));
    simple->AddMapping(0x20, GBuffer(), GCharCode(), true);
    EXPECT_TRUE(simple->HasMapping(0x20));
    GBuffer name("x");
    // With the flag set, the byte has a mapping and GetGlyphName returns true with an empty name,
    // replacing the "x".
    EXPECT_TRUE(simple->GetGlyphName(GCharCode(static_cast<unsigned char>(0x20)), name));
    EXPECT_TRUE(name.IsEmpty());

    // A value of two units converts only towards UTF-16.
    GCharCode pair;
    pair.SetUnicode(Units(u"fi"));
    // The byte 0x30 gets a value of two units, "fi".
    simple->AddMapping(0x30, pair);
    // Decoding 0x30 gives both units, so 0x30 and 0x10 come out as "fi" followed by the alpha.
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({0x30, 0x10}), simple.Get(), out), 1);
    EXPECT_EQ(UnitsOf(out), u"fi\u03B1");
    // "f" alone matches no byte's value, so it becomes '@' with result 2.
    EXPECT_EQ(simple->ConvertFromUnicode(Units(u"f"), out), 2);

    GSharedObject<GSimpleEncoding> named(new GSimpleEncoding(GBuffer("MyEncoding")));
    // An encoding built with a name accepts that name as its type.
    EXPECT_TRUE(named->IsOfType(GBuffer("MyEncoding")));
}

TEST_F(EncodingsTest, ASCIIGlyphNamesAndCodes)
{
    const GASCIIEncoding& ascii = *GASCIIEncoding::GetInstance();
    EXPECT_EQ(GlyphName(ascii, GCharCode(static_cast<unsigned char>(0x41))), "A");
    // 0x06 lies in the 0x00 to 0x06 range without a character, so it has no name; a two-byte code
    // has none either.
    EXPECT_EQ(GlyphName(ascii, GCharCode(static_cast<unsigned char>(0x06))), "");
    EXPECT_EQ(GlyphName(ascii, GCharCode(char16_t(0x41))), "");
    EXPECT_TRUE(CharCode(ascii, "A") == GCharCode(static_cast<unsigned char>(0x41)));
    EXPECT_TRUE(CharCode(ascii, "quotesingle") == GCharCode(static_cast<unsigned char>(0x27)));
    // Names of glyphs outside ASCII, and unknown names, give an empty code.
    EXPECT_EQ(CharCode(ascii, "eacute").GetLength(), 0);
    EXPECT_EQ(CharCode(ascii, "nosuchglyph").GetLength(), 0);
}

TEST_F(EncodingsTest, DescriptionsAndTypes)
{
    const struct {
        const GEncoding* encoding;
        const char* name;
    } cases[] = {
        {GASCIIEncoding::GetInstance(), "ASCIIEncoding"},
        {GMacRomanEncoding::GetInstance(), "MacRomanEncoding"},
        {GPDFDocEncoding::GetInstance(), "PDFDocEncoding"},
        {GUnicodeEncoding::GetInstance(), "UnicodeEncoding"},
        {GMacExpertEncoding::GetInstance(), "MacExpertEncoding"},
        {GStandardEncoding::GetInstance(), "StandardEncoding"},
        {GUTF8Encoding::GetInstance(), "UTF-8Encoding"},
        {GWinAnsiEncoding::GetInstance(), "WinAnsiEncoding"},
    };
    // Each singleton must exist, report exactly its name as its description, and accept that name
    // in IsOfType.
    for (const auto& c : cases) {
        ASSERT_NE(c.encoding, nullptr) << c.name;
        EXPECT_EQ(Text(c.encoding->GetASCIIDescription()), c.name);
        EXPECT_TRUE(c.encoding->IsOfType(GBuffer(c.name)));
    }
    // A different encoding's name is rejected.
    EXPECT_FALSE(GMacRomanEncoding::GetInstance()->IsOfType(GBuffer("WinAnsiEncoding")));
}

}  // namespace
