/*
 * Checks the Win32 thread layer. BeginThread runs a function with its data on a new thread, and
 * GetCurrentThreadId gives the system's thread id. Runtime errno values choose the start-failure
 * ids, and an exception escaping the function goes to the installed GErrorReporter instead of
 * ending the process. Runs is the meeting point between threads: each started thread adds an id
 * under a mutex and wakes waiters, while WaitFor blocks up to 30 seconds for a count. The
 * address-space test runs in a child process, so its limit ends with that child. GThreadBase is
 * checked through a subclass whose Run adds to a Runs.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "GErrorReporter.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GThreadBase.h"
#include "PWin32ThreadImp.h"
#include "TestChild.h"

class PWin32ThreadImpTestAccess {
public:
    static int32_t StartErrorID(int error) { return PWin32ThreadImp::StartErrorID(error); }
};

namespace {

// Runs handed over from started threads.
class Runs {
public:
    void Add(uint32_t threadId)
    {
        // The id is pushed and waiters are notified while the lock is held, so a waiter's check of
        // the size sees the new entry.
        std::lock_guard<std::mutex> lock(mMutex);
        mThreadIds.push_back(threadId);
        mChanged.notify_all();
    }
    // The thread ids of the first n runs; fewer only when they never came.
    std::vector<uint32_t> WaitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // The predicate covers adds that happened before the wait began and also spurious wakeups.
        // On timeout the wait returns with fewer entries, so callers check the size.
        mChanged.wait_for(lock, std::chrono::seconds(30), [&] { return mThreadIds.size() >= n; });
        // A copy of every id so far is returned, which may be more than n.
        return mThreadIds;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<uint32_t> mThreadIds;
};

void AddRun(void* runs)
{
    static_cast<Runs*>(runs)->Add(PWin32ThreadImp::GetCurrentThreadId());
}

// 0 means the thread started; otherwise the result is the id of the exception that was caught.
int32_t StartErrorOf(void (*function)(void*), void* data)
{
    try {
        PWin32ThreadImp::BeginThread(function, data);
    } catch (const GSimpleException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

TEST(PWin32ThreadImp, BeginThreadCallsTheFunctionWithTheDataOnAThreadOfItsOwn)
{
    Runs runs;
    PWin32ThreadImp::BeginThread(AddRun, &runs);
    PWin32ThreadImp::BeginThread(AddRun, &runs);
    const std::vector<uint32_t> ids = runs.WaitFor(2);
    ASSERT_EQ(ids.size(), 2u);
    const uint32_t self = PWin32ThreadImp::GetCurrentThreadId();
    EXPECT_NE(ids[0], self);
    EXPECT_NE(ids[1], self);
    EXPECT_NE(ids[0], ids[1]);
}

TEST(PWin32ThreadImp, GetCurrentThreadIdIsTheSystemsIdOfTheCallingThread)
{
    const uint32_t here = PWin32ThreadImp::GetCurrentThreadId();
    EXPECT_EQ(here, uint32_t(getpid())) << "the main thread's id is the process id";
    uint32_t there = 0;
    std::thread other([&] { there = PWin32ThreadImp::GetCurrentThreadId(); });
    other.join();
    EXPECT_NE(there, 0u);
    EXPECT_NE(there, here);
}

TEST(PWin32ThreadImp, ANullFunctionGivesTheInvalidArgumentError)
{
    // A null function raises the same id that EINVAL maps to.
    EXPECT_EQ(StartErrorOf(nullptr, nullptr), 40254);
}

TEST(PWin32ThreadImp, TheRuntimesErrorNumbersChooseTheErrorIds)
{
    EXPECT_EQ(PWin32ThreadImpTestAccess::StartErrorID(EAGAIN), 40253);
    EXPECT_EQ(PWin32ThreadImpTestAccess::StartErrorID(EINVAL), 40254);
    EXPECT_EQ(PWin32ThreadImpTestAccess::StartErrorID(EACCES), 40255);
    EXPECT_EQ(PWin32ThreadImpTestAccess::StartErrorID(ENOMEM), 40256);
    // 0 shares the id that ENOMEM gets.
    EXPECT_EQ(PWin32ThreadImpTestAccess::StartErrorID(0), 40256);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define THREADS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define THREADS_SANITIZED 1
#endif
#endif

TEST(PWin32ThreadImp, NoRoomForAThreadGivesTheResourcesError)
{
#ifdef THREADS_SANITIZED
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
    // "no limit" is returned when the limit cannot be set, so the comparison below fails rather
    // than passing by chance.
    const std::string result = RunInChild([] {
        // Room for a little heap but not for a default thread stack.
        if (!LimitAddressSpaceBelowAThreadStack(256 * 1024))
            return std::string("no limit");
        Runs runs;
        return std::to_string(StartErrorOf(AddRun, &runs));
    });
    // This is the id that EAGAIN maps to.
    EXPECT_EQ(result, "40253");
#endif
}

// Collects reported texts and lets a test wait for them.
class RecordingReporter : public GErrorReporter {
public:
    explicit RecordingReporter(std::shared_ptr<Runs> reports) : mReports(std::move(reports)) {}
    void Report(const GString& text) const override
    {
        // Report is const and runs on the started thread, so the texts live behind a shared_ptr.
        // The text is stored before Add signals, so a waiter finds it already in place.
        mTexts->push_back(text);
        // 0 is not a thread id here; the Add only counts the report.
        mReports->Add(0);
    }
    std::shared_ptr<std::vector<GString>> mTexts = std::make_shared<std::vector<GString>>();

private:
    std::shared_ptr<Runs> mReports;
};

void ThrowFramework(void*)
{
    throw GSimpleException(40254);
}

void ThrowForeign(void*)
{
    throw std::runtime_error("escapes");
}

TEST(PWin32ThreadImpTest, AnExceptionThatEscapesTheFunctionGoesToTheErrorReporter)
{
    auto reports = std::make_shared<Runs>();
    auto* reporter = new RecordingReporter(reports);
    // The test keeps its own reference to the texts, since the reporter is handed over to
    // SetInstance.
    auto texts = reporter->mTexts;
    GErrorReporter::SetInstance(reporter);
    PWin32ThreadImp::BeginThread(ThrowFramework, nullptr);
    // Waiting for the first report before starting the second thread fixes the order of the texts.
    ASSERT_EQ(reports->WaitFor(1).size(), 1u);
    PWin32ThreadImp::BeginThread(ThrowForeign, nullptr);
    ASSERT_EQ(reports->WaitFor(2).size(), 2u);
    GErrorReporter::SetInstance(nullptr);

    // The framework exception is reported with its own description, the
    // foreign one with a fixed text; and this process is still here.
    ASSERT_EQ(texts->size(), 2u);
    EXPECT_EQ((*texts)[0], GSimpleException(40254).GetFullDescription());
    EXPECT_EQ((*texts)[1], GString("An exception escaped a thread's function."));
}

// A thread object that counts the runs of its body.
class CountingThread : public GThreadBase<PWin32ThreadImp> {
public:
    void Run() override { mRuns.Add(PWin32ThreadImp::GetCurrentThreadId()); }
    // Each call starts a new run of Run on a thread of its own.
    void StartAgain() { Start(); }
    Runs mRuns;
};

TEST(GThreadBase, StartRunsTheBodyOnANewThreadEachTime)
{
    CountingThread thread;
    thread.StartAgain();
    thread.StartAgain();
    // Two different ids, neither of them the caller's, show that each Start made its own thread.
    const std::vector<uint32_t> ids = thread.mRuns.WaitFor(2);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], PWin32ThreadImp::GetCurrentThreadId());
}

}  // namespace
