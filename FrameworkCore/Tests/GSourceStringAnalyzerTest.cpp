// The source string analyser: ids found in source files, resolved through
// symbol files and the files themselves, and the report.
#include "GSourceStringAnalyzer.h"

#include <filesystem>
#include <string>
#include <vector>

#include "StringFilesTestSupport.h"

namespace {

using GSourceStringAnalyzerTest = StringFilesTest;

// Wraps each C string as a GPathName in a GTable, keeping the given order; an empty list gives an
// empty table, which the Cases test passes for string files.
GTable<GPathName> Paths(const std::vector<const char*>& paths)
{
    GTable<GPathName> table;
    for (const char* path : paths)
        table.Append(GPathName(path));
    return table;
}

// Does the same for names, as GBuffer entries; the analyser takes them next to the string files,
// and an empty table leaves the report's text column empty.
GTable<GBuffer> Names(const std::vector<const char*>& names)
{
    GTable<GBuffer> table;
    for (const char* name : names)
        table.Append(GBuffer(name));
    return table;
}

// The report as iconv decodes it.
std::string Report(const std::string& below)
{
    // The analyser writes UTF-16, so iconv turns the file into UTF-8 and the tool's output is
    // returned for plain string comparison; the path goes through CPosix to reach the file on this
    // system.
    return RunTool({"iconv", "-f", "UTF-16", "-t", "UTF-8", StringFilesTest::CPosix(below)});
}

}  // namespace

TEST_F(GSourceStringAnalyzerTest, AWholeReport)
{
    // Creates the test root first, because copying a directory needs an existing parent.
    std::filesystem::create_directories(CPosix(""));
    std::filesystem::copy(std::string(FRAMEWORK_CORE_FIXTURES) + "/SourceTree", CPosix("tree"),
                          std::filesystem::copy_options::recursive);
    // Each argument is a one-entry table of C:-style paths into the copied tree: source folders,
    // symbol files, string files and names, in that order.
    GSourceStringAnalyzer analyzer(Paths({"C:/tree/Sources"}), Paths({"C:/tree/Include/StringIDs.h"}),
                                   Paths({"C:/tree/Strings/App.lng"}), Names({"Names"}));
    testing::internal::CaptureStdout();
    analyzer.Analyze();
    // Analyze prints one line per source file; Other.CPP shows that an upper-case extension is
    // taken too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Analyzing: Main.cpp\nAnalyzing: Other.CPP\n");
    analyzer.GenerateReport(CPath("out/report.txt"));

    // The report starts with the UTF-16 little-endian byte-order mark before any text.
    EXPECT_EQ(ReadBytes("out/report.txt").substr(0, 2), "\xFF\xFE");
    std::ifstream expected(std::string(FRAMEWORK_CORE_FIXTURES) + "/SourceTreeReport.txt", std::ios::binary);
    std::ostringstream text;
    text << expected.rdbuf();
    EXPECT_EQ(Report("out/report.txt"), text.str());

    // A copy carries the results.
    GSourceStringAnalyzer copy(analyzer);
    copy.GenerateReport(CPath("out/copy.txt"));
    EXPECT_EQ(ReadBytes("out/copy.txt"), ReadBytes("out/report.txt"));
    // With an empty path name the call must only return without throwing.
    analyzer.GenerateReport(GPathName());
}

