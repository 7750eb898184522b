// The strings folder: the file-name rule, lazy reading of a language's files,
// wildcard files, recorded defaults and the languages the folder offers.
#include <map>
#include <string>
#include <vector>

#include "GStringPoolSupport.h"
#include "StringFilesTestSupport.h"

namespace {

using GStringPoolSupportFilesTest = StringFilesTest;
// Leaf name to the number of times it was opened, in the form the OpenCounter results are compared
// in.
typedef std::map<std::string, int> Opens;

// Wraps the entries in a WinAnsi table whose header holds the given language word.
std::string Table(const char* header, const std::string& entries)
{
    return std::string("StringTable ") + header + " WinAnsiEncoding\r\n" + entries + "EndStringTable\r\n";
}

}  // namespace

TEST_F(GStringPoolSupportFilesTest, TheFileNameRule)
{
    // From these cases: the leaf must start with the prefix, compared without case only when the
    // prefix is given in capitals, and must end in .lng in any case. The next length characters
    // are read like atoi and must lie in the window, so 4x and a blank then 4 both give 4, while
    // 4e cuts into enUS. The language must then appear, without case, somewhere in what follows. A
    // non-ASCII character gets the leaf refused.
    const struct {
        const char16_t* leaf;
        const char* prefix;
        int32_t minVersion, maxVersion, length;
        const char* language;
        bool accepted;
    } cases[] = {
        // A prefix in capitals, window 0 to 0, no version digits.
        {u"QVLdeDE.lng", "QVL", 0, 0, 0, "deDE", true},
        {u"qvldede.lng", "QVL", 0, 0, 0, "deDE", true},
        {u"QvlDeDe.LNG", "QVL", 0, 0, 0, "deDE", true},
        {u"QVL_strings_deDE_2.Lng", "QVL", 0, 0, 0, "deDE", true},
        {u"QVLdeDE.lng", "qvl", 0, 0, 0, "deDE", false},
        {u"qvldede.lng", "qvl", 0, 0, 0, "deDE", false},
        {u"QVLdeDE\u00E9.lng", "QVL", 0, 0, 0, "deDE", false},
        {u"QVL\u65E5deDE.lng", "QVL", 0, 0, 0, "deDE", false},
        {u"QVLfrFR.lng", "QVL", 0, 0, 0, "deDE", false},
        {u"XQVLdeDE.lng", "QVL", 0, 0, 0, "deDE", false},
        {u"QVLdeDE.txt", "QVL", 0, 0, 0, "deDE", false},
        {u"QVLdeDE", "QVL", 0, 0, 0, "deDE", false},
        {u"QVLdeDE.lng.bak", "QVL", 0, 0, 0, "deDE", false},
        {u".lng", "", 0, 0, 0, "", false},
        {u"QVLdeDE.lng", "QVL", 0, 0, 0, "", true},
        {u"QVLde.lng", "QVL", 0, 0, 0, "deDE", false},
        // A three-letter prefix, two version digits, window 3 to 5.
        {u"ABC04enUS.lng", "ABC", 3, 5, 2, "enUS", true},
        {u"ABC03enUS.lng", "ABC", 3, 5, 2, "enUS", true},
        {u"ABC05enUS.lng", "ABC", 3, 5, 2, "enUS", true},
        {u"ABC07enUS.lng", "ABC", 3, 5, 2, "enUS", false},
        {u"ABC02enUS.lng", "ABC", 3, 5, 2, "enUS", false},
        {u"ABC4enUS.lng", "ABC", 3, 5, 2, "enUS", false},
        {u"ABC4xenUS.lng", "ABC", 3, 5, 2, "enUS", true},
        {u"ABC 4enUS.lng", "ABC", 3, 5, 2, "enUS", true},
        {u"ABCenUS04.lng", "ABC", 3, 5, 2, "enUS", false},
        {u"ABC04frFR.lng", "ABC", 3, 5, 2, "", true},
        {u"ABC04.lng", "ABC", 3, 5, 2, "", true},
        {u"ABC4.lng", "ABC", 3, 5, 2, "", false},
        {u"ABC04enUS.lng", "ABC", 5, 3, 2, "enUS", false},
        {u"ABC00000000004enUS.lng", "ABC", 3, 5, 11, "enUS", true},
        {u"ABC99999999999enUS.lng", "ABC", 3, INT32_MAX, 11, "enUS", true},
    };
    for (const auto& c : cases) {
        // Worked numbers: 00000000004 reads 4, which lies in 3 to 5, and 99999999999 saturates to
        // INT32_MAX, inside a window that ends there. The window 5 to 3 holds no version. With
        // length 0 nothing is read and the version is 0, inside 0 to 0.
        const GPathName path = GPathName("C:/strings") / GPathName(UnicodeString(c.leaf));
        SCOPED_TRACE(StandIn::ToUtf8(c.leaf) + " prefix " + c.prefix + " language " + c.language);
        EXPECT_EQ(GStringPoolSupport::IsStringFile(path, GString(c.prefix), c.minVersion, c.maxVersion, c.length,
                                                   GString(c.language)),
                  c.accepted);
        // An empty language accepts any language part, and the overload without a language must
        // give the same answer.
        if (*c.language == '\0') {
            EXPECT_EQ(GStringPoolSupport::IsStringFile(path, GString(c.prefix), c.minVersion, c.maxVersion,
                                                       c.length),
                      c.accepted)
                << "the form without a language";
        }
    }
}

