#pragma once
// Helpers of the kernel-object tests: a second process that acts on command,
// and the files behind the objects.
#include <windows.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "StandIn.h"

namespace KernelTests {

// A forked process that runs a body and talks with the test one byte at a
// time. Fork it before the test opens the objects it works on: a forked
// child shares the open files, and with them the holds, of its parent.
using Peer = ChildProcess;

inline std::string KernelFolder()
{
    return StandIn::Root() + "/kernel";
}

// Every file and folder below the sandbox root, relative to it.
inline std::vector<std::string> EverythingUnderRoot()
{
    std::vector<std::string> entries;
    const std::filesystem::path root = StandIn::Root();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries.push_back(std::filesystem::relative(entry.path(), root).string());
    return entries;
}

inline bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

inline unsigned Mode(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

}  // namespace KernelTests
