// The framework's fixed signals: who sends them, the allocator's idler on the
// idle signal, the out-of-memory signal on the thread that ran out, and the
// registrar base.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "AllocatorProbe.h"
#include "GAllocatorIdler.h"
#include "GBasicRegistrarBase.h"
#include "GBasicSignals.h"
#include "GEmptyMessage.h"
#include "GMemoryException.h"
#include "SignalTestSupport.h"

namespace {

TEST(BasicSignals, EachSenderSendsItsOwnID)
{
    // Signal 100 is first made by this send even though nobody listens, so this check holds only
    // while nothing earlier in the process has sent it.
    EXPECT_FALSE(SignalProbe::Exists(100));
    GBasicSignals::DevoteTimeToIdlers();  // nobody listens: nothing happens
    EXPECT_TRUE(SignalProbe::Exists(100));

    CallLog log;
    LoggingReceiver<GEmptyMessage> r("R", log);
    for (int32_t id : {100, 101, 102, 105})
        r.Subscribe(id);
    // The receiver also listens on 102, which no case sends. A stray "R@102" in the log would make
    // the comparison fail.
    const struct {
        void (*send)();
        const char* expected;
    } cases[] = {
        {&GBasicSignals::DevoteTimeToIdlers, "R@100"},
        {&GBasicSignals::DevoteTimeToRepeaters, "R@101"},
        {&GBasicSignals::SendPreferencesChanged, "R@105"},
    };
    for (const auto& c : cases) {
        // The log is emptied before each send, so it holds exactly what that one send delivered.
        log.clear();
        c.send();
        EXPECT_EQ(log, CallLog{c.expected});
    }
}

// The cached blocks of one middle size class, counted along their links.
int CachedBlocks(unsigned sizeClass)
{
    int n = 0;
    // Each cached block's first word holds the address of the next cached block, and a null
    // address ends the list.
    for (void* block = AllocatorProbe::FreeListHead(sizeClass); block; block = *static_cast<void**>(block))
        ++n;
    return n;
}

TEST(AllocatorSignals, TheIdlerReturnsCachedMemoryOnEachIdleSignal)
{
#if GALLOCATOR_PASSTHROUGH
    GTEST_SKIP() << "pass-through build: nothing is cached";
#endif
    GAllocator& allocator = GAllocator::GetInstance();
    // The count below must be exactly the 1,500 blocks freed here, so the free lists are emptied
    // first.
    allocator.ReleaseFreeLists(-1);
    std::vector<void*> blocks;
    // 1,500 is more than one idle signal releases, so two signals are needed: 1,500 − 1,000 = 500
    // left after the first, then 0 after the second.
    for (int i = 0; i < 1500; ++i)
        blocks.push_back(allocator.Alloc(600));
    for (void* block : blocks)
        allocator.Free(block, 600);
    ASSERT_EQ(CachedBlocks(600), 1500);

    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(CachedBlocks(600), 1500) << "no idler installed";

    GAllocatorIdler::SetInstance(new GAllocatorIdler);
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(CachedBlocks(600), 500) << "at most 1,000 blocks per idle signal";
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(CachedBlocks(600), 0);

    // Once the idler is removed, an idle signal releases nothing, so the one block freed next
    // stays cached.
    GAllocatorIdler::SetInstance(nullptr);
    void* again = allocator.Alloc(600);
    allocator.Free(again, 600);
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(CachedBlocks(600), 1) << "the idler is gone";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED_HEAP 1
#else
#define SANITIZED_HEAP 0
#endif

// The first field of /proc/self/statm is the process's total size in pages; multiplied by the page
// size it gives bytes. A missing file or a failed read gives 0.
size_t AddressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

// Lets memory be had again: the address-space limit goes back to what it was.
class MemoryFreeingReceiver : public GReceiver<GEmptyMessage> {
public:
    explicit MemoryFreeingReceiver(const rlimit& unlimited) : mUnlimited(unlimited)
    {
        Subscribe(GBasicSignals::cOutOfMemorySignal);
    }

    int mCalls = 0;
    std::thread::id mThread;
    bool mReserveWasGone = false;

private:
    // Whether the reserve is already gone is recorded before anything else happens. The receiver
    // then raises the limit again and reports memory as free, so the allocator can retry the
    // request that failed.
    void Receive(int32_t, const GEmptyMessage&) override
    {
        ++mCalls;
        mThread = std::this_thread::get_id();
        mReserveWasGone = AllocatorProbe::Reserve() == nullptr;
        setrlimit(RLIMIT_AS, &mUnlimited);
        GAllocator::GetInstance().SetMoreMemoryFree(true);
    }

    rlimit mUnlimited;
};

// A real exhaustion: a worker thread lowers the process's address-space limit
// and asks for more than fits.
TEST(AllocatorSignals, OutOfMemoryIsSignalledOnTheThreadThatRanOut)
{
    if (SANITIZED_HEAP)
        GTEST_SKIP() << "sanitizer allocators do not call the new handler";
    GAllocator& allocator = GAllocator::GetInstance();
    ASSERT_NE(AllocatorProbe::Reserve(), nullptr);
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &original), 0);
    // The receiver is built before the worker starts, so it is subscribed when the out-of-memory
    // signal comes, and it lasts until the end of the test.
    MemoryFreeingReceiver receiver(original);

