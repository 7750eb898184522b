// Languages, locale information, composition and comparison. Expected values
// are Windows' published language ids and the Unicode character database.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct LanguageCase {
    const char* tag;
    LANGID id;
};

TEST(Languages, LanguageIdsFollowTheLanguageSetting)
{
    EXPECT_EQ(GetUserDefaultLangID(), LANGID(0x0409)) << "en-US by default";
    // A language id keeps the primary language in its low ten bits and the sublanguage above them.
    // For example, en-GB is 2 << 10 | 0x09 = 0x0809, and en-US is 0x0409.
    const LanguageCase cases[] = {
        {"en-US", 0x0409}, {"en-GB", 0x0809}, {"de-DE", 0x0407}, {"de-CH", 0x0807},
        {"fr-FR", 0x040C}, {"ja-JP", 0x0411}, {"pt-BR", 0x0416}, {"pt-PT", 0x0816},
        {"zh-CN", 0x0804}, {"zh-TW", 0x0404}, {"sv-SE", 0x041D}, {"da-DK", 0x0406},
        {"ko-KR", 0x0412}, {"ar-AE", 0x3801}, {"nb-NO", 0x0414}, {"tr-TR", 0x041F},
    };
    for (const LanguageCase& c : cases) {
        setenv("STANDIN_LANGUAGE", c.tag, 1);
        EXPECT_EQ(GetUserDefaultLangID(), c.id) << c.tag;
        // The system locale id carries the same language with sort order 0, so as a number it
        // equals the language id.
        EXPECT_EQ(GetSystemDefaultLCID(), LCID(c.id)) << c.tag;
    }
    // A tag that names no language falls back to en-US rather than failing.
    setenv("STANDIN_LANGUAGE", "not a language", 1);
    EXPECT_EQ(GetUserDefaultLangID(), LANGID(0x0409));
    unsetenv("STANDIN_LANGUAGE");
}

TEST(Languages, LocaleInfoGivesTheCodePagesOfTheSystemLocale)
{
    char text[20] = {};
    // The returned count includes the terminating null: "1252" takes five units, "437" four and
    // "10000" six.
    EXPECT_EQ(GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, 20), 5);
    EXPECT_STREQ(text, "1252");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTCODEPAGE, text, 20), 4);
    EXPECT_STREQ(text, "437");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTMACCODEPAGE, text, 20), 6);
    EXPECT_STREQ(text, "10000");
    // A null buffer with size 0 only asks for the size needed.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 5);

    setenv("STANDIN_LANGUAGE", "ja-JP", 1);
    setenv("STANDIN_ACP", "932", 1);
    // The ANSI code page reported follows STANDIN_ACP, so "932" plus its terminator gives 4.
    EXPECT_EQ(GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, 20), 4);
    EXPECT_STREQ(text, "932");
    unsetenv("STANDIN_ACP");
    unsetenv("STANDIN_LANGUAGE");
}

