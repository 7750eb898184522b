// Version numbers of program files, from PE images made at test time; what
// each should give is worked out from what python3-pefile reads.
#include <windows.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CDLLVersion.h"
#include "FileSystemTestSupport.h"
#include "PeFixture.h"
#include "TestChild.h"

namespace {

struct Version {
    int32_t major = -1, minor = -1, build = -1;
    bool operator==(const Version& other) const
    {
        return major == other.major && minor == other.minor && build == other.build;
    }
};

std::ostream& operator<<(std::ostream& out, const Version& v)
{
    return out << v.major << "." << v.minor << "." << v.build;
}

class DLLVersion : public FileSystemTest {
protected:
    // Builds a fixture at a portable path on drive C:.
    static std::string Fixture(const std::string& name, PeWidth width, const std::string& portable)
    {
        std::string error;
        std::filesystem::create_directories(std::filesystem::path(Posix(portable)).parent_path());
        const std::string image = BuildPeFixture(name, width, TestSandboxRoot() + "/pe", error, Posix(portable));
        EXPECT_FALSE(image.empty()) << error;
        return image;
    }

    // What the version reader should give for an image, from pefile's view:
    // the text of the one translation's table (else the US English Unicode
    // table), cut to 250 units when longer than 255, read as three numbers
    // with '.' or ','; else the fixed version.
    static Version Expected(const std::string& image)
    {
        PeFacts facts;
        std::string error;
        EXPECT_TRUE(ReadPeFacts(image, facts, error)) << error;
        char table[16];
        if (facts.translations.size() == 1)
            std::snprintf(table, sizeof table, "%04X%04X", facts.translations[0].first, facts.translations[0].second);
        else
            std::snprintf(table, sizeof table, "040904B0");
        Version v;
        for (const auto& [key, text] : facts.fileVersions) {
            if (key != table)
                continue;
            const std::string cut = text.size() > 255 ? text.substr(0, 250) : text;
            if (std::sscanf(cut.c_str(), "%d.%d.%d", &v.major, &v.minor, &v.build) == 3 ||
                std::sscanf(cut.c_str(), "%d,%d,%d", &v.major, &v.minor, &v.build) == 3)
                return v;
        }
        EXPECT_TRUE(facts.hasFixed);
        return Version{int32_t(facts.fileVersionMS >> 16), int32_t(facts.fileVersionMS & 0xFFFF),
                       int32_t(facts.fileVersionLS >> 16)};
    }

