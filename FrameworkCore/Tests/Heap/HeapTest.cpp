// Tests that watch the heap under the allocator: this executable replaces the
// global operator new and delete with ones that count requests and can be made
// to fail for large sizes, calling the installed new handler as the standard
// operator new does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <new>
#include <thread>

#include "../AllocatorProbe.h"
#include "ReplacedGlobalNew.h"
#include "../StringPoolTestSupport.h"
#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GExceptionLocation.h"
#include "GSimpleException.h"
#include "GEmptyMessage.h"
#include "GMemoryException.h"
#include "GReceiver.h"
#include "GSignal.h"

namespace {

std::atomic<size_t> gFailAtOrAbove{0};  // 0: nothing fails
std::atomic<size_t> gLastRequest{0};
std::atomic<int> gRequests{0};
std::atomic<void*> gLastDeleted{nullptr};
std::atomic<int> gRefused{0};  // requests refused since the start

}  // namespace

void* TestHeapAllocate(size_t size)
{
    gLastRequest = size;
    ++gRequests;
    for (;;) {
        const size_t limit = gFailAtOrAbove;
        if (limit == 0 || size < limit)
            if (void* p = std::malloc(size ? size : 1))
                return p;
        ++gRefused;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void TestHeapRelease(void* p) noexcept
{
    if (p)
        gLastDeleted = p;
    std::free(p);
}

namespace {

const unsigned cHuge = 1u << 28;  // fails once failing is armed
const unsigned cLargeText = 200000;

// Arms the failure of large requests for a scope.
struct FailLargeRequests {
    explicit FailLargeRequests(size_t atOrAbove = cHuge) { gFailAtOrAbove = atOrAbove; }
    ~FailLargeRequests() { gFailAtOrAbove = 0; }
};

// A receiver of the out-of-memory signal whose reaction a test chooses.
class OutOfMemoryReceiver : public GReceiver<GEmptyMessage> {
public:
    enum Reaction { cNothing, cFreeMemory, cAllocateAgain };

    explicit OutOfMemoryReceiver(Reaction reaction) : mReaction(reaction) { Subscribe(102); }

    int mCalls = 0;
    bool mReentryFailedAtOnce = false;
    bool mReserveWasGone = false;

private:
    void Receive(int32_t, const GEmptyMessage&) override
    {
        ++mCalls;
        mReserveWasGone = AllocatorProbe::Reserve() == nullptr;
        if (mReaction == cFreeMemory) {
            gFailAtOrAbove = 0;  // as if a cache was dropped
            GAllocator::GetInstance().SetMoreMemoryFree(true);
        } else if (mReaction == cAllocateAgain) {
            const int callsBefore = mCalls;
            try {
                GAllocator::GetInstance().Alloc(cHuge);
            } catch (const GMemoryException&) {
                // The nested run of the handler must throw before it sends
                // the signal again.
                mReentryFailedAtOnce = mCalls == callsBefore;
            }
        }
    }

    Reaction mReaction;
};

TEST(NewHandler, FirstExhaustionGivesUpTheReserveAndThrowsAStdBadAlloc)
{
    GAllocator& allocator = GAllocator::GetInstance();
    ASSERT_NE(AllocatorProbe::Reserve(), nullptr);
    ASSERT_EQ(std::get_new_handler(), AllocatorProbe::Handler());
    ASSERT_EQ(AllocatorProbe::OldNewHandler(), nullptr);

    bool caught = false;
    {
        FailLargeRequests failing;
        try {
            allocator.Alloc(cHuge);
        } catch (const std::bad_alloc& e) {
            caught = true;
            const auto* memory = dynamic_cast<const GMemoryException*>(&e);
            ASSERT_NE(memory, nullptr);
            EXPECT_EQ(memory->GetExceptionID(), 2451);
            EXPECT_STREQ(e.what(), "bad allocation");
            const GException& asFramework = *memory;
            EXPECT_EQ(asFramework.GetExceptionID(), 2451);
        }
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(AllocatorProbe::Reserve(), nullptr) << "the reserve stays given up";

    // A later exhaustion, still with nothing to give, fails the same way.
    FailLargeRequests failing;
    EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException);
    EXPECT_EQ(AllocatorProbe::Reserve(), nullptr);

    // The allocator's lock was released on the way out.
    void* p = allocator.Alloc(300);
    allocator.Free(p, 300);
}

TEST(NewHandler, AReceiverThatFreesMemoryLetsTheAllocationSucceedAndTheReserveReturn)
{
    GAllocator& allocator = GAllocator::GetInstance();
    OutOfMemoryReceiver receiver(OutOfMemoryReceiver::cFreeMemory);
    void* block = nullptr;
    {
        FailLargeRequests failing;
        block = allocator.Alloc(cHuge);
    }
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(receiver.mCalls, 1);
    EXPECT_TRUE(receiver.mReserveWasGone) << "the reserve goes before the signal";
    EXPECT_NE(AllocatorProbe::Reserve(), nullptr) << "success takes a new reserve";
    allocator.Free(block, cHuge);
}

TEST(NewHandler, ReentryFromWithinTheHandlerFailsAtOnce)
{
    GAllocator& allocator = GAllocator::GetInstance();
    OutOfMemoryReceiver receiver(OutOfMemoryReceiver::cAllocateAgain);
    FailLargeRequests failing;
    EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException);
    EXPECT_EQ(receiver.mCalls, 1);
    EXPECT_TRUE(receiver.mReentryFailedAtOnce);

    // The entry counter is restored: the next exhaustion runs the handler
    // (and the receiver) again.
    EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException);
    EXPECT_EQ(receiver.mCalls, 2);
}

std::atomic<int> gPreviousHandlerCalls{0};

void PreviousHandlerThatFrees()
{
    ++gPreviousHandlerCalls;
    gFailAtOrAbove = 0;
}

void PreviousHandlerThatFails()
{
    ++gPreviousHandlerCalls;
    throw std::bad_alloc();
}

TEST(NewHandler, APreviousHandlerThatReturnsCountsAsSuccess)
{
    GAllocator& allocator = GAllocator::GetInstance();
    AllocatorProbe::OldNewHandler() = &PreviousHandlerThatFrees;
    void* block;
    {
        FailLargeRequests failing;
        block = allocator.Alloc(cHuge);
    }
    EXPECT_EQ(gPreviousHandlerCalls.load(), 1);
    EXPECT_NE(AllocatorProbe::Reserve(), nullptr);
    allocator.Free(block, cHuge);
    AllocatorProbe::OldNewHandler() = nullptr;
}

TEST(NewHandler, APreviousHandlerThatThrowsBadAllocCountsAsFailure)
{
    GAllocator& allocator = GAllocator::GetInstance();
    AllocatorProbe::OldNewHandler() = &PreviousHandlerThatFails;
    FailLargeRequests failing;
    EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException);
    EXPECT_EQ(gPreviousHandlerCalls.load(), 1);
    AllocatorProbe::OldNewHandler() = nullptr;
}

