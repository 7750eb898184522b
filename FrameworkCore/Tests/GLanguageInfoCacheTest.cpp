// Language information: names and codes from string files and from the pool,
// the script, and the cache file.
#include "GLanguageInfoCache.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "GStringPoolSupport.h"
#include "StringFilesTestSupport.h"
#include "TestChild.h"

namespace {

// String ids of the Roman-script and Japanese-script names in cLanguageNames; Put stores other
// languages' names under the same ids.
const int32_t cRoman = 921032;
const int32_t cJapanese = 921033;

// The core layer's compiled language names, with a distinct Japanese-script
// name so that the script shows.
const GStringPoolDataStruct cLanguageNames[] = {{921032, "English"}, {921033, "Eigo"}};

class GLanguageInfoCacheTest : public StringFilesTest {
protected:
    // On top of the string-file fixture, registers the enUS names in the string pool and copies a
    // UTF-16 Japanese and a UTF-8 French language file into strings. The 2 passed there is the
    // entry count of cLanguageNames and must match it.
    void SetUp() override
    {
        StringFilesTest::SetUp();
        GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cLanguageNames, 2, false);
        CopyFixture("StringFiles/Japanese_UTF16.lng", "strings/QVL01jaJA.lng");
        CopyFixture("StringFiles/French_UTF8.lng", "strings/QVL01frFR.lng");
    }

    // Looks up a code's name in the cache's current script and returns its UTF-16 units, so
    // comparisons see the exact units.
    static std::u16string Name(const GLanguageInfoCache& cache, const char* code)
    {
        GString name;
        cache.GetLanguageName(GString(code), name);
        return UnitsOf(name);
    }

    // Reverse lookup from a name to its code; a name with no match gives "".
    static std::string Code(const GLanguageInfoCache& cache, const std::u16string& name)
    {
        GString code;
        cache.GetLanguageID(UnicodeString(name), code);
        return Utf8(code);
    }

    // The cache file's dictionaries, decoded by iconv: one map of key to
    // (escaped) value per block.
    static std::vector<std::map<std::string, std::string>> CacheBlocks(const std::string& below)
    {
        // The cache file is UTF-16, with its FF FE start checked below, so iconv turns it into
        // UTF-8 before any matching.
        const std::string text = RunTool({"iconv", "-f", "UTF-16", "-t", "UTF-8", CPosix(below)});
        std::vector<std::map<std::string, std::string>> blocks;
        // A line is a quoted key, a blank, a quoted value and CR. The value may hold backslash
        // escapes, which stay as written, so a single backslash in a path shows as two.
        const std::regex line("\"([^\"]*)\" \"((?:[^\"\\\\]|\\\\.)*)\"\r");
        size_t at = 0;
        // Each block runs from a #BEGINDICT line to the next #ENDDICT line. A block without an end
        // is dropped, and the search resumes at the end just found.
        while ((at = text.find("#BEGINDICT\r\n", at)) != std::string::npos) {
            const size_t end = text.find("#ENDDICT\r\n", at);
            if (end == std::string::npos)
                break;
            std::map<std::string, std::string> block;
            const std::string body = text.substr(at, end - at);
            for (std::sregex_iterator it(body.begin(), body.end(), line), stop; it != stop; ++it)
                block[(*it)[1]] = (*it)[2];
            blocks.push_back(block);
            at = end;
        }
        return blocks;
    }
};

}  // namespace

// With no language files added, both lookups go to the string pool in the current script. The
// English name leads to enUS in Roman script, the Japanese-script name does not, and an unknown
// code or name gives "".
TEST_F(GLanguageInfoCacheTest, WithoutDescriptionsThePoolAnswers)
{
    GLanguageInfoCache cache;
    cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
    EXPECT_EQ(Name(cache, "enUS"), u"English");
    EXPECT_EQ(Code(cache, u"English"), "enUS");
    EXPECT_EQ(Code(cache, u"Eigo"), "");
    EXPECT_EQ(Code(cache, u"Klingon"), "");
    EXPECT_EQ(Name(cache, "xxXX"), u"");
    // A pool name for deDE stored under the Roman-script id is found by its code, though the name
    // does not lead back to deDE.
    Put("deDE", cRoman, "Deutsch");
    EXPECT_EQ(Name(cache, "deDE"), u"Deutsch");
    EXPECT_EQ(Code(cache, u"Deutsch"), "") << "only descriptions and English name codes";

    // Switching the script turns both directions to the Japanese-script names.
    cache.SetLanguageScript(GLanguageInfoCache::eJapaneseScript);
    EXPECT_EQ(Name(cache, "enUS"), u"Eigo");
    EXPECT_EQ(Code(cache, u"Eigo"), "enUS");
    EXPECT_EQ(Code(cache, u"English"), "");
    // These two getters answer in their own script, whatever the current script is.
    EXPECT_EQ(UnitsOf(cache.GetLanguageNameRomanScript(GString("enUS"))), u"English");
    EXPECT_EQ(UnitsOf(cache.GetLanguageNameJapaneseScript(GString("enUS"))), u"Eigo");

    // A script value cast from 2 gives empty results in both directions.
    cache.SetLanguageScript(GLanguageInfoCache::LanguageScript(2));
    EXPECT_EQ(Name(cache, "enUS"), u"");
    EXPECT_EQ(Code(cache, u"English"), "");
}

