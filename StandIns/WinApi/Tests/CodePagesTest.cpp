// Code pages against two outside references: ICU's converters and glibc's
// iconv, plus values typed from the published code page tables.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <optional>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

namespace {

using Bytes = std::string;

// glibc's reading of bytes in a charset; nothing when it rejects them.
std::optional<std::u16string> IconvDecode(const char* charset, const Bytes& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == iconv_t(-1))
        return std::nullopt;
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    const size_t produced = out.size() - outLeft;
    return std::u16string(reinterpret_cast<const char16_t*>(out.data()), produced / 2);
}

std::optional<Bytes> IconvEncode(const char* charset, const std::u16string& text)
{
    iconv_t cd = iconv_open(charset, "UTF-16LE");
    if (cd == iconv_t(-1))
        return std::nullopt;
    std::string out(text.size() * 4 + 8, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2;
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// ICU's strict reading of bytes with a named converter.
std::optional<std::u16string> IcuDecode(const char* converterName, const Bytes& bytes)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName, &error);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::u16string out(bytes.size() + 4, u'\0');
    const int32_t length = ucnv_toUChars(converter, out.data(), int32_t(out.size()),
                                         bytes.data(), int32_t(bytes.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        return std::nullopt;
    out.resize(size_t(length));
    return out;
}

// The stand-in's reading; nothing when it fails (the last error tells why).
std::optional<std::u16string> Decode(UINT codePage, const Bytes& bytes,
                                     DWORD flags = MB_ERR_INVALID_CHARS)
{
    std::u16string out(bytes.size() + 4, u'\0');
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()),
                                           out.data(), int(out.size()));
    if (length == 0)
        return std::nullopt;
    out.resize(size_t(length));
    return out;
}

struct Encoded {
    Bytes bytes;
    bool usedDefault = false;
};

std::optional<Encoded> Encode(UINT codePage, const std::u16string& text,
                              DWORD flags = WC_NO_BEST_FIT_CHARS, const char* defaultChar = nullptr)
{
    Encoded result;
    result.bytes.assign(text.size() * 2 + 4, '\0');
    BOOL usedDefault = 2;
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), int(text.size()), result.bytes.data(),
                            int(result.bytes.size()), defaultChar, &usedDefault);
    if (length == 0)
        return std::nullopt;
    EXPECT_TRUE(usedDefault == TRUE || usedDefault == FALSE) << "used-default flag not set";
    result.bytes.resize(size_t(length));
    result.usedDefault = usedDefault == TRUE;
    return result;
}

std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

bool IsGlibcUndefinedIn1252(int byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

TEST(CodePages, Windows1252OverAllBytesAgreesWithIcuAndIconv)
{
    for (int byte = 0; byte < 256; ++byte) {
        const Bytes in(1, char(byte));
        const auto ours = Decode(1252, in);
        ASSERT_TRUE(ours.has_value()) << "byte " << byte << " error " << GetLastError();
        ASSERT_EQ(ours->size(), 1u);
        EXPECT_EQ(ours, IcuDecode("windows-1252", in)) << "byte " << byte;
        const auto glibc = IconvDecode("CP1252", in);
        if (IsGlibcUndefinedIn1252(byte)) {
            EXPECT_FALSE(glibc.has_value()) << "byte " << byte;
            EXPECT_EQ((*ours)[0], char16_t(byte)) << "Windows reads it as the C1 control";
        } else {
            EXPECT_EQ(ours, glibc) << "byte " << byte;
        }
        // Every byte comes back exactly.
        const auto back = Encode(1252, *ours);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->bytes, in);
        EXPECT_FALSE(back->usedDefault);
    }
    EXPECT_EQ(Decode(1252, "\x80\x9F\xE9"), u"\u20AC\u0178\u00E9");
}

struct DoubleByteCase {
    const char* bytes;
    char16_t unit;
    const char* backTo;  // what the character converts back to
};