TEST(NewHandler, PlainNewExpressionsFailWithTheFrameworkException)
{
    GAllocator::GetInstance();
    FailLargeRequests failing;
    // Kept in a volatile, or the compiler may leave out an allocation whose
    // block nobody uses.
    char* volatile block = nullptr;
    EXPECT_THROW(block = new char[cHuge], GMemoryException);
    delete[] block;
}

struct ThreadHandlerCalled {};

void ThreadHandlerThatThrows()
{
    throw ThreadHandlerCalled();
}

TEST(NewHandler, AThreadsOwnHandlerTakesOverOnThatThreadAlone)
{
    GAllocator& allocator = GAllocator::GetInstance();
    OutOfMemoryReceiver receiver(OutOfMemoryReceiver::cNothing);
    EXPECT_EQ(GAllocator::SetThreadNewHandler(&ThreadHandlerThatThrows), nullptr);
    FailLargeRequests failing;
    EXPECT_THROW(allocator.Alloc(cHuge), ThreadHandlerCalled);
    EXPECT_EQ(receiver.mCalls, 0) << "the allocator's own handling did not run";
    EXPECT_NE(AllocatorProbe::Reserve(), nullptr) << "the reserve was not given up";
    EXPECT_EQ(std::get_new_handler(), AllocatorProbe::Handler()) << "the process-wide handler stays";

    // Another thread meanwhile fails the allocator's way.
    bool otherFailedAsUsual = false;
    std::thread other([&] {
        try {
            allocator.Alloc(cHuge);
        } catch (const GMemoryException&) {
            otherFailedAsUsual = true;
        } catch (...) {
        }
    });
    other.join();
    EXPECT_TRUE(otherFailedAsUsual);
    EXPECT_EQ(receiver.mCalls, 1);

    EXPECT_EQ(GAllocator::SetThreadNewHandler(nullptr), &ThreadHandlerThatThrows);
    EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException);
}

