// Processor, machine, user and module information against what the POSIX
// system itself reports.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>

#include <sys/utsname.h>
#include <unistd.h>

#include "StandIn.h"
#include "TestChild.h"

namespace {

int ProcessorLinesInCpuInfo()
{
    // If the file cannot be opened, the loop reads nothing and the count is 0.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    int count = 0;
    // Counts only lines that begin with "processor"; the expectations below treat this as the
    // processor count.
    while (std::getline(in, line))
        if (line.compare(0, 9, "processor") == 0)
            ++count;
    return count;
}

TEST(SystemInformation, ProcessorsAndArchitectureOfThisMachine)
{
    SYSTEM_INFO native = {};
    SYSTEM_INFO own = {};
    GetNativeSystemInfo(&native);
    GetSystemInfo(&own);
    EXPECT_EQ(int(native.dwNumberOfProcessors), ProcessorLinesInCpuInfo());
    // The native and ordinary views must agree, because processes are never WOW64.
    EXPECT_EQ(native.dwNumberOfProcessors, own.dwNumberOfProcessors);
    EXPECT_EQ(native.wProcessorArchitecture, own.wProcessorArchitecture);
    EXPECT_EQ(native.dwPageSize, DWORD(getpagesize()));
    // The allocation granularity is fixed, independent of the page size that getpagesize reports.
    EXPECT_EQ(native.dwAllocationGranularity, 0x10000u);
    utsname system;
    ASSERT_EQ(uname(&system), 0);
    // The architecture checks run only on x86_64 hosts; other hosts check only counts and sizes.
    if (std::string(system.machine) == "x86_64") {
        EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
        EXPECT_EQ(native.dwProcessorType, DWORD(PROCESSOR_AMD_X8664));
        EXPECT_GE(native.wProcessorLevel, 6);  // every x86-64 family
    }
}

TEST(SystemInformation, ProcessesAreNeverWow64)
{
    // Starts as TRUE so the check proves the call wrote FALSE.
    BOOL wow64 = TRUE;
    EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64, FALSE);
    SetLastError(0);
    // A value that was never registered as a handle is refused with ERROR_INVALID_HANDLE; a null
    // out-pointer is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(IsWow64Process(reinterpret_cast<HANDLE>(intptr_t(0x1234)), &wow64));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(IsWow64Process(GetCurrentProcess(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(SystemInformation, UserNameCountsItsTerminator)
{
    // The name has 20 characters, and size comes back as 21 because it counts the terminator.
    setenv("STANDIN_LOGON", "abcdefghijklmnopqrst", 1);
    WCHAR name[64] = {};
    DWORD size = 64;
    ASSERT_TRUE(GetUserNameW(name, &size));
    EXPECT_EQ(size, 21u);
    EXPECT_EQ(std::u16string(name), u"abcdefghijklmnopqrst");

    // A size of 20 leaves no room for the terminator, so the call fails and sets size to the 21 it
    // needs.
    size = 20;
    SetLastError(0);
    EXPECT_FALSE(GetUserNameW(name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 21u);

    // The UTF-8 setting comes back converted to UTF-16.
    setenv("STANDIN_LOGON", "J\u00FCrgen", 1);  // UTF-8 in the setting
    size = 64;
    ASSERT_TRUE(GetUserNameW(name, &size));
    EXPECT_EQ(std::u16string(name), u"J\u00FCrgen");
    unsetenv("STANDIN_LOGON");
}

TEST(SystemInformation, UserNameDefaultsToTheUserVariable)
{
    // STANDIN_LOGON was unset above, so the name falls back to $USER.
    setenv("USER", "someone", 1);
    WCHAR name[64] = {};
    DWORD size = 64;
    ASSERT_TRUE(GetUserNameW(name, &size));
    EXPECT_EQ(std::u16string(name), u"someone");
}

// Without $USER the logon name comes from the account database, which
// threads may read at the same moment (the thread sanitizer watches the
// shared entry of the non-reentrant calls).
TEST(SystemInformation, ThreadsReadTheAccountNameAtTheSameTime)
{
    const char* user = std::getenv("USER");
    // $USER is saved so it can be restored after the test unsets it.
    const std::optional<std::string> savedUser = user ? std::optional<std::string>(user) : std::nullopt;
    unsetenv("USER");
    unsetenv("STANDIN_LOGON");
    // The expected name comes from the account entry of the effective user.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    const std::string expected = entry->pw_name;

    const int cThreads = 6;
    std::vector<std::u16string> names(cThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < cThreads; ++i)
        threads.emplace_back([&names, i] {
            for (int round = 0; round < 50; ++round) {
                WCHAR name[256] = {};
                DWORD size = 256;
                if (!GetUserNameW(name, &size))
                    return;
                names[size_t(i)] = name;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    if (savedUser)
        setenv("USER", savedUser->c_str(), 1);
    for (int i = 0; i < cThreads; ++i)
        EXPECT_EQ(names[size_t(i)], StandIn::ToUtf16(expected)) << "thread " << i;
}

TEST(SystemInformation, ComputerNamesCountWithoutTerminator)
{
    // The DNS host name is the first label, 26 characters, and the size excludes the terminator.
    // The NetBIOS form is uppercased and cut to 15 characters, "BUILDHOST-WITH-".
    setenv("STANDIN_HOST", "buildhost-with-a-long-name.example.com", 1);
    WCHAR name[64] = {};
    DWORD size = 64;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, name, &size));
    EXPECT_EQ(std::u16string(name), u"buildhost-with-a-long-name");
    EXPECT_EQ(size, 26u);

    size = 64;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameNetBIOS, name, &size));
    EXPECT_EQ(std::u16string(name), u"BUILDHOST-WITH-");

    // A size of 26 leaves no room for the terminator, so the call gives ERROR_MORE_DATA and a size
    // of 27, which includes it.
    size = 26;
    SetLastError(0);
    EXPECT_FALSE(GetComputerNameExW(ComputerNameDnsHostname, name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(size, 27u);

    SetLastError(0);
    // ComputerNameMax is not a valid name format.
    EXPECT_FALSE(GetComputerNameExW(ComputerNameMax, name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    unsetenv("STANDIN_HOST");
}

TEST(SystemInformation, ComputerNameDefaultsToTheMachinesFirstLabel)
{
    utsname system;
    ASSERT_EQ(uname(&system), 0);
    std::string expected = system.nodename;
    // If the node name has no dot, find returns npos and the whole name is kept.
    expected = expected.substr(0, expected.find('.'));
    WCHAR name[300] = {};
    DWORD size = 300;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, name, &size));
    EXPECT_EQ(StandIn::ToUtf8(name), expected);
}

TEST(SystemInformation, AdministratorIsTheSuperuser)
{
    // Administrator means effective uid 0.
    EXPECT_EQ(IsUserAnAdmin() != FALSE, geteuid() == 0);
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to try an ordinary user";
    // The uid change happens in a child process, so this test process keeps its superuser rights;
    // the child's string is the result.
    const std::string answer = RunInChild([] {
        if (setuid(65534) != 0)
            return std::string("setuid failed");
        return std::string(IsUserAnAdmin() ? "admin" : "not admin");
    });
    EXPECT_EQ(answer, "not admin");
}

std::string ExecutablePosixPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink does not terminate the buffer, so the returned length bounds the string.
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

TEST(Modules, ExecutablePathInWindowsForm)
{
    WCHAR path[4096] = {};
    // A null module means the executable. The length excludes the terminator, so it equals the
    // string length; the path is reported through Z:, and mapping it back must give the
    // /proc/self/exe target.
    const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, StandIn::Length(path));
    EXPECT_EQ(std::u16string(path, 3), u"Z:\\");
    std::string posix;
    ASSERT_TRUE(StandIn::ToPosixPath(path, posix));
    EXPECT_EQ(posix, ExecutablePosixPath());

    WCHAR viaHandle[4096] = {};
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleA(nullptr), viaHandle, 4096), length);
    EXPECT_EQ(std::u16string(viaHandle), std::u16string(path));

