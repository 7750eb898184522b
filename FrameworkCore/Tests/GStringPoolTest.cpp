// The string pool: language tables, the lookup order, the current language and
// its forcer, string lists, removal and the available languages.
#include <memory>
#include <vector>

#include "GDictIterator.h"
#include "StringPoolTestSupport.h"

namespace {

using GStringPoolTest = StringPoolTest;

// Converts each code to a UTF-8 std::string, keeping table order, so tests can check both which
// languages are listed and in what order.
std::vector<std::string> Codes(const GTable<GString>& codes)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < codes.GetCount(); ++i)
        out.push_back(Text(codes[i].GetBuffer(GUTF8Encoding::GetInstance())));
    return out;
}

// Finalize empties cNeutral and every table, and Initialize restores the Neutral name, so the pool
// can be restarted within one process.
TEST_F(GStringPoolTest, InitializeMakesEnglishCurrentAndNeutral)
{
    EXPECT_EQ(Current(), "enUS");
    EXPECT_EQ(Utf8(GStringPool::cNeutral), "Neutral");
    EXPECT_EQ(Codes(GStringPool::GetAvailableLanguages()), std::vector<std::string>{"enUS"})
        << "Neutral is not a language of its own";

    GStringPool::Finalize();
    EXPECT_TRUE(GStringPool::cNeutral.IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(1).IsEmpty());
    GStringPool::Initialize();
    EXPECT_EQ(Utf8(GStringPool::cNeutral), "Neutral");
}

// Which table answers the lookup by id: Neutral, then the current language,
// then English.
TEST_F(GStringPoolTest, LookupOrderNeutralCurrentEnglish)
{
    // A case says which of the three tables holds the id, and what the id-only lookup must give
    // while German or while English is current.
    struct Case {
        bool neutral, german, english;
        const char* withGerman;   // current language deDE
        const char* withEnglish;  // current language enUS
    };
    const Case cases[] = {
        {false, false, false, "", ""},
        {false, false, true, "english", "english"},
        {false, true, false, "deutsch", ""},
        {false, true, true, "deutsch", "english"},
        {true, false, false, "neutral", "neutral"},
        {true, false, true, "neutral", "neutral"},
        {true, true, false, "neutral", "neutral"},
        {true, true, true, "neutral", "neutral"},
    };
    // Gives deDE a table so it can become current even for rows with no German text; id 999 lies
    // outside the ids 100 to 107 used by the cases.
    Put("deDE", 999, "other id");
    // Each case gets its own id counting up from 100, so all eight combinations are stored side by
    // side.
    int32_t id = 100;
    for (const Case& c : cases) {
        if (c.neutral)
            Put("Neutral", id, "neutral");
        if (c.german)
            Put("deDE", id, "deutsch");
        if (c.english)
            Put("enUS", id, "english");
        ++id;
    }
    // Switching to deDE, then enUS, then deDE again checks that the answer depends only on the
    // language now current, not on earlier switches.
    for (const char* language : {"deDE", "enUS", "deDE"}) {
        ASSERT_TRUE(GStringPool::SetLanguage(GString(language)));
        id = 100;
        for (const Case& c : cases) {
            // Example: the row {false, true, false} at id 102 gives "deutsch" under German but ""
            // under English, since English is not followed by German.
            const std::string expected = Current() == "deDE" ? c.withGerman : c.withEnglish;
            SCOPED_TRACE(language + std::string(" id ") + std::to_string(id));
            EXPECT_EQ(Utf8(GStringPool::GetString(id)), expected);
            // out starts as "stale" to show that a miss clears it and that the return value is
            // true only when text exists.
            GString out("stale");
            EXPECT_EQ(GStringPool::GetString(id, out), !expected.empty());
            EXPECT_EQ(Utf8(out), expected);
            ++id;
        }
    }
}

