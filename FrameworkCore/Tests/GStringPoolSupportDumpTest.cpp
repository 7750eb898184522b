// The developer dump of the string pool into string files.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "GFileSystemBase.h"
#include "GPrefFileModule.h"
#include "GStringFileReader.h"
#include "GStringPoolSupport.h"
#include "PWin32FileSystemImp.h"
#include "StringFilesTestSupport.h"

namespace {

// The file-system layer whose special paths the set-up fills.
typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;
typedef std::map<std::string, std::map<int32_t, std::u16string>> Pool;

// Compiled data for AddStringPoolData. An id of -1 takes the previous id plus one, so the middle
// text gets 1301, as TheFileFormat shows. The third text holds CR LF, quotes, a backslash and a
// tab, to test escaping.
const GStringPoolDataStruct cCompiled[] = {
    {1300, "pt"},
    {-1, "Gr\xF6\xDF" "e \x80"},
    {2000, "line one\r\nline two \"quoted\" back\\slash\ttab"},
};

// The application is C:/app/Program.exe; its marker lies beside it.
class GStringPoolSupportDumpTest : public StringFilesTest {
protected:
    void SetUp() override
    {
        StringFilesTest::SetUp();
        // Special path -5 is the application, beside which the marker and the default output
        // folder lie. The app folder is created so that tests can write the marker there.
        FileSystem::AddSpecialPath(-5, GPathName("C:/app/Program.exe"));
        std::filesystem::create_directories(CPosix("app"));
    }

    // Texts in every kind of encoding a table can hold.
    static void FillPool()
    {
        // The three compiled entries go into enUS as WinAnsi.
        GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cCompiled, 3, false);
        for (const char* fixture :
             {"StringFiles/German_WinAnsi.lng", "StringFiles/French_UTF8.lng", "StringFiles/Japanese_UTF16.lng"}) {
            CopyFixture(fixture, "in/file.lng");
            GStringFileReader(CPath("in/file.lng")).ParseStringFile();
        }
        // An encoding word the grammar lacks puts id 7000 into deDE in the platform code page, a
        // second encoding run beside the German fixture's WinAnsi.
        WriteBytes("in/unknown.lng", "StringTable German Bogus\r\nString 7000, \"platform \xE9\"\r\n");
        GStringFileReader(CPath("in/unknown.lng")).ParseStringFile();
        GEncoding* shiftJIS = GShiftJISEncoding::GetInstance();
        // "ソ表" in code page 932: both second bytes are backslashes.
        GStringPool::GetTable(GString("jaJA")).SetString(7001, GString("\x83\x5C\x95\x5C", shiftJIS, true), shiftJIS);
        // Neutral gets an ASCII text, so each table named in Snapshot holds at least one entry.
        GStringPool::GetTable(GString("Neutral")).SetString(1, GString("neutral"), GASCIIEncoding::GetInstance());
    }

    // Every registered table's texts.
    static Pool Snapshot()
    {
        // Collects the five tables FillPool fills, so comparing two snapshots compares all of
        // their texts.
        Pool pool;
        for (const char* code : {"enUS", "Neutral", "deDE", "frFR", "jaJA"})
            pool[code] = TableOf(GString(code));
        return pool;
    }