// The set-up writes a folder of files and records it with no language, which reads nothing. The
// window 1 to 2 with two version digits leaves out QVL09deDE and OTHER01deDE.
class LazyReading : public StringFilesTest {
protected:
    void SetUp() override
    {
        StringFilesTest::SetUp();
        WriteBytes("strings/QVL01deDE_a.lng", Table("German", "String 1, \"a\"\r\n"));
        WriteBytes("strings/QVL01deDE_b.lng", Table("German", "String 2, \"b\"\r\n"));
        WriteBytes("strings/QVL02deDE_fr.lng", Table("French", "String 3, \"c'est\"\r\n"));
        WriteBytes("strings/QVL01frFR.lng", Table("French", "String 4, \"fran\xE7" "ais\"\r\n"));
        WriteBytes("strings/QVL01enUS.lng", Table("English", "String 1, \"english file\"\r\n"));
        WriteBytes("strings/QVL01Neutral.lng", Table("\"Neutral\"", "String 9, \"neutral file\"\r\n"));
        WriteBytes("strings/OTHER01deDE.lng", Table("German", "String 5, \"other prefix\"\r\n"));
        WriteBytes("strings/QVL09deDE.lng", Table("German", "String 6, \"old version\"\r\n"));
        GStringPoolSupport::ReadStringFiles(GPathName("C:/strings"), GString("QVL"), 1, 2, 2);
    }
};

TEST_F(LazyReading, TheFirstRequestParsesEachMatchingFileOnce)
{
    OpenCounter counter(CPosix("strings"));
    // The first request for deDE parses every file whose name carries deDE, including
    // QVL02deDE_fr.lng, whose French header fills frFR.
    EXPECT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(counter.Take(), (Opens{{"QVL01deDE_a.lng", 1}, {"QVL01deDE_b.lng", 1}, {"QVL02deDE_fr.lng", 1}}));
    EXPECT_EQ(Current(), "deDE");
    EXPECT_EQ(UnitsOf(GStringPool::GetString(1)), u"a");
    EXPECT_EQ(UnitsOf(GStringPool::GetString(2)), u"b");
    EXPECT_EQ(TextIn("frFR", 3), u"c'est") << "the header, not the file name, chose the table";
    EXPECT_EQ(TextIn("deDE", 3), u"<none>");

    EXPECT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(TextIn("deDE", 2), u"b");
    EXPECT_EQ(counter.Take(), Opens{}) << "a language's files are read once";
    // The value returned is the count of files parsed, here the three deDE files.
    EXPECT_EQ(GStringPoolSupport::ReadDefaultStringFile(GString("deDE")), 3) << "asked directly, they are read again";
}