// A lookup under a given language searches only that table, with no Neutral, English or
// current-language fallback.
TEST_F(GStringPoolTest, LookupInOneLanguageHasNoFallback)
{
    Put("Neutral", 1, "neutral");
    Put("enUS", 2, "english");
    Put("deDE", 3, "deutsch");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));

    EXPECT_EQ(Utf8(GStringPool::GetString(2)), "english");
    EXPECT_TRUE(GStringPool::GetString(GString("deDE"), 2).IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(GString("deDE"), 1).IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 3).IsEmpty());
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("deDE"), 3)), "deutsch");
    EXPECT_EQ(Utf8(GStringPool::GetString(GStringPool::cNeutral, 1)), "neutral");

    GString out("stale");
    EXPECT_FALSE(GStringPool::GetString(GString("deDE"), 2, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(GStringPool::GetString(GString("enUS"), 2, out));
    EXPECT_EQ(Utf8(out), "english");
    // A code without a table behaves like a missing id: false, and out is cleared.
    EXPECT_FALSE(GStringPool::GetString(GString("xxXX"), 2, out)) << "a language without a table";
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(GStringPoolTest, LanguageCodesCompareAsTexts)
{
    // A code in UTF-16 finds the table registered under the ASCII code.
    Put("deDE", 7, "sieben");
    const GString utf16 = UnicodeString(u"deDE");
    EXPECT_EQ(Utf8(GStringPool::GetString(utf16, 7)), "sieben");
    ASSERT_TRUE(GStringPool::SetLanguage(utf16));
    EXPECT_EQ(Utf8(GStringPool::GetString(7)), "sieben");
    // Matching compares the characters of the codes, whatever their encodings, and case counts.
    EXPECT_TRUE(GStringPool::GetString(GString("dede"), 7).IsEmpty()) << "codes are exact";
}

TEST_F(GStringPoolTest, GermanWinsOnlyWhileGermanIsCurrent)
{
    Put("enUS", 500, "Cancel");
    Put("deDE", 500, "Abbrechen");
    EXPECT_EQ(Utf8(GStringPool::GetString(500)), "Cancel");
    {
        // While the forcer lives deDE is current; at the end of its scope enUS is back.
        GStringPool::TempLanguageForcer german(GString("deDE"));
        EXPECT_TRUE(german.WasForced());
        EXPECT_EQ(Utf8(GStringPool::GetString(500)), "Abbrechen");
    }
    EXPECT_EQ(Current(), "enUS");
    EXPECT_EQ(Utf8(GStringPool::GetString(500)), "Cancel");
    // frFR has no table in this test, so the request fails and English stays current.
    EXPECT_FALSE(GStringPool::SetLanguage(GString("frFR")));
    EXPECT_EQ(Utf8(GStringPool::GetString(500)), "Cancel");
}

TEST_F(GStringPoolTest, UnknownIdGivesTheSharedEmptyText)
{
    Put("enUS", 1, "one");
    // A miss returns a reference to GString::cEmptyString itself, not a fresh empty text, so
    // callers can compare addresses.
    EXPECT_EQ(&GStringPool::GetString(2), &GString::cEmptyString);
    EXPECT_EQ(&GStringPool::GetString(GString("enUS"), 2), &GString::cEmptyString);
    GString out("stale");
    EXPECT_FALSE(GStringPool::GetString(2, out));
    EXPECT_TRUE(out.IsEmpty());
    // The found text is the table's own, not a copy.
    EXPECT_EQ(&GStringPool::GetString(1), GStringPool::GetTable(GString("enUS")).FindStringForID(1));
}

TEST_F(GStringPoolTest, SetLanguageWithoutTableFallsBackToEnglish)
{
    Put("deDE", 1, "eins");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    // A code without a table makes English current, not the language that was current before the
    // request.
    EXPECT_FALSE(GStringPool::SetLanguage(GString("xxXX")));
    EXPECT_EQ(Current(), "enUS");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_FALSE(GStringPool::SetLanguage(GString("xxXX"))) << "a second request fails as well";
    EXPECT_EQ(Current(), "enUS");

    // A table made later for the code lets it become current.
    Put("xxXX", 1, "x");
    EXPECT_TRUE(GStringPool::SetLanguage(GString("xxXX")));
    EXPECT_EQ(Current(), "xxXX");
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "x");
    EXPECT_TRUE(GStringPool::SetLanguage(GString("enUS")));
    // Neutral is accepted as the current language as well.
    EXPECT_TRUE(GStringPool::SetLanguage(GString("Neutral")));
}

TEST_F(GStringPoolTest, ForcerReportsWhetherTheLanguageChanged)
{
    Put("deDE", 1, "eins");
    Put("frFR", 1, "un");
    // A case gives the starting language, the forced code, the expected WasForced and the language
    // current while the forcer lives.
    struct Case {
        const char* before;
        const char* forced;
        bool wasForced;
        const char* during;
    };
    const Case cases[] = {
        {"enUS", "enUS", false, "enUS"},
        {"deDE", "deDE", false, "deDE"},
        {"enUS", "deDE", true, "deDE"},
        {"deDE", "frFR", true, "frFR"},
        {"deDE", "xxXX", true, "enUS"},   // no table: English, which differs
        {"enUS", "xxXX", false, "enUS"},  // no table: English, as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.forced);
        ASSERT_TRUE(GStringPool::SetLanguage(GString(c.before)));
        {
            GStringPool::TempLanguageForcer forcer(GString(c.forced));
            EXPECT_EQ(forcer.WasForced(), c.wasForced);
            EXPECT_EQ(Current(), c.during);
            // A copy carries the same flag, and after both go out of scope the starting language
            // is current again.
            GStringPool::TempLanguageForcer copy(forcer);
            EXPECT_EQ(copy.WasForced(), c.wasForced);
        }
        EXPECT_EQ(Current(), c.before);
    }
}

// GetStringList clears the list, then takes id, id+1 and so on through the id-only lookup,
// stopping at the first miss.
TEST_F(GStringPoolTest, StringListStopsAtTheFirstMissingId)
{
    Put("enUS", 5, "five");
    Put("Neutral", 6, "six");
    Put("enUS", 8, "eight");
    GTable<GString> list;
    list.Append(GString("stale"));
    // 5 comes from English and 6 from Neutral; 7 is missing, so 8 is never reached and "stale" is
    // gone.
    GStringPool::GetStringList(5, list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Utf8(list[0]), "five");
    EXPECT_EQ(Utf8(list[1]), "six");

    GStringPool::GetStringList(7, list);
    EXPECT_EQ(list.GetCount(), 0);

    Put("deDE", 7, "sieben");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    // The one-argument form returns a new table the caller owns; with German current, 7 resolves
    // to "sieben" and the run reaches 8, giving four entries.
    std::unique_ptr<GTable<GString>> owned(GStringPool::GetStringList(5));
    ASSERT_EQ(owned->GetCount(), 4);
    EXPECT_EQ(Utf8((*owned)[2]), "sieben");
    EXPECT_EQ(Utf8((*owned)[3]), "eight");

    Put("enUS", INT32_MAX, "last");
    // Starting at INT32_MAX gives a single entry, because the walk ends at the largest id instead
    // of going on past it.
    GStringPool::GetStringList(INT32_MAX, list);
    EXPECT_EQ(list.GetCount(), 1) << "the list ends with the largest id";
}

TEST_F(GStringPoolTest, DefaultTextsNeverReplaceStoredOnes)
{
    GStringPoolTable& table = GStringPool::GetTable(GString("deDE"));
    table.SetString(1, GString("from file"), nullptr);
    // A default fills only an id that has no text, and SetString replaces a default, so the file's
    // text wins in either order.
    table.SetDefaultString(1, GString("compiled"), GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(Utf8(*table.FindStringForID(1)), "from file");

    table.SetDefaultString(2, GString("compiled"), GWinAnsiEncoding::GetInstance());
    table.SetString(2, GString("from file"), nullptr);
    EXPECT_EQ(Utf8(*table.FindStringForID(2)), "from file");
    EXPECT_EQ(table.FindStringForID(3), nullptr);
}

TEST_F(GStringPoolTest, GetAllStringsAndTableAssignmentCopyEveryText)
{
    Put("deDE", 1, "eins");
    Put("deDE", 2, "zwei");
    Put("frFR", 9, "neuf");
    GDict<int32_t, GString> all;
    all.Set(77, GString("stale"));
    // GetAllStrings clears the dictionary first (77 goes), then copies every id with its text.
    GStringPool::GetTable(GString("deDE")).GetAllStrings(all);
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_EQ(Utf8(*all.Lookup(1)), "eins");
    EXPECT_EQ(Utf8(*all.Lookup(2)), "zwei");

    // Assignment replaces all of the target's texts (9 goes), and later changes to the target
    // leave the source alone.
    GStringPool::GetTable(GString("frFR")) = GStringPool::GetTable(GString("deDE"));
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("frFR"), 2)), "zwei");
    EXPECT_TRUE(GStringPool::GetString(GString("frFR"), 9).IsEmpty());
    Put("frFR", 1, "un");
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("deDE"), 1)), "eins") << "the copy is its own";
}

