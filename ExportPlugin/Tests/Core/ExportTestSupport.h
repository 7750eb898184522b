#pragma once
// Helpers of the export core's tests: the support layer started as the
// plug-in starts it, outside programs (Python fixtures, Info-ZIP's zip) run
// by argument vector, and the registry and packages written by them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GBuffer.h"
#include "GPPRegistry.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GUTF8Encoding.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSupportLayer.h"
#include "StandIn.h"
#include "TestIO.h"
#include "TestSandbox.h"

extern char** environ;

namespace ExportTests {

inline std::string Utf8Of(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

inline GString Utf8(const std::string& text)
{
    return GString(GBuffer(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size())),
                   GUTF8Encoding::GetInstance(), false);
}

// The POSIX path of a framework path on a mapped drive.
inline std::string PosixOf(const GPathName& path)
{
    return GQStringSupport::ToQString(path).toStdString();
}

using TestIO::ReadWholeFile;

// Unlike the shared helper, makes the folders the file goes in.
inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TestIO::WriteWholeFile(path, bytes);
}

struct RunResult {
    int exitCode = -1;
    std::string output;
    std::string error;
};

// Runs a program found on the PATH, in `folder` when given, its output
// gathered through files in the sandbox.
inline RunResult RunProgram(const std::vector<std::string>& argv, const std::string& folder = std::string())
{
    static int counter = 0;
    const std::string stem = TestSandboxRoot() + "/run-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    RunResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(started);
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadWholeFile(stem + ".out");
    result.error = ReadWholeFile(stem + ".err");
    std::filesystem::remove(stem + ".out");
    std::filesystem::remove(stem + ".err");
    return result;
}

// The support layer, as the plug-in starts it, for each test.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GVPTSupportLayer::Initialize()); }
    void TearDown() override { GVPTSupportLayer::Finalize(); }

    static std::string RegistryFile() { return PosixOf(GPPRegistry::GetRegistryPath()); }

    // The registry as the Python fixture writes it: a JSON list of [key,
    // value] pairs, a value an object (dictionary text) or a string (as is).
    static void WriteRegistry(const std::string& json)
    {
        const std::string listing = TestSandboxRoot() + "/registry-entries.json";
        WriteWholeFile(listing, json);
        const RunResult run = RunProgram({"python3", "-I", REGISTRY_FIXTURE_SCRIPT, "write", RegistryFile(), listing});
        ASSERT_EQ(run.exitCode, 0) << run.error;
    }
    // One entry as the Python reader sees it: "name=value" lines sorted by
    // name, "unparsed" or "absent".
    static std::string ShowEntry(const std::string& key)
    {
        const RunResult run = RunProgram({"python3", "-I", REGISTRY_FIXTURE_SCRIPT, "show", RegistryFile(), key});
        EXPECT_EQ(run.exitCode, 0) << run.error;
        return run.output;
    }

    // The package password, from its setting.
    static std::string Password()
    {
        return Utf8Of(GStringSupport::DeScramble(GVPTSaveAsSupport::GetPackageKeySetting()));
    }
};

}  // namespace ExportTests