// One source file against one symbol file, per case: the report's lines
// after its header.
TEST_F(GSourceStringAnalyzerTest, Cases)
{
    // Each case gives a trace name, the symbol file's text, the source text and the expected lines
    // (file, name in source, type, number, text, each ended by CR LF); for example kB after kA =
    // 40 gets 41, and in the kNobody case kC still gets 11 from kA = 10.
    const struct {
        const char* name;
        const char* symbols;
        const char* source;
        const char* lines;
    } cases[] = {
        {"0x10 begins with a digit but is a formula", "", "GStringPool::GetString(0x10);",
         "a.cpp\t0x10\tformula\t\t\t\r\n"},
        {"an enumerator with a trailing comma has its value; the last one without is unknown",
         "enum E { kA = 40, kB,\nkC };\n", "GStringPool::GetString(kB); GStringPool::GetString(kC);",
         "a.cpp\tkB\tenum or const\t41\t\t\r\na.cpp\tkC\tunknown identifier\t\t\t\r\n"},
        {"an identifier the source file defines", "",
         "const Int32 kMine = 12;\nGStringPool::GetString(kMine);",
         "a.cpp\tkMine\tenum or const\t12\t\t\r\n"},
        {"a value naming an undefined symbol records nothing and keeps the counter",
         "enum E { kA = 10, kB = kNobody, kC, };", "GStringPool::GetString(kB);GStringPool::GetString(kC);",
         "a.cpp\tkC\tenum or const\t11\t\t\r\na.cpp\tkB\tunknown identifier\t\t\t\r\n"},
        {"a value naming a known symbol", "enum E { kA = 10, kB, kC = kA, kD, };",
         "GStringPool::GetString(kC);GStringPool::GetString(kD);",
         "a.cpp\tkC\tenum or const\t10\t\t\r\na.cpp\tkD\tenum or const\t11\t\t\r\n"},
        {"each entry once", "",
         "GStringPool::GetString(7);GStringPool::GetString(7);GStringPool::GetString(x);GStringPool::GetString(x);",
         "a.cpp\t\tdirect\t7\t\t\r\na.cpp\tx\tunknown identifier\t\t\t\r\n"},
        {"constants need the keywords only", "static const Int32 kX = 5;\nconst long kY = 6;\n",
         "GStringPool::GetString(kX);GStringPool::GetString(kY);",
         "a.cpp\tkX\tenum or const\t5\t\t\r\na.cpp\tkY\tunknown identifier\t\t\t\r\n"},
        {"a local value below 1 resolves nothing", "", "int kZero = 0;\nGStringPool::GetString(kZero);",
         "a.cpp\tkZero\tunknown identifier\t\t\t\r\n"},
        {"the last ':' part of a scoped name", "enum E { kA = 3, };",
         "GStringPool::GetString(Any::Scope::kA);",
         "a.cpp\tAny::Scope::kA\tenum or const\t3\t\t\r\n"},
        {"an id 0 has no id column", "enum E { kZ, };", "GStringPool::GetString(kZ);GStringPool::GetString(0);",
         "a.cpp\t\tdirect\t\t\t\r\na.cpp\tkZ\tenum or const\t\t\t\r\n"},
        {"2147483648 does not write back", "", "GStringPool::GetString(2147483648);",
         "a.cpp\t2147483648\tformula\t\t\t\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's tree so no older source or symbol file is analysed again.
        std::filesystem::remove_all(CPosix("case"));
        WriteBytes("case/src/a.cpp", c.source);
        WriteBytes("case/ids.h", c.symbols);
        // No string files and no names, so every line's last column stays empty.
        GSourceStringAnalyzer analyzer(Paths({"C:/case/src"}), Paths({"C:/case/ids.h"}), Paths({}), Names({}));
        testing::internal::CaptureStdout();
        analyzer.Analyze();
        // Only a.cpp is analysed, since the source folder holds nothing else.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Analyzing: a.cpp\n");
        analyzer.GenerateReport(CPath("case/report.txt"));
        // Every report starts with the same header line, so only the lines after it vary by case.
        EXPECT_EQ(Report("case/report.txt"),
                  std::string("Source File\tString name in source\tType\tString number\tenUS\r\n") + c.lines);
    }
}

// A symbol file that does not exist makes Analyze throw GException rather than report its ids as
// unknown.
TEST_F(GSourceStringAnalyzerTest, AMissingSymbolFileEndsTheRun)
{
    WriteBytes("src/a.cpp", "GStringPool::GetString(1);");
    GSourceStringAnalyzer analyzer(Paths({"C:/src"}), Paths({"C:/missing.h"}), Paths({}), Names({}));
    EXPECT_THROW(analyzer.Analyze(), GException);
}
