/*
 * Keeps the sandbox path in one global. MakeTestSandbox sets it, exports it and registers removal
 * at exit. RemoveTestSandbox deletes the folder.
 */
#include "TestSandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string gSandboxRoot;

void RemoveAtExit()
{
    RemoveTestSandbox();
}

}  // namespace

const std::string& TestSandboxRoot()
{
    return gSandboxRoot;
}

bool MakeTestSandbox()
{
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp fills in the X's in place.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/standin-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return false;
    }
    gSandboxRoot = pattern;
    setenv("STANDIN_ROOT", gSandboxRoot.c_str(), 1);
    std::atexit(RemoveAtExit);
    return true;
}

void RemoveTestSandbox()
{
    // An empty root makes a second call, such as the atexit one, do nothing.
    if (gSandboxRoot.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(gSandboxRoot, ignored);
    gSandboxRoot.clear();
}