    // Names the entries directly below a sandbox folder in directory order; a missing folder gives
    // none.
    static std::vector<std::string> RunFolders(const std::string& below)
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(CPosix(below)))
            for (const auto& entry : std::filesystem::directory_iterator(CPosix(below)))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // Lists the regular files at any depth below the folder, relative to it and sorted, so
    // expected lists compare in order.
    static std::vector<std::string> FilesIn(const std::string& posixFolder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder))
            if (entry.is_regular_file())
                names.push_back(std::filesystem::relative(entry.path(), posixFolder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(GStringPoolSupportDumpTest, NothingWithoutTheMarker)
{
    FillPool();
    GPathName marker;
    // Without the marker file NeedToWriteStringFiles answers false, but it still fills in where
    // the marker would be: beside the application.
    EXPECT_FALSE(GStringPoolSupport::NeedToWriteStringFiles(marker));
    EXPECT_EQ(marker, GPathName("C:/app/QuorvelStringFiles.prefs"));
    GStringPoolSupport::WriteStringFiles(GString("run"));
    // WriteStringFiles checks for the marker itself and writes nothing.
    EXPECT_EQ(FilesIn(CPosix("app")), std::vector<std::string>{});
}

TEST_F(GStringPoolSupportDumpTest, AnEmptyOutputFolderIsTheMarkersAndIsStored)
{
    FillPool();
    // An empty marker file is enough to turn the dump on.
    WriteBytes("app/QuorvelStringFiles.prefs", "");
    GPathName marker;
    EXPECT_TRUE(GStringPoolSupport::NeedToWriteStringFiles(marker));
    // The two times bracket the dump so that the minute in the folder's name can be checked.
    const std::time_t before = std::time(nullptr);
    GStringPoolSupport::WriteStringFiles(GString("Label"));
    const std::time_t after = std::time(nullptr);

    const std::vector<std::string> runs = RunFolders("app/StringFiles");
    ASSERT_EQ(runs.size(), 1u);
    std::smatch parts;
    // The run folder is named from the label, the UTC time as day, month, four-digit year, hour
    // and minute, and the process id.
    ASSERT_TRUE(std::regex_match(runs[0], parts,
                                 std::regex("strings from run Label UTC_(\\d\\d)(\\d\\d)(\\d{4})_(\\d\\d)(\\d\\d)_(\\d+)")))
        << runs[0];
    EXPECT_EQ(std::stol(parts[6]), long(getpid()));
    bool inTime = false;
    // Tries each minute from the start of before's minute through after. With before at 125
    // seconds the loop starts at 120, so a dump that crosses a minute boundary still matches.
    for (std::time_t t = before - before % 60; t <= after; t += 60) {
        std::tm utc;
        gmtime_r(&t, &utc);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02d%02d%04d_%02d%02d", utc.tm_mday, utc.tm_mon + 1,
                      utc.tm_year + 1900, utc.tm_hour, utc.tm_min);
        inTime = inTime || std::string(parts[1]) + std::string(parts[2]) + std::string(parts[3]) + "_" +
                                   std::string(parts[4]) + std::string(parts[5]) ==
                               expected;
    }
    EXPECT_TRUE(inTime) << runs[0];

    // The dump rewrites the marker as a preference file whose General group holds OutputFolder;
    // with none given it stores the marker's own folder, C:/app.
    GPrefFileModule stored(CPath("app/QuorvelStringFiles.prefs"), GUnicodeEncoding::GetInstance());
    EXPECT_EQ(Utf8(stored.Get(GBuffer("General"), GBuffer("OutputFolder"))), "C:/app");
}

// A marker cut short inside its "General" group reads without the folder: the
// dump stores the marker's own folder, and the cut marker is kept beside it.
TEST_F(GStringPoolSupportDumpTest, ADamagedMarkerIsKeptWholeBesideTheOneTheDumpStores)
{
    FillPool();
    // The marker is cut to its first 120 bytes, 60 UTF-16 units, which ends inside the General
    // group.
    const std::string marker = Utf16LE(u"#BEGINPREFS\r\n\r\n\"General\"\r\n#BEGINDICT\r\n"
                                       u"\"OutputFolder\" \"C:/dumps\"\r\n#ENDDICT\r\n\r\n"
                                       u"\"Other\"\r\n#BEGINDICT\r\n\"x\" \"y\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n")
                                   .substr(0, 120);
    WriteBytes("app/QuorvelStringFiles.prefs", marker);
    GStringPoolSupport::WriteStringFiles(GString("x"));
    EXPECT_EQ(RunFolders("app/StringFiles").size(), 1u);
    // The cut marker survives byte for byte under the .damaged name, and a new marker takes its
    // place.
    EXPECT_EQ(ReadBytes("app/QuorvelStringFiles.prefs.damaged"), marker);
    GPrefFileModule stored(CPath("app/QuorvelStringFiles.prefs"), GUnicodeEncoding::GetInstance());
    EXPECT_EQ(Utf8(stored.Get(GBuffer("General"), GBuffer("OutputFolder"))), "C:/app");
}

TEST_F(GStringPoolSupportDumpTest, AStoredOutputFolderIsUsed)
{
    FillPool();
    {
        // The block closes the module after FlushPrefs and before the dump reads the marker.
        GPrefFileModule marker(CPath("app/QuorvelStringFiles.prefs"), GUnicodeEncoding::GetInstance());
        marker.Set(GBuffer("General"), GBuffer("OutputFolder"), GString("C:/dumps/here"));
        marker.FlushPrefs();
    }
    GStringPoolSupport::WriteStringFiles(GString("x"));
    // A stored folder takes the place of the marker's own: the run folder appears under
    // C:/dumps/here and none under the app.
    EXPECT_EQ(RunFolders("app/StringFiles").size(), 0u);
    EXPECT_EQ(RunFolders("dumps/here/StringFiles").size(), 1u);
}

// The files name each language and encoding run, and read back into the same
// texts, whatever encoding each run was kept in.
TEST_F(GStringPoolSupportDumpTest, TheWrittenFilesReadBackIntoTheSamePool)
{
    FillPool();
    const Pool written = Snapshot();
    WriteBytes("app/QuorvelStringFiles.prefs", "");
    // The product prefix starts each file's name, giving QVL__StringFile_ here and __StringFile_
    // with no prefix.
    GStringPoolSupport::SetProductPrefix(GString("QVL"));
    GStringPoolSupport::WriteStringFiles(GString("r"));
    const std::vector<std::string> runs = RunFolders("app/StringFiles");
    ASSERT_EQ(runs.size(), 1u);
    const std::string folder = CPosix("app/StringFiles/" + runs[0]);
    const std::vector<std::string> files = FilesIn(folder);
    // enUS: WinAnsi; Neutral: ASCII; deDE: WinAnsi and unknown; frFR: UTF-8;
    // jaJA: Unicode and Shift-JIS.
    EXPECT_EQ(files.size(), 7u);
    for (const std::string& name : files)
        EXPECT_TRUE(std::regex_match(name, std::regex("QVL__StringFile_(enUS|Neutral|deDE|frFR|jaJA)_[01]\\.lng")))
            << name;

    // A fresh pool is filled only from the written files, so equal snapshots show that each text
    // survived its run's encoding.
    GStringPool::Finalize();
    GStringPool::Initialize();
    for (const std::string& name : files)
        GStringFileReader(GPathName(("C:/app/StringFiles/" + runs[0] + "/" + name).c_str())).ParseStringFile();
    EXPECT_EQ(Snapshot(), written);
}

TEST_F(GStringPoolSupportDumpTest, TheFileFormat)
{
    // Only deDE holds texts here, so its one file is _0, and its header names the code deDE rather
    // than a language word.
    GStringPoolSupport::AddStringPoolData(GBuffer("deDE"), "WinAnsiEncoding", cCompiled, 3, false);
    WriteBytes("app/QuorvelStringFiles.prefs", "");
    GStringPoolSupport::WriteStringFiles(GString("f"));
    const std::vector<std::string> runs = RunFolders("app/StringFiles");
    ASSERT_EQ(runs.size(), 1u);
    // Each entry is a tab, String, a tab, the id, a comma, a tab and the quoted text, ending in CR
    // LF. CR LF is written as \\n, and quotes, backslashes and tabs are escaped, all forms the
    // reader turns back into the same characters.
    EXPECT_EQ(ReadBytes("app/StringFiles/" + runs[0] + "/__StringFile_deDE_0.lng"),
              "StringTable deDE WinAnsiEncoding\r\n"
              "\tString\t1300,\t\"pt\"\r\n"
              "\tString\t1301,\t\"Gr\xF6\xDF" "e \x80\"\r\n"
              "\tString\t2000,\t\"line one\\nline two \\\"quoted\\\" back\\\\slash\\ttab\"\r\n"
              "EndStringTable\r\n");
}

TEST_F(GStringPoolSupportDumpTest, AHostileLanguageCodeStaysInsideTheFolder)
{
    // Without the exception texts that the set-up registered in "enUS".
    GStringPool::Finalize();
    GStringPool::Initialize();
    const std::u16string codes[] = {u"../../../evil", u"..\\..\\evil", u"C:\\evil", u"a/b", u"x\u0001y", u"..."};
    for (const std::u16string& code : codes)
        GStringPool::GetTable(UnicodeString(code)).SetString(1, UnicodeString(code), GUnicodeEncoding::GetInstance());
    WriteBytes("app/QuorvelStringFiles.prefs", "");
    GStringPoolSupport::WriteStringFiles(GString("h"));
    const std::vector<std::string> runs = RunFolders("app/StringFiles");
    ASSERT_EQ(runs.size(), 1u);
    // In these names the slashes, backslashes, colon and control character of the codes, and the
    // dots of ../, appear as underscores, so no code reaches a path part; the list is sorted, as
    // FilesIn returns it.
    EXPECT_EQ(FilesIn(CPosix("app/StringFiles/" + runs[0])),
              (std::vector<std::string>{"__StringFile_C__evil_0.lng",
                                        "__StringFile___._0.lng",
                                        "__StringFile__________evil_0.lng",
                                        "__StringFile_______evil_0.lng",
                                        "__StringFile_a_b_0.lng",
                                        "__StringFile_x_y_0.lng"}));
    // The one extra file is the marker, so the dump wrote nothing outside its run folder.
    EXPECT_EQ(FilesIn(CPosix("app")).size(), FilesIn(CPosix("app/StringFiles/" + runs[0])).size() + 1)
        << "nothing outside the run's folder but the marker";
}

TEST_F(GStringPoolSupportDumpTest, AnUnusableFolderEndsTheDumpQuietly)
{
    FillPool();
    {
        GPrefFileModule marker(CPath("app/QuorvelStringFiles.prefs"), GUnicodeEncoding::GetInstance());
        // A relative OutputFolder cannot serve as the dump's folder.
        marker.Set(GBuffer("General"), GBuffer("OutputFolder"), GString("relative/folder"));
        marker.FlushPrefs();
    }
    // The dump must not throw; an exception is reported by its id so that the test still checks
    // the folder.
    try {
        GStringPoolSupport::WriteStringFiles(GString("x"));
    } catch (const GException& e) {
        ADD_FAILURE() << e.GetExceptionID();
    }
    // Only the marker is left below the app folder, so no run folder was made.
    EXPECT_EQ(FilesIn(CPosix("app")), std::vector<std::string>{"QuorvelStringFiles.prefs"});
}