TEST(Languages, LocaleInfoFailsTheWindowsWay)
{
    char text[4] = {};
    SetLastError(0);
    // "10000" needs six units but only four are given, so the call fails rather than truncating.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTMACCODEPAGE, text, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    // A null buffer with a nonzero size is a bad parameter, unlike the size query with 0.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The names of months and the like are not kept, nor other locales.
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, 0x38, text, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE, text, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

struct FoldCase {
    const char16_t* source;
    const char16_t* composed;
};

TEST(Folding, PrecomposedJoinsBasesAndMarks)
{
    const FoldCase cases[] = {
        {u"e\u0301", u"\u00E9"},
        {u"caf\u00E9", u"caf\u00E9"},                  // already composed
        {u"A\u0308bc", u"\u00C4bc"},
        {u"a\u0302\u0301", u"\u1EA5"},                 // two marks in turn
        {u"\u212B", u"\u212B"},                        // no decomposition first
        {u"q\u0301", u"q\u0301"},                      // nothing to compose with
        {u"a\u0301\u0301", u"\u00E1\u0301"},           // the second stays
        {u"\U0001D15E", u"\U0001D15E"},                // outside the BMP, untouched
        {u"o\u0308\u0304", u"\u022B"},
    };
    for (const FoldCase& c : cases) {
        const std::u16string source(c.source);
        // The first call, with size 0, returns the length needed. The buffer keeps at least one
        // unit so that data() points somewhere even when needed is 0 or negative, and the second
        // call writes exactly that many.
        const int needed = FoldStringW(MAP_PRECOMPOSED, source.data(), int(source.size()), nullptr, 0);
        std::u16string out(size_t(needed > 0 ? needed : 1), u'\0');
        const int written =
            FoldStringW(MAP_PRECOMPOSED, source.data(), int(source.size()), out.data(), needed);
        EXPECT_EQ(written, needed);
        // A failing call's count of 0 or less leaves the string empty, so a failure shows up as a
        // mismatch rather than as garbage.
        out.resize(size_t(written > 0 ? written : 0));
        EXPECT_EQ(out, std::u16string(c.composed));
    }
}

TEST(Folding, TerminatorsBuffersAndFlags)
{
    WCHAR out[8] = {};
    // With -1 the source runs to its terminator, and the count includes the null: é plus the
    // terminator makes 2.
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"e\u0301", -1, out, 8), 2);
    EXPECT_EQ(std::u16string(out), u"\u00E9");
    SetLastError(0);
    // "abc" needs three units and only two are given.
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"abc", 3, out, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    // MAP_PRECOMPOSED and MAP_COMPOSITE ask for opposite results, so together they are refused as
    // flags.
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED | MAP_COMPOSITE, u"a", 1, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    EXPECT_EQ(FoldStringW(MAP_FOLDDIGITS, u"a", 1, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    SetLastError(0);
    // A source length of 0 is a bad parameter, not an empty result.
    EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, u"a", 0, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

struct CompareCase {
    const char16_t* first;
    const char16_t* second;
    DWORD flags;
    int expected;
};

TEST(Comparison, OrdersLinguistically)
{
    const CompareCase cases[] = {
        {u"a", u"B", 0, CSTR_LESS_THAN},  // in code-unit order B comes first
        {u"abc", u"ABC", 0, CSTR_LESS_THAN},
        {u"abc", u"ABC", NORM_IGNORECASE, CSTR_EQUAL},
        {u"r\u00E9sum\u00E9", u"resume", 0, CSTR_GREATER_THAN},
        {u"r\u00E9sum\u00E9", u"resume", NORM_IGNORENONSPACE, CSTR_EQUAL},
        {u"R\u00E9sum\u00E9", u"resume", NORM_IGNORENONSPACE, CSTR_GREATER_THAN},
        {u"R\u00E9sum\u00E9", u"resume", NORM_IGNORENONSPACE | NORM_IGNORECASE, CSTR_EQUAL},
        {u"e\u0301", u"\u00E9", 0, CSTR_EQUAL},  // canonically equivalent
        {u"a-b", u"ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
        {u"file2", u"file10", 0, CSTR_GREATER_THAN},
        {u"", u"", 0, CSTR_EQUAL},
    };
    // When case counts, lowercase sorts before uppercase, and accents count unless
    // NORM_IGNORENONSPACE is given. Digits compare one character at a time, so "file2" follows
    // "file10" because '2' follows '1'.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const CompareCase& c = cases[i];
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.first, -1, c.second, -1), c.expected)
            << "case " << i;
    }
    // Counted strings compare only their units.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abcX", 3, u"abcY", 3), CSTR_EQUAL);
}

TEST(Comparison, FollowsTheLocale)
{
    // Swedish sorts o-umlaut after z, German sorts it with o.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"\u00F6", -1, u"z", -1), CSTR_LESS_THAN);
    // 0x041D is the id of sv-SE, given directly. Once STANDIN_LANGUAGE names sv-SE,
    // LOCALE_USER_DEFAULT sorts the same way, while LOCALE_INVARIANT keeps ö with o whatever the
    // setting.
    EXPECT_EQ(CompareStringW(0x041D, 0, u"\u00F6", -1, u"z", -1), CSTR_GREATER_THAN);
    setenv("STANDIN_LANGUAGE", "sv-SE", 1);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"\u00F6", -1, u"z", -1), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, 0, u"\u00F6", -1, u"z", -1), CSTR_LESS_THAN);
    unsetenv("STANDIN_LANGUAGE");
}

TEST(Comparison, FailsTheWindowsWay)
{
    SetLastError(0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // 0x40000000 is a flag bit the call does not take, so it fails with ERROR_INVALID_FLAGS.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    SetLastError(0);
    // NORM_IGNOREWIDTH is a valid flag, but the call reports it as not implemented rather than
    // ignoring it.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNOREWIDTH, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    SetLastError(0);
    // A locale id the call does not know is a bad parameter, unlike an unsupported locale in
    // GetLocaleInfoA, which reports not implemented.
    EXPECT_EQ(CompareStringW(0x7FFF, 0, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