TEST_F(LazyReading, EnglishAndNeutralAreNeverReadOnDemand)
{
    OpenCounter counter(CPosix("strings"));
    EXPECT_TRUE(GStringPool::SetLanguage(GString("enUS")));
    // Switching to enUS succeeds without reading QVL01enUS.lng, and the Neutral file is not read
    // either, so id 9 has no text anywhere.
    EXPECT_EQ(TextIn("enUS", 1), u"<none>");
    EXPECT_EQ(TextIn("Neutral", 9), u"<none>");
    EXPECT_EQ(GStringPool::GetString(9).GetLength(), 0);
    EXPECT_EQ(counter.Take(), Opens{});
}

TEST_F(LazyReading, ALanguageThatAnotherFileMadeIsNotReadAgain)
{
    OpenCounter counter(CPosix("strings"));
    EXPECT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    counter.Take();
    // The German request's French header made "frFR": its own file is not
    // looked for.
    EXPECT_TRUE(GStringPool::SetLanguage(GString("frFR")));
    EXPECT_EQ(counter.Take(), Opens{});
    // QVL01frFR.lng is never opened, so its id 4 stays missing.
    EXPECT_EQ(TextIn("frFR", 4), u"<none>");
}

TEST_F(LazyReading, ALanguageWithoutFilesIsLookedForOnce)
{
    OpenCounter counter(CPosix("strings"));
    // No file names esES, so the switch fails and the current language stays enUS.
    EXPECT_FALSE(GStringPool::SetLanguage(GString("esES")));
    EXPECT_EQ(Current(), "enUS");
    WriteBytes("strings/QVL01esES.lng", Table("Spanish", "String 1, \"uno\"\r\n"));
    counter.Take();
    // The failed lookup is remembered: a file written afterwards is not opened by a second
    // request.
    EXPECT_FALSE(GStringPool::SetLanguage(GString("esES")));
    EXPECT_EQ(counter.Take(), Opens{});
}

TEST_F(GStringPoolSupportFilesTest, ReadingNowCountsTheFilesParsed)
{
    WriteBytes("s/QVL01deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    WriteBytes("s/QVL01frFR.lng", Table("French", "String 1, \"un\"\r\n"));
    WriteBytes("s/qvl01frfr.txt", Table("French", "String 2, \"not a string file\"\r\n"));
    WriteBytes("s/sub/QVL01frFR.lng", Table("French", "String 3, \"below\"\r\n"));
    // Given a language, the folder is read at once and the count of parsed files returned. Only
    // QVL01frFR.lng counts: the .txt file is refused, and the file in sub is not found because
    // only the top level is searched.
    EXPECT_EQ(GStringPoolSupport::ReadStringFiles(GPathName("C:/s"), GString("QVL"), 1, 1, 2, GString("frFR")), 1);
    EXPECT_EQ(TableOf(GString("frFR")), (std::map<int32_t, std::u16string>{{1, u"un"}}));
    // An empty language reads both matching files, so the count is 2.
    EXPECT_EQ(GStringPoolSupport::ReadStringFiles(GPathName("C:/s"), GString("QVL"), 1, 1, 2, GString()), 2);
    EXPECT_EQ(TextIn("deDE", 1), u"eins");
    // A missing folder, an empty path and a relative path each read nothing and return 0.
    EXPECT_EQ(GStringPoolSupport::ReadStringFiles(GPathName("C:/none"), GString("QVL"), 1, 1, 2, GString()), 0);
    EXPECT_EQ(GStringPoolSupport::ReadStringFiles(GPathName(), GString("QVL"), 1, 1, 2, GString()), 0);
    EXPECT_EQ(GStringPoolSupport::ReadStringFiles(GPathName("s"), GString("QVL"), 1, 1, 2, GString()), 0)
        << "a relative folder is no folder";
}