TEST_F(GStringPoolTest, DeleteLanguage)
{
    Put("enUS", 1, "one");
    Put("deDE", 1, "eins");
    Put("frFR", 1, "un");

    // English cannot be deleted.
    GStringPool::DeleteLanguage(GString("enUS"));
    EXPECT_EQ(Utf8(GStringPool::GetString(GString("enUS"), 1)), "one") << "English stays";

    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    // Deleting the current language makes enUS current; the code then has no table, so SetLanguage
    // fails for it and it leaves the available list.
    GStringPool::DeleteLanguage(GString("deDE"));
    EXPECT_EQ(Current(), "enUS");
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "one");
    EXPECT_TRUE(GStringPool::GetString(GString("deDE"), 1).IsEmpty());
    EXPECT_FALSE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(Codes(GStringPool::GetAvailableLanguages()), (std::vector<std::string>{"enUS", "frFR"}));

    // A new table for the code brings it back.
    Put("deDE", 2, "zwei");
    EXPECT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(Utf8(GStringPool::GetString(2)), "zwei");
    // The new German table has no id 1, so the English text answers.
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "one") << "the old German text went with its table";

    // A language that is not current goes without changing the current one.
    GStringPool::DeleteLanguage(GString("frFR"));
    EXPECT_EQ(Current(), "deDE");
    EXPECT_TRUE(GStringPool::GetString(GString("frFR"), 1).IsEmpty());
}