    char narrow[4096] = {};
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 4096), length);
    EXPECT_EQ(StandIn::ToUtf16(narrow), std::u16string(path));  // an ASCII path
}

TEST(Modules, TruncatedPathIsTerminated)
{
    WCHAR full[4096] = {};
    // The full path must be longer than the 6-character buffer so that truncation really happens.
    ASSERT_GT(GetModuleFileNameW(nullptr, full, 4096), 6u);
    WCHAR path[6];
    SetLastError(0);
    // On truncation the call returns the buffer size and sets ERROR_INSUFFICIENT_BUFFER. The
    // buffer holds the first 5 characters plus a terminator; in the narrow form, 4 gives "Z:\".
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 6), 6u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(path), std::u16string(full, 5));
    char narrow[4];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 4), 4u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(narrow), "Z:\\");
}

TEST(Modules, Kernel32ExportsWhatCallersLookUp)
{
    // Module look-up ignores case and the ".dll" suffix, and kernel32 has a handle distinct from
    // the executable's.
    const HMODULE kernel = GetModuleHandleA("kernel32");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), kernel);
    EXPECT_NE(kernel, GetModuleHandleA(nullptr));

    typedef BOOL(WINAPI * IsWow64Function)(HANDLE, PBOOL);
    // Functions resolved by name must behave like the direct calls above.
    const auto isWow64 = reinterpret_cast<IsWow64Function>(GetProcAddress(kernel, "IsWow64Process"));
    ASSERT_NE(isWow64, nullptr);
    BOOL wow64 = TRUE;
    EXPECT_TRUE(isWow64(GetCurrentProcess(), &wow64));
    EXPECT_EQ(wow64, FALSE);

    typedef void(WINAPI * SystemInfoFunction)(LPSYSTEM_INFO);
    const auto native =
        reinterpret_cast<SystemInfoFunction>(GetProcAddress(kernel, "GetNativeSystemInfo"));
    ASSERT_NE(native, nullptr);
    SYSTEM_INFO info = {};
    native(&info);
    EXPECT_EQ(int(info.dwNumberOfProcessors), ProcessorLinesInCpuInfo());

    SetLastError(0);
    // A name kernel32 does not export gives ERROR_PROC_NOT_FOUND, and a module that is not known
    // gives ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(kernel, "CreateRemoteThreadEx"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("user32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    WCHAR path[MAX_PATH] = {};
    EXPECT_GT(GetModuleFileNameW(kernel, path, MAX_PATH), 0u);
    // kernel32 reports a fixed path on drive C, and an unknown module handle yields 0 with
    // ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(std::u16string(path), u"C:\\Windows\\system32\\kernel32.dll");
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(intptr_t(0x4321)), path, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

}  // namespace
