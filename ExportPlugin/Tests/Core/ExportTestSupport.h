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
    const TestIO::CapturedRun run = TestIO::RunCaptured(argv, "/dev/null", folder, stem);
    std::filesystem::remove(stem + ".out");
    std::filesystem::remove(stem + ".err");
    RunResult result;
    result.exitCode = run.exitCode;
    result.output = run.output;
    result.error = run.error;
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
