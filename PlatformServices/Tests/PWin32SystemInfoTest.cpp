// The machine reports, compared whole with what the test reads from the
// system itself; the DLL lookup over real files; the version text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/utsname.h>
#include <unistd.h>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GFileSystemBase.h"
#include "GSystemInfo.h"
#include "PeFixture.h"
#include "PWin32FileSystemImp.h"
#include "PWin32SystemInfo.h"
#include "StandIn.h"
#include "TestChild.h"
#include "TestSandbox.h"

// Exposes FormatVersion and AppendOSReport and turns their GString results into UTF-8 for
// comparison.
class PWin32SystemInfoTestAccess {
public:
    static std::string FormatVersion(uint32_t productMS, uint32_t productLS, uint32_t fileMS,
                                     uint32_t fileLS)
    {
        return Utf8Of(PWin32SystemInfo::FormatVersion(productMS, productLS, fileMS, fileLS));
    }
    static std::string OSReport(int32_t osCode)
    {
        GString report;
        PWin32SystemInfo::AppendOSReport(report, osCode);
        return Utf8Of(report);
    }
    // The GString becomes UTF-16 units, and then UTF-8.
    static std::string Utf8Of(const GString& text) { return StandIn::ToUtf8(UnitsOf(text)); }
};

namespace {

using Access = PWin32SystemInfoTestAccess;
using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

class SystemInfoTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        // Each test starts with a fresh PWin32SystemInfo as the instance; TearDown sets it to
        // null.
        GSystemInfo::SetInstance(new PWin32SystemInfo);
    }
    void TearDown() override
    {
        GSystemInfo::SetInstance(nullptr);
        StringsTest::TearDown();
    }

    static GSystemInfo& Info() { return *GSystemInfo::GetInstance(); }
};

// A /proc/cpuinfo number field of the first processor.
unsigned CpuInfo(const std::string& field)
{
    // A line matches only when the field name is followed by nothing but blanks up to the colon,
    // so "model" does not match "model name". The first match belongs to the first processor, and
    // 0 is returned when no line matches.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && line.compare(0, field.size(), field) == 0 &&
            line.find_first_not_of(" \t", field.size()) == colon)
            return unsigned(std::stoul(line.substr(colon + 1)));
    }
    return 0;
}

// meminfo lines read "Name: value kB", so the value is in kilobytes and is multiplied by 1024. 0
// is returned when the field is missing.
unsigned long long MemInfoBytes(const std::string& field)
{
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        unsigned long long kilobytes = 0;
        words >> name >> kilobytes;
        if (name == field + ":")
            return kilobytes * 1024;
    }
    return 0;
}

// The report of a fresh process under that Windows version.
std::string OSReportUnder(const char* version, const char* product)
{
    // The version settings are made in a fresh child process, so they reach that process's system
    // info and leave this process untouched.
    return RunInChild([&] {
        setenv("STANDIN_WINVER", version, 1);
        setenv("STANDIN_PRODUCT", product, 1);
        GString report;
        PWin32SystemInfo().AppendOSInfo(report);
        return Access::Utf8Of(report);
    });
}

TEST_F(SystemInfoTest, ProcessorReport)
{
    utsname system;
    if (uname(&system) != 0 || std::string(system.machine) != "x86_64")
        GTEST_SKIP() << "the expected text is written for x86-64 machines";
    GString report("Before\n");
    Info().AppendProcessorInfo(report);
    // Architecture 9 prints with "(x64)". The revision packs the model into the high byte and the
    // stepping into the low byte, so model 0x9E with stepping 10 gives 0x9E0A = 40458. Every
    // report ends with a "\t\n" line.
    const std::string expected =
        "Before\n"
        "Num Processors:\t" + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + "\n" +
        "Processor Architecture:\t9  (x64)\n"
        "Processor Level:\t" + std::to_string(CpuInfo("cpu family")) + "\n" +
        "Processor Revision:\t" +
        std::to_string(((CpuInfo("model") << 8) | (CpuInfo("stepping") & 0xFF)) & 0xFFFF) + "\n" +
        "\t\n";
    EXPECT_EQ(Access::Utf8Of(report), expected);
}

