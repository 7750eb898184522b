// GoogleTest main for every test executable: each test process gets a fresh
// STANDIN_ROOT in a temporary folder, removed when the process ends, so no
// test touches the real home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "TestSandbox.h"

namespace {

std::string gSandboxRoot;

void RemoveSandbox()
{
    if (gSandboxRoot.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(gSandboxRoot, ignored);
    gSandboxRoot.clear();
}

}  // namespace

const std::string& TestSandboxRoot()
{
    return gSandboxRoot;
}

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/standin-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    gSandboxRoot = pattern;
    setenv("STANDIN_ROOT", gSandboxRoot.c_str(), 1);
    std::atexit(RemoveSandbox);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveSandbox();
    return result;
}