    static bool Read(const GString& name, Version& v)
    {
        return CDLLVersion().GetFileVersion(name, v.major, v.minor, v.build);
    }
    static bool Read(const GPathName& path, Version& v) { return Read(path.GetNativePathString(), v); }
};

class DLLVersionWidths : public DLLVersion, public ::testing::WithParamInterface<PeWidth> {
protected:
    void SetUp() override { DLLVersion::SetUp(); }
    void TearDown() override { DLLVersion::TearDown(); }
};

TEST_P(DLLVersionWidths, EachFixtureGivesWhatItsResourceSays)
{
    const struct {
        const char* name;
        Version version;  // as the fixture was written, beside pefile's word
    } cases[] = {
        {"translated", {12, 34, 56}},  // the translation's table, not the decoy
        {"comma", {5, 6, 7}},          // "5, 6, 7, 8"
        {"nostrings", {3, 1, 4}},      // fixed information
        {"notranslation", {2, 7, 18}}, // the user's language in Unicode
        {"long255", {1, 2, 3}},        // 255 units: read whole
        {"long256", {8, 6, 4}},        // cut to 250 blanks: fixed information
        {"kernel32", {6, 1, 7601}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string portable = std::string("C:/work/") + c.name + ".dll";
        const std::string image = Fixture(c.name, GetParam(), portable);
        EXPECT_EQ(Expected(image), c.version);
        Version read;
        ASSERT_TRUE(Read(GPathName(portable.c_str()), read));
        EXPECT_EQ(read, Expected(image));
    }
}

TEST_P(DLLVersionWidths, FilesWithoutAVersionGiveFalse)
{
    Fixture("noversion", GetParam(), "C:/work/noversion.dll");
    Write("C:/work/text.dll", "not a program");
    for (const char* portable : {"C:/work/noversion.dll", "C:/work/text.dll", "C:/work/missing.dll"}) {
        Version read;
        EXPECT_FALSE(Read(GPathName(portable), read)) << portable;
        EXPECT_EQ(read, Version()) << "left alone";
    }
    // This platform's own programs are no PE images.
    Version read;
    EXPECT_FALSE(Read(GFileSystem::GetApplicationPath(), read));
}

TEST_P(DLLVersionWidths, NamesAreLookedForInTheWindowsSystemAndCurrentFolders)
{
    // kernel32.dll is found through the sandbox's system folder.
    const std::string kernel = Fixture("kernel32", GetParam(), "C:/Windows/System32/kernel32.dll");
    Version read;
    ASSERT_TRUE(Read(GString("kernel32.dll"), read));
    EXPECT_EQ(read, Expected(kernel));
    // The Windows folder comes before the system folder, which comes before
    // the current folder.
    Fixture("comma", GetParam(), "C:/Windows/probe.dll");
    Fixture("nostrings", GetParam(), "C:/Windows/System32/probe.dll");
    ASSERT_TRUE(Read(GString("probe.dll"), read));
    EXPECT_EQ(read, (Version{5, 6, 7}));
    const std::string current = Fixture("translated", GetParam(), "C:/work/current/here.dll");
    Fixture("nostrings", GetParam(), "C:/work/here.dll");
    // The stand-in's current folder is the process's.
    ASSERT_EQ(chdir(Posix("C:/work/current").c_str()), 0);
    ASSERT_TRUE(Read(GString("here.dll"), read));
    EXPECT_EQ(read, Expected(current));
}

// A current folder that has no name (removed) is left out of the search:
// its name is never taken as empty, which would look at the drive's root.
TEST_P(DLLVersionWidths, AGoneCurrentFolderIsNotSearched)
{
    Fixture("translated", GetParam(), "C:/probe.dll");
    std::filesystem::create_directories(Posix("C:/work/gone"));
    const std::string result = RunInChild([this] {
        if (chdir(Posix("C:/work/gone").c_str()) != 0 || rmdir(Posix("C:/work/gone").c_str()) != 0)
            return std::string("no removed folder");
        Version read;
        return std::string(Read(GString("probe.dll"), read) ? "found" : "not found");
    });
    EXPECT_EQ(result, "not found");
}

INSTANTIATE_TEST_SUITE_P(Widths, DLLVersionWidths, ::testing::Values(PeWidth::k32, PeWidth::k64),
                         [](const auto& info) { return info.param == PeWidth::k64 ? "PE32Plus" : "PE32"; });

TEST_F(DLLVersion, ThreadsReadVersionsAtTheSameTime)
{
    Fixture("translated", PeWidth::k64, "C:/work/a.dll");
    Fixture("comma", PeWidth::k64, "C:/work/b.dll");
    auto reader = [](const char* portable, Version expected, int& wrong) {
        for (int i = 0; i < 40; ++i) {
            Version read;
            if (!CDLLVersion().GetFileVersion(GPathName(portable).GetNativePathString(), read.major, read.minor,
                                              read.build) ||
                !(read == expected))
                ++wrong;
        }
    };
    int wrongA = 0, wrongB = 0;
    std::thread a(reader, "C:/work/a.dll", Version{12, 34, 56}, std::ref(wrongA));
    std::thread b(reader, "C:/work/b.dll", Version{5, 6, 7}, std::ref(wrongB));
    a.join();
    b.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

TEST_F(DLLVersion, ApplicationVersionsOfProgramFiles)
{
    const std::string image = Fixture("kernel32", PeWidth::k64, "C:/work/app.exe");
    const Version expected = Expected(image);
    int32_t major = -1, minor = -1;
    GFileSystem::GetApplicationVersion(GPathName("C:/work/app.exe"), major, minor);
    EXPECT_EQ(major, expected.major);
    EXPECT_EQ(minor, expected.minor);
    // Through a shortcut, the target's version.
    GFileSystem::CreateAlias(GPathName("C:/work/app.lnk"), GPathName("C:/work/app.exe"), GString(""));
    major = minor = -1;
    GFileSystem::GetApplicationVersion(GPathName("C:/work/app.lnk"), major, minor);
    EXPECT_EQ(major, expected.major);
    EXPECT_EQ(minor, expected.minor);
}

}  // namespace
