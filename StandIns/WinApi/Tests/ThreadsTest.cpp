#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "TestChild.h"

namespace {

// What a started thread saw, handed back under a lock.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    int runs = 0;
    DWORD threadId = 0;
    void* argument = nullptr;

    void Record(void* arg)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++runs;
        threadId = GetCurrentThreadId();
        argument = arg;
        changed.notify_all();
    }
    bool WaitForRuns(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A generous bound that only a thread that never ran reaches.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return runs >= n; });
    }
};

Seen* gSeen = nullptr;

void RecordRun(void* argument)
{
    gSeen->Record(argument);
}

TEST(StandInThreads, BeginThreadRunsTheFunctionWithItsArgumentOnAnotherThread)
{
    Seen seen;
    gSeen = &seen;
    int marker = 0;
    const uintptr_t started = _beginthread(RecordRun, 0, &marker);
    ASSERT_NE(started, uintptr_t(-1));
    ASSERT_TRUE(seen.WaitForRuns(1));
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.argument, &marker);
    EXPECT_NE(seen.threadId, 0u);
    EXPECT_NE(seen.threadId, GetCurrentThreadId());
}

TEST(StandInThreads, ManyDetachedThreadsNeedNoWaiting)
{
    // Threads nobody joins must give their resources back, or the process's
    // thread limit would be reached long before this count.
    Seen seen;
    gSeen = &seen;
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(_beginthread(RecordRun, 0, nullptr), uintptr_t(-1)) << "thread " << i;
        ASSERT_TRUE(seen.WaitForRuns(i + 1));
    }
}

TEST(StandInThreads, AStackSizeBelowTheSystemMinimumIsRoundedUp)
{
    Seen seen;
    gSeen = &seen;
    ASSERT_NE(_beginthread(RecordRun, 1, nullptr), uintptr_t(-1));
    EXPECT_TRUE(seen.WaitForRuns(1));
}

TEST(StandInThreads, ANullFunctionIsRefusedWithEINVAL)
{
    errno = 0;
    EXPECT_EQ(_beginthread(nullptr, 0, nullptr), uintptr_t(-1));
    EXPECT_EQ(errno, EINVAL);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define STANDIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define STANDIN_SANITIZED 1
#endif
#endif

TEST(StandInThreads, NoRoomForAStackIsRefusedWithEAGAIN)
{
#ifdef STANDIN_SANITIZED
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
    // The process's mapped size in bytes.
    auto mappedBytes = [] {
        std::ifstream statm("/proc/self/statm");
        size_t pages = 0;
        statm >> pages;
        return pages * size_t(sysconf(_SC_PAGESIZE));
    };
    const std::string result = RunInChild([&] {
        // Room for a little heap but not for a thread's stack.
        const rlim_t limit = rlim_t(mappedBytes() + 512 * 1024);
        rlimit space{limit, limit};
        if (setrlimit(RLIMIT_AS, &space) != 0)
            return std::string("no limit");
        errno = 0;
        const uintptr_t started = _beginthread(RecordRun, 256 * 1024 * 1024, nullptr);
        const int error = errno;
        return std::string(started == uintptr_t(-1) ? "refused" : "started") + " " + std::to_string(error);
    });
    EXPECT_EQ(result, "refused " + std::to_string(EAGAIN));
#endif
}

TEST(StandInThreads, ThreadIdIsTheKernelsAlsoInAForkedChild)
{
    const DWORD parent = GetCurrentThreadId();
    EXPECT_EQ(parent, DWORD(syscall(SYS_gettid)));
    EXPECT_EQ(GetCurrentThreadId(), parent);  // asked again: the same
    // The child runs on a thread of its own: its id is not the parent's.
    const std::string result = RunInChild([] {
        const DWORD child = GetCurrentThreadId();
        return std::to_string(child) + " " + std::to_string(long(syscall(SYS_gettid)));
    });
    const size_t blank = result.find(' ');
    ASSERT_NE(blank, std::string::npos) << result;
    EXPECT_EQ(result.substr(0, blank), result.substr(blank + 1));
    EXPECT_NE(result.substr(0, blank), std::to_string(parent));
}

}  // namespace