// From the published Windows code page 932 table: the plain ASCII bytes that
// Shift-JIS proper would read as yen and overline, Windows' full-width
// mappings, NEC and IBM extensions and their duplicates.
const DoubleByteCase k932Cases[] = {
    {"\x82\xA0", 0x3042, "\x82\xA0"},  // hiragana a
    {"\x5C", 0x005C, "\x5C"},
    {"\x7E", 0x007E, "\x7E"},
    {"\x81\x40", 0x3000, "\x81\x40"},
    {"\x81\x5F", 0xFF3C, "\x81\x5F"},
    {"\x81\x60", 0xFF5E, "\x81\x60"},
    {"\x81\x61", 0x2225, "\x81\x61"},
    {"\x81\x7C", 0xFF0D, "\x81\x7C"},
    {"\x81\x91", 0xFFE0, "\x81\x91"},
    {"\x81\x92", 0xFFE1, "\x81\x92"},
    {"\x81\xCA", 0xFFE2, "\x81\xCA"},
    {"\x88\x9F", 0x4E9C, "\x88\x9F"},
    {"\x87\x40", 0x2460, "\x87\x40"},
    {"\x87\x90", 0x2252, "\x81\xE0"},  // NEC duplicate of a JIS character
    {"\xED\x40", 0x7E8A, "\xFA\x5C"},  // NEC-selected IBM extension
    {"\xEE\xEF", 0x2170, "\xFA\x40"},  // and its IBM original
    {"\xFA\x40", 0x2170, "\xFA\x40"},
    {"\xFA\x55", 0xFFE4, "\xFA\x55"},
    {"\xF0\x40", 0xE000, "\xF0\x40"},  // user-defined area
    {"\xA1", 0xFF61, "\xA1"},          // half-width katakana
    {"\xDF", 0xFF9F, "\xDF"},
};

TEST(CodePages, Windows932TableAgreesWithIcuAndIconv)
{
    for (const DoubleByteCase& c : k932Cases) {
        const Bytes in(c.bytes);
        const auto ours = Decode(932, in);
        ASSERT_TRUE(ours.has_value()) << Hex(in) << "error " << GetLastError();
        EXPECT_EQ(*ours, std::u16string(1, c.unit)) << Hex(in);
        EXPECT_EQ(ours, IcuDecode("windows-31j", in)) << Hex(in);
        EXPECT_EQ(ours, IconvDecode("CP932", in)) << Hex(in);
        const auto back = Encode(932, *ours);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(Hex(back->bytes), Hex(c.backTo)) << "from " << Hex(in);
        EXPECT_EQ(back->bytes, IconvEncode("CP932", *ours)) << "from " << Hex(in);
    }
}

// Every lead byte with every possible trail byte: defined exactly where
// glibc's CP932 defines it, and then to the same character.
TEST(CodePages, Windows932EveryDoubleByteSequenceAgreesWithIconv)
{
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const Bytes in{char(lead), char(trail)};
            const auto ours = Decode(932, in);
            const auto glibc = IconvDecode("CP932", in);
            ASSERT_EQ(ours.has_value(), glibc.has_value()) << Hex(in);
            if (!ours) {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
                continue;
            }
            ASSERT_EQ(*ours, *glibc) << Hex(in);
            ++defined;
        }
    }
    EXPECT_GT(defined, 9000);
}

// Every UTF-16 unit converts to what glibc's CP932 makes of it, or to the
// default character where glibc has no mapping. glibc also maps nine JIS
// characters one way to their Windows look-alikes (U+00A5 to the backslash,
// U+301C to U+FF5E's bytes): those are look-alikes, and become the default.
TEST(CodePages, Windows932EveryUnitEncodesAsIconvDoesWithoutLookAlikes)
{
    int mapped = 0;
    std::vector<uint32_t> lookAlikes;
    for (uint32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const std::u16string in(1, char16_t(unit));
        const auto ours = Encode(932, in);
        ASSERT_TRUE(ours.has_value());
        const auto glibc = IconvEncode("CP932", in);
        if (glibc && IconvDecode("CP932", *glibc) == in) {
            ASSERT_EQ(Hex(ours->bytes), Hex(*glibc)) << "U+" << std::hex << unit;
            ASSERT_FALSE(ours->usedDefault);
            ++mapped;
            continue;
        }
        if (glibc)
            lookAlikes.push_back(unit);
        ASSERT_EQ(ours->bytes, "?") << "U+" << std::hex << unit;
        ASSERT_TRUE(ours->usedDefault);
    }
    EXPECT_GT(mapped, 7000);
    const std::vector<uint32_t> expectedLookAlikes = {0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014,
                                                      0x2016, 0x203E, 0x2212, 0x301C};
    EXPECT_EQ(lookAlikes, expectedLookAlikes);
}

struct SingleByteCase {
    UINT codePage;
    const char* iconvName;
    const char* icuName;
};