TEST_F(GStringPoolTest, LookupByIdKeepsNeutralAfterItsRemoval)
{
    Put("Neutral", 1, "neutral");
    // The id-only lookup holds on to the Neutral table it started with, while the lookup by
    // language no longer finds one under cNeutral.
    GStringPool::DeleteLanguage(GStringPool::cNeutral);
    EXPECT_EQ(Utf8(GStringPool::GetString(1)), "neutral");
    EXPECT_TRUE(GStringPool::GetString(GStringPool::cNeutral, 1).IsEmpty());

    // A new "Neutral" table is an ordinary language: the lookup by id keeps
    // the first one.
    Put("Neutral", 2, "new neutral");
    EXPECT_TRUE(GStringPool::GetString(2).IsEmpty());
    EXPECT_EQ(Utf8(GStringPool::GetString(GStringPool::cNeutral, 2)), "new neutral");
    // The new Neutral table is listed like any other language, after enUS.
    EXPECT_EQ(Codes(GStringPool::GetAvailableLanguages()), (std::vector<std::string>{"enUS", "Neutral"}));
    // Finalize releases both tables (the leak checker of the sanitizer build
    // watches this).
}

TEST_F(GStringPoolTest, AvailableLanguagesAreComputedOnce)
{
    Put("deDE", 1, "eins");
    Put("frFR", 1, "un");
    Put("deDE", 2, "zwei");
    // The list is built at the first call and kept: itIT, added later, is not counted until a
    // Finalize and Initialize.
    const GTable<GString>& languages = GStringPool::GetAvailableLanguages();
    EXPECT_EQ(Codes(languages), (std::vector<std::string>{"enUS", "deDE", "frFR"}));
    EXPECT_EQ(GStringPool::GetNumAvailableLanguages(), 3);

    Put("itIT", 1, "uno");
    EXPECT_EQ(Codes(GStringPool::GetAvailableLanguages()), (std::vector<std::string>{"enUS", "deDE", "frFR"}));
    EXPECT_EQ(GStringPool::GetNumAvailableLanguages(), 3);

    GStringPool::Finalize();
    GStringPool::Initialize();
    Put("itIT", 1, "uno");
    EXPECT_EQ(Codes(GStringPool::GetAvailableLanguages()), (std::vector<std::string>{"enUS", "itIT"}));
}

TEST_F(GStringPoolTest, FinalizeForgetsEverything)
{
    Put("enUS", 1, "one");
    Put("deDE", 1, "eins");
    ASSERT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_FALSE(GStringPool::SetLanguage(GString("xxXX")));
    // Finalize also clears the current language, so GetLanguage gives an empty code.
    GStringPool::Finalize();
    GString language("stale");
    GStringPool::GetLanguage(language);
    EXPECT_TRUE(language.IsEmpty());

    GStringPool::Initialize();
    EXPECT_EQ(Current(), "enUS");
    EXPECT_TRUE(GStringPool::GetString(1).IsEmpty());
    // The German table went with Finalize, so deDE cannot become current again.
    EXPECT_FALSE(GStringPool::SetLanguage(GString("deDE")));
    Put("xxXX", 1, "x");
    EXPECT_TRUE(GStringPool::SetLanguage(GString("xxXX"))) << "the languages looked for are forgotten too";
}

}  // namespace