TEST_F(GLanguageInfoCacheTest, DescriptionsGiveNamesInEitherScript)
{
    GLanguageInfoCache cache;
    // Parsing the file yields its path, its code and its names in both scripts.
    const GLanguageInfo* info = cache.AddLanguageInfo(CPath("strings/QVL01jaJA.lng"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPathName(), CPath("strings/QVL01jaJA.lng"));
    EXPECT_EQ(Utf8(info->GetLanguageID()), "jaJA");
    EXPECT_EQ(UnitsOf(info->GetLanguageNameRomanScript()), u"Japanese");
    EXPECT_EQ(UnitsOf(info->GetLanguageNameJapaneseScript()), u"\u65E5\u672C\u8A9E");
    cache.AddLanguageInfo(CPath("strings/QVL01frFR.lng"));

    // Once a file is described, the names in the current script come from that description, in
    // both directions.
    cache.SetLanguageScript(GLanguageInfoCache::eJapaneseScript);
    EXPECT_EQ(Name(cache, "jaJA"), u"\u65E5\u672C\u8A9E");
    EXPECT_EQ(Code(cache, u"\u65E5\u672C\u8A9E"), "jaJA");
    EXPECT_EQ(Code(cache, u"Japanese"), "");
    EXPECT_EQ(Name(cache, "frFR"), u"") << "the French file has no Japanese-script name";
    cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
    EXPECT_EQ(Name(cache, "jaJA"), u"Japanese");
    EXPECT_EQ(Code(cache, u"Japanese"), "jaJA");
    EXPECT_EQ(Code(cache, u"Fran\u00E7ais"), "frFR");
    EXPECT_EQ(TextIn("jaJA", 5000), u"\u30D5\u30A1\u30A4\u30EB") << "describing a file loads its texts";
}

TEST_F(GLanguageInfoCacheTest, TheDefaultScriptFollowsTheSystem)
{
    // The child first: the system's version is kept once asked for.
    const std::string onXP = RunInChild([] {
        // The child reports an older system version through the environment before its first
        // lookup, and its cache then answers in Roman script.
        setenv("STANDIN_WINVER", "5.1.2600", 1);
        GLanguageInfoCache older;
        GString name;
        older.GetLanguageName(GString("enUS"), name);
        return Utf8(name);
    });
    EXPECT_EQ(onXP, "English") << "Windows XP without code page 932 does not";
    // This process's default script is Japanese, so the Japanese-script name comes back.
    GLanguageInfoCache cache;
    EXPECT_EQ(Name(cache, "enUS"), u"Eigo") << "Windows 7 shows Japanese script";
}

TEST_F(GLanguageInfoCacheTest, AFileIsDescribedOnce)
{
    GLanguageInfoCache cache;
    // OpenCounter counts the opens of each file in the strings folder until Take is called.
    OpenCounter counter(CPosix("strings"));
    const GLanguageInfo* first = cache.AddLanguageInfo(CPath("strings/QVL01jaJA.lng"));
    // The same file named with other case gives back the same description, and the file is opened
    // only once.
    const GLanguageInfo* again = cache.AddLanguageInfo(GPathName("c:/STRINGS/qvl01jaja.LNG"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(counter.Take(), (std::map<std::string, int>{{"QVL01jaJA.lng", 1}}));
}

TEST_F(GLanguageInfoCacheTest, TheCacheFileRoundTrip)
{
    // The cache file is written when this instance is replaced, here by SetInstance(nullptr).
    auto* cache = new GLanguageInfoCache;
    GLanguageInfoCache::SetInstance(cache);
    cache->SetCacheFile(CPath("cache/languages.cache"));
    cache->AddLanguageInfo(CPath("strings/QVL01jaJA.lng"));
    cache->AddLanguageInfo(CPath("strings/QVL01frFR.lng"));
    GLanguageInfoCache::SetInstance(nullptr);

    // The file starts with the UTF-16LE byte-order mark FF FE.
    EXPECT_EQ(ReadBytes("cache/languages.cache").substr(0, 2), "\xFF\xFE");
    // There is one block per file, in the order added. The path is stored in Windows form, escaped
    // as described for the line pattern, and a missing Japanese name is stored as an empty value.
    const std::vector<std::map<std::string, std::string>> expected = {
        {{"PathName", "C:\\\\strings\\\\QVL01jaJA.lng"},
         {"LanguageID", "jaJA"},
         {"LanguageNameRomanScript", "Japanese"},
         {"LanguageNameJapaneseScript", "\u65E5\u672C\u8A9E"}},
        {{"PathName", "C:\\\\strings\\\\QVL01frFR.lng"},
         {"LanguageID", "frFR"},
         {"LanguageNameRomanScript", "Fran\u00E7ais"},
         {"LanguageNameJapaneseScript", ""}},
    };
    EXPECT_EQ(CacheBlocks("cache/languages.cache"), expected);

    // A new run: the descriptions come from the cache, not from the files.
    GStringPool::Finalize();
    GStringPool::Initialize();
    OpenCounter counter(CPosix("strings"));
    auto* next = new GLanguageInfoCache;
    GLanguageInfoCache::SetInstance(next);
    next->SetCacheFile(CPath("cache/languages.cache"));
    next->SetLanguageScript(GLanguageInfoCache::eJapaneseScript);
    // The name comes from the cache file before any file is added.
    EXPECT_EQ(Name(*next, "jaJA"), u"\u65E5\u672C\u8A9E");
    // Adding the file returns the cached description without opening the file.
    const GLanguageInfo* cached = next->AddLanguageInfo(CPath("strings/QVL01jaJA.lng"));
    EXPECT_EQ(UnitsOf(cached->GetLanguageNameRomanScript()), u"Japanese");
    EXPECT_EQ(counter.Take(), (std::map<std::string, int>{})) << "a cached file is not parsed again";
    EXPECT_EQ(TextIn("jaJA", 5000), u"<none>") << "nor are its texts loaded";
}

TEST_F(GLanguageInfoCacheTest, AnEntryLackingAKeyIsSkipped)
{
    // The file holds a full deDE entry, a frFR entry lacking its Japanese name, a jaJA entry with
    // its keys in another order, a stray line, and the full entry again.
    const std::u16string entry = u"#BEGINDICT\r\n\"PathName\" \"C:\\\\strings\\\\one.lng\"\r\n\"LanguageID\" \"deDE\"\r\n"
                                 u"\"LanguageNameRomanScript\" \"Deutsch\"\r\n";
    const std::u16string full = entry + u"\"LanguageNameJapaneseScript\" \"Doitsugo\"\r\n#ENDDICT\r\n";
    const std::u16string lacking = u"#BEGINDICT\r\n\"PathName\" \"C:\\\\strings\\\\two.lng\"\r\n"
                                   u"\"LanguageID\" \"frFR\"\r\n\"LanguageNameRomanScript\" \"Fran\u00E7ais\"\r\n"
                                   u"#ENDDICT\r\n";
    const std::u16string later = u"#BEGINDICT\r\n\"LanguageNameJapaneseScript\" \"Nihongo\"\r\n"
                                 u"\"LanguageNameRomanScript\" \"Japanese\"\r\n\"LanguageID\" \"jaJA\"\r\n"
                                 u"\"PathName\" \"C:\\\\strings\\\\three.lng\"\r\n#ENDDICT\r\n";
    WriteBytes("cache/lang.cache", Utf16LE(full + lacking + later + u"garbage\r\n" + full));
    GLanguageInfoCache cache;
    cache.SetCacheFile(CPath("cache/lang.cache"));
    cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
    EXPECT_EQ(Name(cache, "deDE"), u"Deutsch");
    EXPECT_EQ(Name(cache, "frFR"), u"") << "the entry without its Japanese name was skipped";
    EXPECT_EQ(Name(cache, "jaJA"), u"Japanese") << "the entries after it were read";
    EXPECT_EQ(Code(cache, u"Japanese"), "jaJA");
    // The stored backslash path "C:\\strings\\three.lng" matches this forward-slash form.
    const GLanguageInfo* cached = cache.AddLanguageInfo(GPathName("C:/strings/three.lng"));
    EXPECT_EQ(UnitsOf(cached->GetLanguageNameJapaneseScript()), u"Nihongo") << "the native path was read";
}

TEST_F(GLanguageInfoCacheTest, AFileNotStartingWithADictionaryGivesNothing)
{
    // Plain text comes before the first #BEGINDICT line.
    WriteBytes("cache/lang.cache", Utf16LE(u"not a dictionary\r\n#BEGINDICT\r\n\"LanguageID\" \"deDE\"\r\n#ENDDICT\r\n"));
    GLanguageInfoCache cache;
    cache.SetCacheFile(CPath("cache/lang.cache"));
    cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
    EXPECT_EQ(Code(cache, u"Deutsch"), "");
}

TEST_F(GLanguageInfoCacheTest, ACacheFileInUseIsNeitherReadNorWritten)
{
    WriteBytes("cache/lang.cache",
               Utf16LE(u"#BEGINDICT\r\n\"PathName\" \"C:\\\\one.lng\"\r\n\"LanguageID\" \"deDE\"\r\n"
                       u"\"LanguageNameRomanScript\" \"Deutsch\"\r\n\"LanguageNameJapaneseScript\" \"D\"\r\n"
                       u"#ENDDICT\r\n"));
    const std::string before = ReadBytes("cache/lang.cache");
    // Another handle holds the file open for reading and shares only reading while the cache tries
    // to use it.
    const HANDLE other = CreateFileW(u"C:\\cache\\lang.cache", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    {
        GLanguageInfoCache cache;
        cache.SetCacheFile(CPath("cache/lang.cache"));
        cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
        // The entry is not read, so Deutsch has no code.
        EXPECT_EQ(Code(cache, u"Deutsch"), "");
        cache.AddLanguageInfo(CPath("strings/QVL01frFR.lng"));
    }
    CloseHandle(other);
    // Nor is the file rewritten when the cache, holding a new description, is destroyed: its bytes
    // are unchanged.
    EXPECT_EQ(ReadBytes("cache/lang.cache"), before);
}

TEST_F(GLanguageInfoCacheTest, WithoutACacheFileNothingIsWritten)
{
    {
        // There is no SetCacheFile call, so destroying the cache after a description is added
        // creates no cache folder.
        GLanguageInfoCache cache;
        cache.AddLanguageInfo(CPath("strings/QVL01frFR.lng"));
    }
    EXPECT_FALSE(std::filesystem::exists(CPosix("cache")));
}

// A write error reaches the caller of SetInstance, after the exchange; a
// destructor run any other way swallows it.
TEST_F(GLanguageInfoCacheTest, WriteErrorsReachSetInstanceButNoDestructor)
{
    // A plain file named blocker takes the place of the cache folder, so writing
    // blocker/lang.cache fails.
    WriteBytes("blocker", "a file where the cache's folder would be");
    auto* cache = new GLanguageInfoCache;
    cache->SetCacheFile(CPath("blocker/lang.cache"));
    GLanguageInfoCache::SetInstance(cache);
    auto* next = new GLanguageInfoCache;
    // Replacing the installed cache writes its file, which throws, yet the new instance is already
    // installed.
    EXPECT_THROW(GLanguageInfoCache::SetInstance(next), GException);
    EXPECT_EQ(GLanguageInfoCache::GetInstance(), next);

    auto* direct = new GLanguageInfoCache;
    direct->SetCacheFile(CPath("blocker/lang.cache"));
    // Deleting a cache directly with the same failing path must not throw.
    EXPECT_NO_THROW(delete direct);
}

TEST_F(GLanguageInfoCacheTest, SetInstanceWritesTheFileOnce)
{
    auto* cache = new GLanguageInfoCache;
    cache->SetCacheFile(CPath("cache/lang.cache"));
    cache->AddLanguageInfo(CPath("strings/QVL01frFR.lng"));
    GLanguageInfoCache::SetInstance(cache);
    // Installing the instance that is already installed writes nothing.
    GLanguageInfoCache::SetInstance(cache);
    EXPECT_EQ(GLanguageInfoCache::GetInstance(), cache) << "installing the same instance changes nothing";
    EXPECT_FALSE(std::filesystem::exists(CPosix("cache/lang.cache")));
    std::filesystem::create_directories(CPosix("cache"));
    OpenCounter counter(CPosix("cache"));
    // Replacing it writes the file exactly once, holding its single description.
    GLanguageInfoCache::SetInstance(nullptr);
    EXPECT_EQ(counter.Take()["lang.cache"], 1);
    EXPECT_EQ(CacheBlocks("cache/lang.cache").size(), 1u);
}