// The DOS code pages are Microsoft's tables, as glibc has them; ICU's IBM
// tables differ in three control codes (and in 437's 0xE6), which the stand-in
// maps as Windows does.
TEST(CodePages, DosCodePagesOverAllBytesAgreeWithIconv)
{
    const SingleByteCase cases[] = {{437, "CP437", "ibm-437"}, {850, "CP850", "ibm-850"}};
    for (const SingleByteCase& c : cases) {
        for (int byte = 0; byte < 256; ++byte) {
            const Bytes in(1, char(byte));
            const auto ours = Decode(c.codePage, in);
            ASSERT_TRUE(ours.has_value()) << c.codePage << " byte " << byte;
            EXPECT_EQ(ours, IconvDecode(c.iconvName, in)) << c.codePage << " byte " << byte;
            if (byte != 0x1A && byte != 0x1C && byte != 0x7F && !(c.codePage == 437 && byte == 0xE6)) {
                EXPECT_EQ(ours, IcuDecode(c.icuName, in)) << c.codePage << " byte " << byte;
            }
            const auto back = Encode(c.codePage, *ours);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->bytes, in) << c.codePage << " byte " << byte;
        }
    }
    EXPECT_EQ(Decode(437, "\x1A\x1C\x7F\xE6\x82\xD5"), u"\u001A\u001C\u007F\u00B5\u00E9\u2552");
    EXPECT_EQ(Decode(850, "\x1A\xD5"), u"\u001A\u0131");
}

// Mac Roman as ICU has it (with the euro at 0xDB); glibc differs only in two
// bytes, the increment sign and the Apple logo.
TEST(CodePages, MacRomanOverAllBytesAgreesWithIcu)
{
    for (int byte = 0; byte < 256; ++byte) {
        const Bytes in(1, char(byte));
        const auto ours = Decode(10000, in);
        ASSERT_TRUE(ours.has_value()) << "byte " << byte;
        EXPECT_EQ(ours, IcuDecode("macintosh", in)) << "byte " << byte;
        if (byte != 0xC6 && byte != 0xF0) {
            EXPECT_EQ(ours, IconvDecode("MACINTOSH", in)) << "byte " << byte;
        }
        const auto back = Encode(10000, *ours);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->bytes, in) << "byte " << byte;
    }
    EXPECT_EQ(Decode(10000, "\x8E\xC6\xDB\xF0"), u"\u00E9\u2206\u20AC\uF8FF");
}

TEST(CodePages, UnmappedCharactersBecomeTheDefaultCharacterWithoutLookAlikes)
{
    // Windows would best-fit U+0100 to "A" and U+FF21 to "A"; the stand-in
    // never substitutes look-alikes.
    const auto plain = Encode(1252, u"\u20AC\u0100\uFF21x", 0);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->bytes, "\x80??x");
    EXPECT_TRUE(plain->usedDefault);

    const auto at = Encode(1252, u"\u3042", 0, "@");
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->bytes, "@");
    EXPECT_TRUE(at->usedDefault);

    const auto exact = Encode(1252, u"\u20AC", 0, "@");
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->bytes, "\x80");
    EXPECT_FALSE(exact->usedDefault);

    // A double-byte default character in 932; the yen sign has no exact
    // counterpart there (0x5C is the backslash).
    const auto yen = Encode(932, u"\u00A5a", WC_NO_BEST_FIT_CHARS, "\x81\x45");
    ASSERT_TRUE(yen.has_value());
    EXPECT_EQ(Hex(yen->bytes), Hex("\x81\x45" "a"));
    EXPECT_TRUE(yen->usedDefault);

    // Each half of a pair outside the BMP is one default character.
    const auto emoji = Encode(437, u"\U0001F600", WC_NO_BEST_FIT_CHARS, "_");
    ASSERT_TRUE(emoji.has_value());
    EXPECT_EQ(emoji->bytes, "__");
}

TEST(CodePages, InvalidSequencesFailStrictlyOrReadAsReplacements)
{
    struct Case {
        const char* bytes;
        size_t length;
        const char16_t* permissive;
    };
    const Case cases[] = {
        {"\x81\x20", 2, u"\u30FB "},         // lead byte before a plain byte
        {"\x85\x40" "a", 3, u"\u30FB" "a"},  // unassigned pair
        {"a\x82", 2, u"a\u30FB"},            // lead byte at the end
    };
    for (const Case& c : cases) {
        const Bytes in(c.bytes, c.length);
        SetLastError(0);
        EXPECT_FALSE(Decode(932, in, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS).has_value()) << Hex(in);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION)) << Hex(in);
        EXPECT_EQ(Decode(932, in, MB_PRECOMPOSED), std::u16string(c.permissive)) << Hex(in);
    }
}