// A receiver of signal 102 that, on its first call, waits (a while at most)
// for another thread's exhaustion to end.
class WaitingReceiver : public GReceiver<GEmptyMessage> {
public:
    WaitingReceiver() { Subscribe(102); }
    std::atomic<int> mCalls{0};
    std::atomic<bool> mOtherEnded{false};

private:
    void Receive(int32_t, const GEmptyMessage&) override
    {
        if (++mCalls != 1)
            return;
        for (int i = 0; i < 300 && !mOtherEnded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Re-entry is counted per thread: a thread whose allocation fails while
// another thread's handler runs is no re-entry, and gets the handler's whole
// run (the signal included) after it rather than an exception at once. The
// reserve is given up once, whichever thread gets to it.
TEST(NewHandler, ThreadsThatExhaustAtOnceEachRunTheWholeHandler)
{
    GAllocator& allocator = GAllocator::GetInstance();
    WaitingReceiver receiver;
    FailLargeRequests failing;
    bool otherFailed = false;
    std::thread first([&] { EXPECT_THROW(allocator.Alloc(cHuge), GMemoryException); });
    while (receiver.mCalls == 0)
        std::this_thread::yield();
    std::thread other([&] {
        char* volatile block = nullptr;
        try {
            block = new char[cHuge];
        } catch (const GMemoryException&) {
            otherFailed = true;
        }
        delete[] block;
        receiver.mOtherEnded = true;
    });
    other.join();
    first.join();
    EXPECT_TRUE(otherFailed);
    EXPECT_EQ(receiver.mCalls.load(), 2) << "the second thread's failure sent the signal too";
    EXPECT_EQ(AllocatorProbe::Reserve(), nullptr);
}

// A receiver of signal 102 that, on its first call, waits until another
// thread's request has been refused too, and then allocates a block of the
// allocator's middle sizes.
class AllocatingReceiver : public GReceiver<GEmptyMessage> {
public:
    AllocatingReceiver() { Subscribe(102); }
    std::atomic<int> mCalls{0};

private:
    void Receive(int32_t, const GEmptyMessage&) override
    {
        if (++mCalls != 1)
            return;
        while (gRefused < 2)
            std::this_thread::yield();
        GAllocator& allocator = GAllocator::GetInstance();
        allocator.Free(allocator.Alloc(300), 300);
    }
};

// The signals' locks and the allocator's lock are taken in one order only:
// while one thread delivers signal 102 (holding the signal's lock) and its
// receiver allocates, another thread whose heap request fails inside the
// allocator reaches the same signal. Were the heap asked under the
// allocator's lock, each thread would wait for the other's lock for ever.
TEST(NewHandler, AReceiverThatAllocatesWhileAnotherThreadExhaustsInTheAllocatorGoesOn)
{
    GAllocator::GetInstance();
    // In a child process, so that a deadlock ends with the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AllocatingReceiver receiver;
        FailLargeRequests failing;
        gRefused = 0;
        std::thread first([] {
            char* volatile block = nullptr;
            try {
                block = new char[cHuge];
            } catch (const GMemoryException&) {
            }
            delete[] block;
        });
        while (receiver.mCalls == 0)
            std::this_thread::yield();
        std::thread second([] {
            try {
                GAllocator::GetInstance().Alloc(cHuge);
            } catch (const GMemoryException&) {
            }
        });
        first.join();
        second.join();
        _exit(receiver.mCalls == 2 ? 0 : 3);
    }
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 2000 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the two threads waited for each other's lock";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "each thread's failure sent the signal";
}

#if !GALLOCATOR_PASSTHROUGH

TEST(AllocatorHeap, MiddleSizesAskTheHeapForTheirSizeClass)
{
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    void* block = allocator.Alloc(129);
    EXPECT_EQ(gLastRequest.load(), 132u);
    allocator.Free(block, 129);
    const int requests = gRequests;
    EXPECT_EQ(allocator.Alloc(130), block);
    EXPECT_EQ(gRequests.load(), requests) << "served from the cache";
    allocator.Free(block, 130);
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 132u);
    EXPECT_EQ(gLastDeleted.load(), block);
}

TEST(AllocatorHeap, LargeBlocksGoToTheHeapExactlyAndBackAtOnce)
{
    GAllocator& allocator = GAllocator::GetInstance();
    void* block = allocator.Alloc(1025);
    EXPECT_EQ(gLastRequest.load(), 1025u);
    allocator.Free(block, 1025);
    EXPECT_EQ(gLastDeleted.load(), block);

    void* list = allocator.Alloc(1024);
    EXPECT_EQ(gLastRequest.load(), 1024u);
    gLastDeleted = nullptr;
    allocator.Free(list, 1024);
    EXPECT_NE(gLastDeleted.load(), list) << "1,024 bytes stay cached";
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 1024u);
}

