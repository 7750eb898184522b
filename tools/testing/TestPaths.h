#pragma once
// The paths the tests use (helper programs, fixtures, scripts) are given to
// them relative to the build folder and made absolute here, at run time, so
// that no compile line holds the checkout's own folder and a checkout in
// another folder hits the compiler cache's entries of the first. The build
// folder is the nearest folder above the running program that holds
// CMakeCache.txt. The build's CMake files give the paths
// (cmake/FrameworkTestPaths.cmake); this header is included ahead of each
// source of the programs that use them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace FrameworkTestPaths {

// The build folder of the running program.
inline const std::filesystem::path& BuildFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path at = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        for (; !at.empty(); at = at.parent_path()) {
            if (std::filesystem::exists(at / "CMakeCache.txt", error))
                return at;
            if (at == at.root_path())
                break;
        }
        std::fprintf(stderr, "no build folder (CMakeCache.txt) above the running program\n");
        std::abort();
    }();
    return folder;
}

// `relative` (to the build folder) as an absolute path without "." or ".."
// parts; the text lives as long as the process.
inline const char* Resolve(const char* relative)
{
    // Never destroyed: a path may be asked for while statics go away.
    static std::mutex* const lock = new std::mutex;
    static auto* const resolved = new std::map<std::string, std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    auto found = resolved->find(relative);
    if (found == resolved->end())
        found = resolved->emplace(relative, (BuildFolder() / relative).lexically_normal().string()).first;
    return found->second.c_str();
}

}  // namespace FrameworkTestPaths