TEST_F(GStringPoolSupportFilesTest, RecordedDefaultsAndFinalize)
{
    GPathName folder;
    GString prefix;
    int32_t minVersion = -1, maxVersion = -1, length = -1;
    // Before any folder is recorded there are no parameters, and a language request reads nothing.
    EXPECT_FALSE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
    EXPECT_EQ(GStringPoolSupport::ReadDefaultStringFile(GString("deDE")), 0);

    WriteBytes("s/QVL07deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    // The window 6 to 8 takes QVL07deDE.lng; without a language the call only records the
    // parameters.
    GStringPoolSupport::ReadStringFiles(GPathName("C:/s"), GString("QVL"), 6, 8, 2);
    EXPECT_EQ(TextIn("enUS", 1), u"<none>") << "recording reads nothing";
    ASSERT_TRUE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
    EXPECT_EQ(folder, GPathName("C:/s"));
    EXPECT_EQ(Utf8(prefix), "QVL");
    EXPECT_EQ(std::vector<int32_t>({minVersion, maxVersion, length}), std::vector<int32_t>({6, 8, 2}));

    // After Finalize the parameters read as absent and no languages are listed, yet
    // ReadDefaultStringFile still reads the one German file.
    GStringPoolSupport::Finalize();
    EXPECT_FALSE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
    GTable<GString> languages;
    GStringPoolSupport::GetDefaultAvailableLanguages(languages);
    EXPECT_EQ(languages.GetCount(), 0);
    EXPECT_EQ(GStringPoolSupport::ReadDefaultStringFile(GString("deDE")), 1) << "the values themselves stay";
}

TEST_F(GStringPoolSupportFilesTest, WildCardFilesAreReadAtOnceAndNothingIsRecorded)
{
    WriteBytes("s/QVL01deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    WriteBytes("s/Wc01Extra.LNG", Table("Spanish", "String 1, \"uno\"\r\n"));
    WriteBytes("s/WC01frFR.lng", Table("French", "String 1, \"un\"\r\n"));
    WriteBytes("s/QVL09deDE.lng", Table("German", "String 2, \"outside the window\"\r\n"));
    OpenCounter counter(CPosix("s"));
    // A leaf starting with wc in any case makes the whole folder be read at once: each string file
    // in the window plus each wc file, whatever its version. QVL09deDE.lng stays unread.
    GStringPoolSupport::ReadStringFilesAndWildCardFiles(GPathName("C:/s"), GString("QVL"), 1, 2, 2);
    EXPECT_EQ(counter.Take(), (Opens{{"QVL01deDE.lng", 1}, {"Wc01Extra.LNG", 1}, {"WC01frFR.lng", 1}}));
    EXPECT_EQ(TextIn("deDE", 1), u"eins");
    EXPECT_EQ(TextIn("esES", 1), u"uno");
    // The wc files' headers, not their names, pick the tables: Spanish gives esES, and French
    // gives frFR.
    EXPECT_EQ(TextIn("frFR", 1), u"un");
    GPathName folder;
    GString prefix;
    int32_t minVersion, maxVersion, length;
    // Reading at once records nothing for later requests.
    EXPECT_FALSE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
}