TEST(AllocatorHeap, SmallBlocksNeedOneChunkAreaPerCellSize)
{
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    const int before = gRequests;
    void* first = allocator.Alloc(24);
    EXPECT_EQ(gRequests.load() - before, 2) << "a chunk object and its 32 KB area";
    EXPECT_EQ(gLastRequest.load(), 32768u);
    void* second = allocator.Alloc(24);
    EXPECT_EQ(gRequests.load() - before, 2);
    EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 24);
    allocator.Free(first, 24);
    allocator.Free(second, 24);
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 32768u);
}

#endif

// Exceptions raised while memory runs out, with the framework's messages in
// the string pool.
class ExceptionsUnderExhaustion : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        GException::Initialize();
        GErrorReporter::SetInstance(new RecordingReporter(&mReported));
    }
    void TearDown() override
    {
        GErrorReporter::SetInstance(nullptr);
        StringPoolTest::TearDown();
    }

    class RecordingReporter : public GErrorReporter {
    public:
        explicit RecordingReporter(std::vector<std::string>* texts) : mTexts(texts) {}
        void Report(const GString& text) const override { mTexts->push_back(Utf8(text)); }

    private:
        std::vector<std::string>* mTexts;
    };

    std::vector<std::string> mReported;
};

TEST_F(ExceptionsUnderExhaustion, TheReporterReceivesOutOfMemoryWithoutTheLocation)
{
    const GDefaultExceptionHandler handler;
    const GString text("C:\\Data\\big.tif");
    GExceptionLocation location(text);
    try {
        FailLargeRequests failing;
        GAllocator::GetInstance().Alloc(cHuge);
        ADD_FAILURE() << "the allocation succeeded";
    } catch (...) {
        handler.Handle();
    }
    try {
        throw GSimpleException(40010);
    } catch (...) {
        handler.Handle();
    }
    EXPECT_EQ(mReported, (std::vector<std::string>{
                             "Out of memory",
                             "C:\\Data\\big.tif: File or directory not found or incomplete path name"}));
}

TEST_F(ExceptionsUnderExhaustion, ACaptureThatRunsOutOfMemoryLeavesTheLocationEmpty)
{
    OutOfMemoryReceiver receiver(OutOfMemoryReceiver::cNothing);
    // Copying this text into the location needs a block from the heap.
    const GString text(std::string(cLargeText, 'x').c_str());
    GExceptionLocation location(text);
    std::unique_ptr<GSimpleException> e;
    {
        FailLargeRequests failing(cLargeText);
        e.reset(new GSimpleException(40010));
    }
    EXPECT_TRUE(e->GetLngFullDescription() == e->GetLngDescription());
    EXPECT_EQ(Utf8(e->GetFullDescription()), "File or directory not found or incomplete path name");
    EXPECT_EQ(receiver.mCalls, 0) << "the allocator's own out-of-memory handling did not run";
    EXPECT_NE(AllocatorProbe::Reserve(), nullptr);
    EXPECT_EQ(std::get_new_handler(), AllocatorProbe::Handler());

    // With memory back the same context gives the location.
    const GSimpleException later(40010);
    EXPECT_EQ(Utf8(later.GetFullDescription()).substr(0, 5), "xxxxx");
}

}  // namespace
