#pragma once
// Ostrane packages made at test time with Info-ZIP's zip and the traditional
// cipher, and listings of the folders an unpacking may write.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ExportTestSupport.h"
#include "GFileSystemBase.h"
#include "PWin32FileSystemImp.h"

namespace ExportTests {

// An entry name and its bytes; a name ending in '/' is a folder entry.
using Entries = std::vector<std::pair<std::string, std::string>>;

// The stored name's last path component may be renamed after zip wrote it
// (same length), for names zip itself would not store.
struct Rename {
    std::string from;
    std::string to;
};

// Writes the package with `zip -P` (entries in the order given) and returns
// its POSIX path.
inline std::string MakePackage(const std::string& name, const Entries& entries, const std::string& password,
                               const std::vector<Rename>& renames = {})
{
    const std::string stage = TestSandboxRoot() + "/stage-" + name;
    std::filesystem::remove_all(stage);
    std::filesystem::create_directories(stage);
    std::vector<std::string> argv = {"zip", "-q", "-X"};
    if (!password.empty()) {
        argv.push_back("-P");
        argv.push_back(password);
    }
    const std::string package = TestSandboxRoot() + "/packages/" + name + ".zip";
    std::filesystem::create_directories(TestSandboxRoot() + "/packages");
    std::filesystem::remove(package);
    argv.push_back(package);
    for (const auto& entry : entries) {
        if (entry.first.back() == '/')
            std::filesystem::create_directories(stage + "/" + entry.first);
        else
            WriteWholeFile(stage + "/" + entry.first, entry.second);
        argv.push_back(entry.first);
    }
    const RunResult zip = RunProgram(argv, stage);
    EXPECT_EQ(zip.exitCode, 0) << zip.error;
    std::filesystem::remove_all(stage);
    if (!renames.empty()) {
        std::string bytes = ReadWholeFile(package);
        for (const Rename& rename : renames) {
            EXPECT_EQ(rename.from.size(), rename.to.size());
            size_t at = 0, count = 0;
            while ((at = bytes.find(rename.from, at)) != std::string::npos) {
                bytes.replace(at, rename.from.size(), rename.to);
                ++count;
            }
            EXPECT_EQ(count, 2u) << "local and central name of " << rename.from;
        }
        WriteWholeFile(package, bytes);
    }
    return package;
}

inline GPathName PathOf(const std::string& posix)
{
    return GQStringSupport::ToGPathName(QString::fromStdString(posix), true);
}

// Every file and folder below a folder, as paths relative to it.
inline std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    if (!std::filesystem::exists(folder))
        return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string() +
                     (entry.is_directory() ? "/" : ""));
    return names;
}

inline std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after)
{
    std::set<std::string> added;
    for (const std::string& name : after)
        if (!before.count(name))
            added.insert(name);
    return added;
}

inline bool IsFiveDigitFolder(const std::string& name)
{
    return name.size() == 6 && name.back() == '/' &&
           name.find_first_not_of("0123456789") == 5;
}

inline std::string TempFolder()
{
    return PosixOf(GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(-2));
}

// A project preference text with the bleed and marks group.
inline std::string ProjectPrefs(const std::string& userSettings, const std::string& note)
{
    return "#BEGINPREFS\r\n\r\n\"PluginSettings\"\r\n#BEGINDICT\r\n\"UserSettings\" \"" + userSettings +
           "\"\r\n\"MarkWeight\" \"MarkWeight050\"\r\n\"Note\" \"" + note +
           "\"\r\n#ENDDICT\r\n\r\n\"Other\"\r\n#BEGINDICT\r\n\"Key\" \"Value\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
}

inline std::string Utf16WithMark(const std::string& utf8)
{
    const std::u16string units = StandIn::ToUtf16(utf8);
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : units)
        bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
    return bytes;
}

}  // namespace ExportTests