    const unsigned cHuge = 1u << 30;
    void* block = nullptr;
    bool limited = false;
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        // The small block is taken before the limit is lowered, so only the huge request can run
        // into the limit.
        GAllocator::GetInstance().Free(GAllocator::GetInstance().Alloc(2000), 2000);  // this thread's heap exists
        rlimit tight = original;
        // The limit is the current size plus 256 MiB (256 << 20 = 268,435,456 bytes), so the 1 GiB
        // request cannot fit.
        tight.rlim_cur = AddressSpaceInUse() + (size_t(256) << 20);
        limited = setrlimit(RLIMIT_AS, &tight) == 0;
        // If the request still fails after the retry, the exception is caught and block stays
        // null. The check below then fails instead of the worker thread ending the process.
        try {
            block = allocator.Alloc(cHuge);
        } catch (const GMemoryException&) {
        }
        // The original limit is put back here too, for the case where the receiver never ran.
        setrlimit(RLIMIT_AS, &original);
    }).join();

    ASSERT_TRUE(limited);
    EXPECT_EQ(receiver.mCalls, 1);
    EXPECT_EQ(receiver.mThread, worker);
    EXPECT_TRUE(receiver.mReserveWasGone) << "the reserve goes before the signal";
    EXPECT_NE(block, nullptr) << "the receiver freed memory: the allocation was retried";
    EXPECT_NE(AllocatorProbe::Reserve(), nullptr) << "and the reserve was taken again";
    allocator.Free(block, cHuge);
}

class Registrar : public GBasicRegistrarBase {
public:
    explicit Registrar(bool argument) : GBasicRegistrarBase(argument) {}
    void Register() override {}
    void UnRegister() override {}
    using GBasicRegistrarBase::mFirstFlag;
    using GBasicRegistrarBase::mSecondFlag;
};

TEST(BasicRegistrarBase, FlagsStartAsGivenAndTestInitializeNeedsTheFirst)
{
    // With true both flags start false; with false the second flag starts true.
    Registrar cleared(true), set(false);
    EXPECT_FALSE(cleared.mFirstFlag);
    EXPECT_FALSE(cleared.mSecondFlag);
    EXPECT_TRUE(set.mSecondFlag);

    // TestInitialize sets the second flag only when the first is set, so the first call leaves it
    // false.
    GBasicRegistrarBase::TestInitialize(cleared);
    EXPECT_FALSE(cleared.mSecondFlag) << "first flag not set";
    cleared.mFirstFlag = true;
    GBasicRegistrarBase::TestInitialize(cleared);
    EXPECT_TRUE(cleared.mSecondFlag);

    // The copy constructor and the assignment carry both flags across.
    Registrar copy(cleared);
    EXPECT_TRUE(copy.mFirstFlag);
    EXPECT_TRUE(copy.mSecondFlag);
    Registrar other(true);
    other = set;
    EXPECT_FALSE(other.mFirstFlag);
    EXPECT_TRUE(other.mSecondFlag);
}

}  // namespace
