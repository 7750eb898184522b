// Modules loaded by path or by name: the probe module, named as a Windows DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StandIn.h"

namespace {

using Answer = int (*)(int);

// Copies the probe module below drive C:; its POSIX path.
std::string InstallModule(const std::string& belowDriveC)
{
    const std::string path = StandIn::DriveCFolder() + "/" + belowDriveC;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(PROBE_MODULE, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

bool IsMapped(const std::string& posixPath)
{
    // A line of /proc/self/maps that maps a file ends with that file's path. A match at a line's
    // end means the module is still mapped in this process, which is how the tests see that
    // FreeLibrary unloaded it.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= posixPath.size() &&
            line.compare(line.size() - posixPath.size(), posixPath.size(), posixPath) == 0)
            return true;
    return false;
}

std::u16string ModuleFileName(HMODULE module)
{
    WCHAR path[MAX_PATH];
    // The string takes exactly the returned count of units, so a length of 0 gives an empty string
    // instead of reading the uninitialised buffer.
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return std::u16string(path, length);
}

HMODULE Load(const char16_t* name, DWORD& error)
{
    // Clearing the last error first means any error seen here comes from this LoadLibraryW call;
    // error stays 0 when the load succeeds.
    SetLastError(0);
    const HMODULE module = LoadLibraryW(name);
    error = module ? 0 : GetLastError();
    return module;
}

TEST(LoadingModules, LoadsAModuleByPathAndFindsItsFunctions)
{
    const std::string path = InstallModule("Modules/ProbeModule.dll");
    DWORD error = 0;
    const HMODULE module = Load(u"C:\\Modules\\ProbeModule.dll", error);
    ASSERT_NE(module, nullptr) << error;
    const auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "ProbeModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(5), 38);
    EXPECT_EQ(ModuleFileName(module), u"C:\\Modules\\ProbeModule.dll");
    // The handle is the module's load address, as every module call takes it.
    MEMORY_BASIC_INFORMATION memory = {};
    ASSERT_NE(VirtualQueryEx(GetCurrentProcess(), reinterpret_cast<LPCVOID>(answer), &memory, sizeof memory), 0u);
    EXPECT_EQ(memory.AllocationBase, module);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    SetLastError(0);
    // The value 1 passed as a pointer asks for an export by ordinal, not by name, and that lookup
    // must fail the same way.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(uintptr_t(1))), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
    // After the only FreeLibrary the file must no longer be mapped.
    EXPECT_FALSE(IsMapped(path));
}

TEST(LoadingModules, CountsLoadsOfOneFileUnderOneHandle)
{
    const std::string path = InstallModule("Modules/ProbeModule.dll");
    DWORD error = 0;
    const HMODULE first = Load(u"C:\\Modules\\ProbeModule.dll", error);
    // The second name differs from the first only in case, yet it must resolve to the same file
    // and hand back the same handle, counted as a second load.
    const HMODULE second = Load(u"c:\\MODULES\\probemodule.DLL", error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    // One FreeLibrary drops one load. The file stays mapped and its exports still resolve until
    // the second call.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(IsMapped(path));
    EXPECT_NE(GetProcAddress(first, "ProbeModuleAnswer"), nullptr);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(IsMapped(path));
    SetLastError(0);
    // Once the count reaches zero the handle is no longer valid: freeing it again fails with
    // ERROR_INVALID_HANDLE, and lookups through it return null.
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetProcAddress(first, "ProbeModuleAnswer"), nullptr);
}

// A bare name is looked for with ".dll" added in the system folder before the
// current one, and never on the dynamic linker's path.
TEST(LoadingModules, SearchesBareNamesInTheWindowsFoldersNotTheLinkersPath)
{
    InstallModule("Current/ProbeModule.dll");
    // With C:\Current as the working directory and no copy in System32 yet, the bare name can only
    // be found in the current folder.
    ASSERT_EQ(chdir((StandIn::DriveCFolder() + "/Current").c_str()), 0);
    DWORD error = 0;
    HMODULE module = Load(u"ProbeModule", error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(ModuleFileName(module), u"C:\\Current\\ProbeModule.dll");
    FreeLibrary(module);

    // Now a copy exists in System32 as well, and the system folder must win. A name that already
    // ends in ".dll", in other case, still finds ProbeModule.dll.
    InstallModule("Windows/System32/ProbeModule.dll");
    module = Load(u"probemodule.dll", error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(ModuleFileName(module), u"C:\\Windows\\System32\\ProbeModule.dll");
    FreeLibrary(module);

    // These names would be found on the dynamic linker's path, so the failure shows that bare
    // names never fall through to it.
    for (const char16_t* name : {u"libm.so.6", u"libc.so.6"}) {
        EXPECT_EQ(Load(name, error), nullptr);
        EXPECT_EQ(error, DWORD(ERROR_MOD_NOT_FOUND));
    }
}

TEST(LoadingModules, FailsForMissingFilesAndFilesThatAreNoModules)
{
    const std::string text = StandIn::DriveCFolder() + "/Modules/Text.dll";
    std::filesystem::create_directories(std::filesystem::path(text).parent_path());
    // This file has the .dll name but holds plain text. It is found but cannot be loaded, hence
    // ERROR_BAD_EXE_FORMAT rather than ERROR_MOD_NOT_FOUND.
    std::ofstream(text) << "not a module";
    const struct {
        const char16_t* name;
        DWORD error;
    } cases[] = {
        {u"C:\\Modules\\Missing.dll", ERROR_MOD_NOT_FOUND},
        {u"Missing", ERROR_MOD_NOT_FOUND},
        {u"C:\\Modules", ERROR_MOD_NOT_FOUND},
        {u"C:\\Modules\\Text.dll", ERROR_BAD_EXE_FORMAT},
        {u"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags each failure in this iteration with the case's name in UTF-8. A folder
        // named as a module counts as not found, and an empty name as a bad parameter.
        SCOPED_TRACE(StandIn::ToUtf8(c.name));
        DWORD error = 0;
        EXPECT_EQ(Load(c.name, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