TEST_F(SystemInfoTest, OperatingSystemReports)
{
    // Version 6.1 gives the full block: build, platform 2 and the service pack text.
    EXPECT_EQ(OSReportUnder("6.1.7601", "workstation"),
              "Windows Major Version:\t6\n"
              "Windows Minor Version:\t1\n"
              "Build number:\t7601\n"
              "Platform ID:\t2\n"
              "Service Pack Description:\tService Pack 1\n"
              "\t\n");
    // A 6.3 workstation gets only the major and minor lines before the closing one.
    EXPECT_EQ(OSReportUnder("6.3.9600", "workstation"),
              "Windows Major Version:\t6\n"
              "Windows Minor Version:\t3\n"
              "\t\n");
    // The server product adds the "Windows Server version" line.
    EXPECT_EQ(OSReportUnder("6.3.9600", "server"),
              "Windows Major Version:\t6\n"
              "Windows Minor Version:\t3\n"
              "Windows Server version\t\n"
              "\t\n");
    // The version call's figures, as it gives them, for later systems.
    EXPECT_EQ(OSReportUnder("10.0.19045", "workstation"),
              "Windows Major Version:\t6\n"
              "Windows Minor Version:\t2\n"
              "Build number:\t9200\n"
              "Platform ID:\t2\n"
              "Service Pack Description:\t\n"
              "\t\n");
}

TEST_F(SystemInfoTest, CodesAfterWindows81GiveOnlyTheClosingLine)
{
    // Codes above 3016 give only the closing line, while 3016 itself gives the 6.3 server block.
    EXPECT_EQ(Access::OSReport(3017), "\t\n");
    EXPECT_EQ(Access::OSReport(3040), "\t\n");
    EXPECT_EQ(Access::OSReport(3016),
              "Windows Major Version:\t6\nWindows Minor Version:\t3\nWindows Server version\t\n\t\n");
}

TEST_F(SystemInfoTest, MemoryReport)
{
    GString report;
    Info().AppendMemoryInfo(report);
    const std::string text = Access::Utf8Of(report);
    // The report must end with "\n\t\n". Cutting the last two characters drops the closing "\t\n",
    // so every line left has a label, a tab and a number.
    ASSERT_EQ(text.substr(text.size() - 3), "\n\t\n");
    std::map<std::string, unsigned long long> values;
    std::istringstream lines(text.substr(0, text.size() - 2));
    std::string line;
    std::string labels;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        labels += line.substr(0, tab) + "|";
        values[line.substr(0, tab)] = std::stoull(line.substr(tab + 1));
    }
    EXPECT_EQ(labels,
              "Memory Total physical:|Memory Available physical:|Memory Total pagefile:|"
              "Memory Available pagefile:|Memory Total virtual:|Memory Available virtual:|");
    // Each figure is capped at 32 bits, so a 16 GiB machine reports 4294967295 for its total.
    const auto at32 = [](unsigned long long value) { return std::min(value, 0xFFFFFFFFull); };
    const unsigned long long total = MemInfoBytes("MemTotal");
    EXPECT_EQ(values["Memory Total physical:"], at32(total));
    // Available memory moves between the two reads, so a tolerance of one twentieth of the total
    // is allowed.
    EXPECT_NEAR(double(values["Memory Available physical:"]), double(at32(MemInfoBytes("MemAvailable"))),
                double(total / 20));
    // The pagefile total is physical memory plus swap, capped in the same way.
    EXPECT_EQ(values["Memory Total pagefile:"], at32(total + MemInfoBytes("SwapTotal")));
    // The total virtual figure is fixed at 0x7FFE0000, which is 2 GiB less 128 KiB.
    EXPECT_EQ(values["Memory Total virtual:"], 0x7FFE0000ull);
    EXPECT_LE(values["Memory Available virtual:"], 0x7FFE0000ull);
}

class FindLibraryTest : public SystemInfoTest {
protected:
    // Makes the file below a Windows folder; its POSIX path.
    static void Place(const GPathName& folder, const std::string& leaf)
    {
        std::string posix;
        // The Windows folder is mapped to its POSIX path, and the test asserts that the mapping
        // succeeds.
        ASSERT_TRUE(StandIn::ToPosixPath(UnitsOf(folder.GetNativePathString()), posix));
        std::filesystem::create_directories(posix);
        // Any content serves; the lookup only needs a file to exist under the name.
        std::ofstream(posix + "/" + leaf) << "module";
    }
    static std::string Found(const GPathName& folder, const char* name)
    {
        const GPathName found = Info().FindLibrary(folder, GString(name));
        // An empty result prints as "(empty)", so a mismatch reads plainly.
        return found.IsEmpty() ? "(empty)" : Access::Utf8Of(found.GetNativePathString());
    }
};