TEST(CodePages, Utf8FollowsUnicodeRules)
{
    EXPECT_EQ(Decode(CP_UTF8, "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"),
              u"a\u00E9\u3042\U0001F600");
    const Bytes invalid[] = {"\xC3\x28", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xE3\x81"};
    for (const Bytes& in : invalid) {
        SetLastError(0);
        EXPECT_FALSE(Decode(CP_UTF8, in).has_value()) << Hex(in);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION)) << Hex(in);
    }
    EXPECT_EQ(Decode(CP_UTF8, "\xC3\x28", 0), u"\uFFFD(");

    Bytes out(16, '\0');
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out.data(), 16, nullptr, nullptr), 5);
    EXPECT_EQ(out.substr(0, 5), "a\xEF\xBF\xBD" "b");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out.data(), 16, nullptr,
                                  nullptr),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, SizeQueriesTerminatorsAndSmallBuffers)
{
    // A count of -1 converts the terminator too.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "caf\xE9", -1, nullptr, 0), 5);
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "caf\xE9", -1, wide, 8), 5);
    EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "caf\xE9", -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // Double-byte characters count once in UTF-16 and twice in bytes.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0\x82\xA2", 4, nullptr, 0), 2);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3044", 2, nullptr, 0, nullptr, nullptr), 4);
    char narrow[4] = {};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042\u3044", 2, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, narrow, 4, nullptr, nullptr), 3);
    EXPECT_EQ(Hex(std::string(narrow, 3)), Hex(Bytes("\x82\xA0\0", 3)));

    // A size query sees strictness too.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x81\x20", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, ArgumentsAndFlagsFailTheWindowsWay)
{
    WCHAR wide[8];
    char narrow[8];
    BOOL used = FALSE;
    struct Case {
        const char* what;
        std::function<int()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"null input", [&] { return MultiByteToWideChar(1252, 0, nullptr, 1, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"zero input", [&] { return MultiByteToWideChar(1252, 0, "a", 0, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"null output", [&] { return MultiByteToWideChar(1252, 0, "a", 1, nullptr, 8); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 precomposed",
         [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"unknown flag", [&] { return MultiByteToWideChar(1252, 0x100, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"precomposed and composite",
         [&] { return MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"composite", [&] { return MultiByteToWideChar(1252, MB_COMPOSITE, "a", 1, wide, 8); },
         ERROR_CALL_NOT_IMPLEMENTED},
        {"glyph characters",
         [&] { return MultiByteToWideChar(437, MB_USEGLYPHCHARS, "\x01", 1, wide, 8); },
         ERROR_CALL_NOT_IMPLEMENTED},
        {"code page without table", [&] { return MultiByteToWideChar(1251, 0, "a", 1, wide, 8); },
         ERROR_CALL_NOT_IMPLEMENTED},
        {"UTF-7", [&] { return MultiByteToWideChar(CP_UTF7, 0, "a", 1, wide, 8); },
         ERROR_CALL_NOT_IMPLEMENTED},
        {"UTF-8 default character",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 used-default flag",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 best-fit flag",
         [&] {
             return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", 1, narrow, 8, nullptr,
                                        nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"strict flag outside UTF-8",
         [&] {
             return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, narrow, 8, nullptr,
                                        nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"composite check",
         [&] {
             return WideCharToMultiByte(1252, WC_COMPOSITECHECK, u"a", 1, narrow, 8, nullptr,
                                        nullptr);
         },
         ERROR_CALL_NOT_IMPLEMENTED},
        {"negative output size",
         [&] { return WideCharToMultiByte(1252, 0, u"a", 1, narrow, -1, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"output over input",
         [&] {
             char16_t text[4] = {u'a', u'b', 0, 0};
             return WideCharToMultiByte(1252, 0, text, 2, reinterpret_cast<char*>(text), 8,
                                        nullptr, nullptr);
         },
         ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(CodePages, AnsiOemAndMacCodePagesFollowTheSettings)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_EQ(Decode(CP_ACP, "\x80"), u"\u20AC");
    EXPECT_EQ(Decode(CP_OEMCP, "\x82"), u"\u00E9");
    EXPECT_EQ(Decode(CP_MACCP, "\x8E"), u"\u00E9");

    setenv("STANDIN_ACP", "932", 1);
    setenv("STANDIN_OEMCP", "850", 1);
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(GetOEMCP(), 850u);
    EXPECT_EQ(Decode(CP_ACP, "\x82\xA0"), u"\u3042");
    EXPECT_EQ(Decode(CP_THREAD_ACP, "\x82\xA0"), u"\u3042");
    EXPECT_EQ(Decode(CP_OEMCP, "\xD5"), u"\u0131");

    // A setting that is no code page number leaves the default.
    setenv("STANDIN_ACP", "latin1", 1);
    EXPECT_EQ(GetACP(), 1252u);
    unsetenv("STANDIN_ACP");
    unsetenv("STANDIN_OEMCP");
}

}  // namespace
