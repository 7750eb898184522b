#pragma once
#include <windows.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GDateTime.h"
#include "GFileSystemBase.h"
#include "GTrace.h"
#include "PWin32FileSystemImp.h"
#include "StandIn.h"
#include "StringPoolTestSupport.h"

// A group of the settings file: its name and its key/value pairs.
typedef std::pair<std::string, std::vector<std::pair<std::string, std::string>>> PrefsGroup;

// Preference text as the settings file holds it, each line ended by CR LF.
inline std::string Prefs(const std::vector<PrefsGroup>& groups)
{
    std::string text = "#BEGINPREFS\r\n";
    for (const PrefsGroup& group : groups) {
        text += "\r\n\"" + group.first + "\"\r\n#BEGINDICT\r\n";
        for (const auto& entry : group.second)
            text += "\"" + entry.first + "\" \"" + entry.second + "\"\r\n";
        text += "#ENDDICT\r\n";
    }
    return text + "\r\n#ENDPREFS\r\n";
}

// Trace tests: the encodings, the string pool and the date texts, as the core
// layer starts them before its trace; the trace files in the sandbox's debug
// folder, read and written as plain files.
class TraceTest : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GDateTime::Initialize();
        mDebugFolder = PosixOf(GFileSystemBase<PWin32FileSystemImp>::GetDebugFolder());
    }

    void TearDown() override
    {
        GTrace::SetInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(mDebugFolder, ignored);
        StringPoolTest::TearDown();
    }

    // The module's leaf: this test program's file name.
    static std::string Leaf()
    {
        char buffer[4096];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
        const std::string path(buffer, size_t(length > 0 ? length : 0));
        return path.substr(path.rfind('/') + 1);
    }

    std::string DebugFile(const std::string& leafEnd) const { return mDebugFolder + "/" + Leaf() + leafEnd; }

    void WriteSettings(const std::string& bytes) const { WriteFile(DebugFile(".tpr"), bytes); }

    static void WriteFile(const std::string& posix, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
        std::ofstream(posix, std::ios::binary | std::ios::trunc) << bytes;
    }

    static std::string ReadFile(const std::string& posix)
    {
        std::ifstream in(posix, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool Exists(const std::string& posix) { return std::filesystem::exists(posix); }

    static std::string PosixOf(const GPathName& path)
    {
        std::string posix;
        StandIn::ToPosixPath(UnitsOf(path.GetWin32PathString()), posix);
        return posix;
    }

    static GCodeLocation Nowhere() { return GCodeLocation(nullptr, 0, nullptr); }

    std::string mDebugFolder;
};