TEST_F(FindLibraryTest, TheFirstExistingCandidateWinsWithTheExtensionDll)
{
    const GPathName folder("C:/Program Files/Probe");
    const GPathName system = FileSystem::GetSpecialPath(-7);
    const GPathName windows = FileSystem::GetSpecialPath(-1);
    ASSERT_NE(system, windows);
    FileSystem::CreateFolder(folder);
    // Nothing has been placed yet, so no candidate exists.
    EXPECT_EQ(Found(folder, "Probe.exe"), "(empty)");
    Place(windows, "Probe.dll");
    // The extension .exe is replaced by .dll. The Windows folder is found while it is the only
    // folder holding the file.
    EXPECT_EQ(Found(folder, "Probe.exe"), Access::Utf8Of((windows / GPathName("Probe.dll")).GetNativePathString()));
    Place(system, "Probe.dll");
    // Once both folders hold the file, the system folder wins, and a name without an extension
    // also gets .dll.
    EXPECT_EQ(Found(folder, "Probe"), Access::Utf8Of((system / GPathName("Probe.dll")).GetNativePathString()));
    Place(folder, "Probe.dll");
    // The given folder wins over both other folders, and .ocx is replaced by .dll too.
    EXPECT_EQ(Found(folder, "Probe.ocx"), "C:\\Program Files\\Probe\\Probe.dll");
}

TEST_F(FindLibraryTest, AFolderOfThatNameIsNoLibrary)
{
    const GPathName folder("C:/Modules");
    FileSystem::CreateFolder(folder / GPathName("Other.dll"));
    // A directory named Other.dll does not count as a candidate.
    EXPECT_EQ(Found(folder, "Other"), "(empty)");
}

TEST_F(SystemInfoTest, VersionTextIsTheProductVersionThenADifferingFileVersion)
{
    // Each 32-bit value gives high.low 16-bit parts. When the file version equals the product
    // version, it is left out.
    EXPECT_EQ(Access::FormatVersion(0x00070001, 0x00020003, 0x00070001, 0x00020003), "7.1.2.3");
    EXPECT_EQ(Access::FormatVersion(0x00070001, 0x00020003, 0x00070001, 0x00020004),
              "7.1.2.3 / 7.1.2.4");
    // 0xFFFFFFFF gives 65535.65535 and 0x0000FFFF gives 0.65535. The file version 0x00010000, 0
    // gives 1.0.0.0.
    EXPECT_EQ(Access::FormatVersion(0xFFFFFFFF, 0x0000FFFF, 0x00010000, 0),
              "65535.65535.0.65535 / 1.0.0.0");
}

TEST_F(SystemInfoTest, AFileWithoutVersionResourceGivesAnEmptyText)
{
    EXPECT_TRUE(Info().GetFileVersionText(GPathName("C:/Windows/system32/kernel32.dll")).IsEmpty());
    std::string error;
    // Builds a 64-bit image without a version resource in the sandbox; error receives the reason
    // if the build fails.
    const std::string image = BuildPeFixture("noversion", PeWidth::k64, TestSandboxRoot() + "/pe", error);
    ASSERT_FALSE(image.empty()) << error;
    GPathName path;
    path.SetNativePathString(UnicodeString(StandIn::ToWindowsPath(image)));
    EXPECT_TRUE(Info().GetFileVersionText(path).IsEmpty());
    // This platform's own programs carry none either.
    EXPECT_TRUE(Info().GetFileVersionText(FileSystem::GetApplicationPath()).IsEmpty());
}

TEST_F(SystemInfoTest, VersionTextOfProgramFiles)
{
    // The expected texts come from what python3-pefile reads; equal product
    // and file versions give no " / " part.
    const std::pair<const char*, const char*> cases[] = {{"kernel32", "6.1.7601.17514"},
                                                         {"translated", "7.3.0.0 / 7.3.11.2"}};
    for (const auto& [name, text] : cases) {
        std::string error;
        const std::string image = BuildPeFixture(name, PeWidth::k32, TestSandboxRoot() + "/pe", error);
        ASSERT_FALSE(image.empty()) << error;
        PeFacts facts;
        // The version fields are read from the image independently, so the text is checked against
        // both FormatVersion of those fields and a fixed text.
        ASSERT_TRUE(ReadPeFacts(image, facts, error)) << error;
        GPathName path;
        path.SetNativePathString(UnicodeString(StandIn::ToWindowsPath(image)));
        EXPECT_EQ(Access::Utf8Of(Info().GetFileVersionText(path)),
                  Access::FormatVersion(facts.productVersionMS, facts.productVersionLS, facts.fileVersionMS,
                                        facts.fileVersionLS))
            << name;
        EXPECT_EQ(Access::Utf8Of(Info().GetFileVersionText(path)), text);
    }
}

TEST_F(SystemInfoTest, SetInstanceReplaces)
{
    GSystemInfo* first = GSystemInfo::GetInstance();
    ASSERT_NE(first, nullptr);
    // SetInstance installs the new object in place of the first, and null clears the instance.
    GSystemInfo::SetInstance(new PWin32SystemInfo);
    EXPECT_NE(GSystemInfo::GetInstance(), first);
    GSystemInfo::SetInstance(nullptr);
    EXPECT_EQ(GSystemInfo::GetInstance(), nullptr);
}

}  // namespace
