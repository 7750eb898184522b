// Memory figures of processes against what /proc/<pid>/status says of them.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ProcessTestSupport.h"

using namespace ProcessTests;

namespace {

// The "Vm..." figures of /proc/<pid>/status in bytes.
std::map<std::string, unsigned long long> Status(pid_t id)
{
    // Keeps only lines whose first word starts with "Vm" and whose second word is a number, drops
    // the trailing colon and turns kB into bytes: "VmRSS:  1234 kB" gives fields["VmRSS"] =
    // 1263616. Lines such as "Name: x" fail the number read and are skipped.
    std::map<std::string, unsigned long long> fields;
    std::ifstream in("/proc/" + std::to_string(id) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        unsigned long long kilobytes = 0;
        if (words >> name >> kilobytes && name.compare(0, 2, "Vm") == 0)
            fields[name.substr(0, name.size() - 1)] = kilobytes * 1024;
    }
    return fields;
}

bool Counters(HANDLE process, PROCESS_MEMORY_COUNTERS& counters)
{
    // The struct is filled with 0xAB first, so a field the call leaves unwritten cannot pass a
    // check for 0.
    std::memset(&counters, 0xAB, sizeof counters);
    return GetProcessMemoryInfo(process, &counters, sizeof counters) != FALSE;
}

const unsigned long long kMiB = 1024 * 1024;

TEST(ProcessMemory, FiguresOfThisProcessAreThoseOfProcSelfStatus)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, getpid());
    ASSERT_NE(process, nullptr);
    PROCESS_MEMORY_COUNTERS counters;
    auto before = Status(getpid());
    ASSERT_TRUE(Counters(process, counters));
    auto after = Status(getpid());
    EXPECT_EQ(counters.cb, sizeof counters);
    // RSS is read both before and after the call because it can change between reads; the counter
    // must lie within 1 MiB of that range.
    EXPECT_GE(counters.WorkingSetSize, std::min(before["VmRSS"], after["VmRSS"]) - kMiB);
    EXPECT_LE(counters.WorkingSetSize, std::max(before["VmRSS"], after["VmRSS"]) + kMiB);
    EXPECT_GE(counters.PeakWorkingSetSize, counters.WorkingSetSize);
    EXPECT_LE(counters.PeakWorkingSetSize, after["VmHWM"]);
    // Private bytes are counted as data plus stack, which is the figure PagefileUsage is compared
    // with.
    const unsigned long long privateBytes = after["VmData"] + after["VmStk"];
    EXPECT_NEAR(double(counters.PagefileUsage), double(privateBytes), double(kMiB));
    EXPECT_EQ(counters.PeakPagefileUsage, counters.PagefileUsage);
    EXPECT_GT(counters.PageFaultCount, 0u);
    EXPECT_EQ(counters.QuotaPagedPoolUsage, 0u);
    EXPECT_EQ(counters.QuotaNonPagedPoolUsage, 0u);

    // 64 MiB mapped privately count at once as committed memory, and in the
    // working set once touched.
    const size_t size = 64 * kMiB;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    PROCESS_MEMORY_COUNTERS mapped;
    // The pseudo-handle of the current process is accepted, as well as the opened handle.
    ASSERT_TRUE(Counters(GetCurrentProcess(), mapped));
    std::memset(block, 1, size);
    PROCESS_MEMORY_COUNTERS touched;
    ASSERT_TRUE(Counters(process, touched));
    munmap(block, size);
    // Mapping alone must raise PagefileUsage, and touching every page must raise WorkingSetSize,
    // each allowing 4 MiB of slack.
    EXPECT_GE(mapped.PagefileUsage, counters.PagefileUsage + size - 4 * kMiB);
    EXPECT_GE(touched.WorkingSetSize, mapped.WorkingSetSize + size - 4 * kMiB);
    EXPECT_GT(touched.PageFaultCount, mapped.PageFaultCount);
    CloseHandle(process);
}

TEST(ProcessMemory, FiguresOfAnotherProcessUntilItEnds)
{
    HelperProcess helper(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started());
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, helper.Pid());
    ASSERT_NE(process, nullptr);
    PROCESS_MEMORY_COUNTERS counters;
    ASSERT_TRUE(Counters(process, counters));
    auto status = Status(helper.Pid());
    // The sleeper is idle, so exact equality with its status is expected.
    EXPECT_EQ(counters.WorkingSetSize, status["VmRSS"]);
    EXPECT_EQ(counters.PagefileUsage, status["VmData"] + status["VmStk"]);
    EXPECT_GT(counters.WorkingSetSize, 0u);

    // Ended, then reaped: the handle stays usable and the figures are 0.
    ASSERT_TRUE(helper.EndWithoutReaping());
    // The ended helper is a zombie; the call still succeeds and reports 0 bytes, and it does so
    // again after Reap.
    ASSERT_TRUE(Counters(process, counters));
    EXPECT_EQ(counters.WorkingSetSize, 0u);
    EXPECT_EQ(counters.PagefileUsage, 0u);
    EXPECT_EQ(helper.Reap(), 0);
    ASSERT_TRUE(Counters(process, counters));
    EXPECT_EQ(counters.WorkingSetSize, 0u);
    EXPECT_EQ(counters.cb, sizeof counters);
    CloseHandle(process);
}

TEST(ProcessMemory, FailsTheWindowsWay)
{
    HelperProcess helper(WINAPI_PROCESS_SLEEPER);
    ASSERT_TRUE(helper.Started());
    PROCESS_MEMORY_COUNTERS counters;
    const struct {
        DWORD access;
        DWORD error;
    } rights[] = {
        {PROCESS_QUERY_INFORMATION, ERROR_ACCESS_DENIED},
        {PROCESS_VM_READ, ERROR_ACCESS_DENIED},
        {PROCESS_TERMINATE, ERROR_ACCESS_DENIED},
        {PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, 0},
    };
    // Reading the figures needs a query right (the limited one is enough) together with
    // PROCESS_VM_READ; either alone, or terminate alone, fails with ERROR_ACCESS_DENIED. An
    // expected error of 0 marks the row that succeeds.
    for (const auto& r : rights) {
        const HANDLE process = OpenProcess(r.access, FALSE, helper.Pid());
        ASSERT_NE(process, nullptr);
        // The last error is cleared so that the row that succeeds can check it stays 0.
        SetLastError(0);
        EXPECT_EQ(Counters(process, counters), r.error == 0) << r.access;
        EXPECT_EQ(GetLastError(), r.error) << r.access;
        CloseHandle(process);
    }
    SetLastError(0);
    // A size one byte short of the struct gives ERROR_INSUFFICIENT_BUFFER.
    EXPECT_FALSE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters - 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    int notAHandle = 0;
    // The address of a local int is not a handle, so the call fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(GetProcessMemoryInfo(&notAHandle, &counters, sizeof counters));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