// Any "wc*.lng" file switches to reading at once, also one whose name is no
// string file's.
TEST_F(GStringPoolSupportFilesTest, AWildCardFileIsToldByItsLeafsStart)
{
    WriteBytes("s/QVL01deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    // A leaf that begins with wc followed by non-ASCII characters turns on reading at once, but
    // its own texts are not read, so esES gets no id 2.
    WriteBytes("s/wc\xC3\xA9t\xC3\xA9.lng", Table("Spanish", "String 2, \"dos\"\r\n"));
    GStringPoolSupport::ReadStringFilesAndWildCardFiles(GPathName("C:/s"), GString("QVL"), 1, 2, 2);
    EXPECT_EQ(TextIn("deDE", 1), u"eins");
    EXPECT_EQ(TextIn("esES", 2), u"<none>");
    GPathName folder;
    GString prefix;
    int32_t minVersion, maxVersion, length;
    EXPECT_FALSE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
}

TEST_F(GStringPoolSupportFilesTest, WithoutWildCardFilesTheValuesAreRecorded)
{
    WriteBytes("s/QVL01deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    WriteBytes("s/w01c.lng", Table("French", "String 1, \"un\"\r\n"));
    // w01c.lng has no wc at its start and wc01.txt lacks .lng, so neither is a wildcard file.
    WriteBytes("s/wc01.txt", Table("French", "String 1, \"un\"\r\n"));
    OpenCounter counter(CPosix("s"));
    GStringPoolSupport::ReadStringFilesAndWildCardFiles(GPathName("C:/s"), GString("QVL"), 1, 2, 2);
    // No file is opened: the folder is only recorded.
    EXPECT_EQ(counter.Take(), Opens{});
    GPathName folder;
    GString prefix;
    int32_t minVersion, maxVersion, length;
    ASSERT_TRUE(GStringPoolSupport::GetDefaultStringFileParams(folder, prefix, minVersion, maxVersion, length));
    EXPECT_EQ(folder, GPathName("C:/s"));
    // The recorded folder serves the later deDE request, which reads the file on demand.
    EXPECT_TRUE(GStringPool::SetLanguage(GString("deDE")));
    EXPECT_EQ(TextIn("deDE", 1), u"eins");
}

// Every file of the folder describes its language; codes repeat, the pool's
// list keeps each once after the languages with tables.
TEST_F(GStringPoolSupportFilesTest, AvailableLanguagesWithRepeatedCodes)
{
    WriteBytes("s/QVL01deDE_a.lng", Table("German", "String 1, \"eins\"\r\n"));
    WriteBytes("s/QVL01deDE_b.lng", Table("German", "String 2, \"zwei\"\r\n"));
    WriteBytes("s/QVL01frFR.lng", Table("French", "String 1, \"un\"\r\n"));
    // QVL01misc.lng names no language, yet its jaJA header puts jaJA in the list. QVL05deDE.lng
    // lies outside the window and is left out.
    WriteBytes("s/QVL01misc.lng", Table("jaJA", "String 1, \"ichi\"\r\n"));
    WriteBytes("s/QVL05deDE.lng", Table("esES", "String 1, \"outside the window\"\r\n"));
    GStringPoolSupport::ReadStringFiles(GPathName("C:/s"), GString("QVL"), 1, 2, 2);
    GLanguageInfoCache::SetInstance(new GLanguageInfoCache);
    // Asking for the itIT table creates it, so itIT counts as a language with a table even though
    // no file names it.
    GStringPool::GetTable(GString("itIT"));

    GTable<GString> languages;
    GStringPoolSupport::GetDefaultAvailableLanguages(languages);
    // The list has one code per matching file: the two German files give deDE twice.
    EXPECT_EQ(CodesOf(languages), (std::vector<std::string>{"deDE", "deDE", "frFR", "jaJA"}));
    EXPECT_EQ(TextIn("deDE", 2), u"zwei") << "describing a file loads its texts";
    // The pool's list holds each code once, so the repeated deDE is dropped and five languages
    // remain.
    EXPECT_EQ(CodesOf(GStringPool::GetAvailableLanguages()),
              (std::vector<std::string>{"enUS", "itIT", "deDE", "frFR", "jaJA"}));
    EXPECT_EQ(GStringPool::GetNumAvailableLanguages(), 5);
}

TEST_F(GStringPoolSupportFilesTest, AvailableLanguagesWithoutACacheInstalled)
{
    WriteBytes("s/QVL01deDE.lng", Table("German", "String 1, \"eins\"\r\n"));
    GStringPoolSupport::ReadStringFiles(GPathName("C:/s"), GString("QVL"), 1, 2, 2);
    GTable<GString> languages;
    GStringPoolSupport::GetDefaultAvailableLanguages(languages);
    // With no language-info cache installed, the folder's language is still listed.
    EXPECT_EQ(CodesOf(languages), std::vector<std::string>{"deDE"});
}
