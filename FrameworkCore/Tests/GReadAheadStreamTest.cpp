#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "GBuffer.h"
#include "GDecryptInStream.h"
#include "GMemoryInStream.h"
#include "GReadAheadStream.h"
#include "GSimpleException.h"
#include "GTable.h"
#include "StreamTestSupport.h"
#include "TestChild.h"

namespace {

using namespace StreamTest;

const int32_t cMiB = 1048576;

// Polls until the condition holds; false only when it never does (a bound no
// working reader comes near, so the result does not depend on speed).
bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 30000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

std::atomic<int> gViolations{0};

// A source whose use by the reader thread the test can watch and steer: it
// counts its reads, can fail or block at a chosen read, and records a read
// made after it was declared closed or a deletion during a read.
class ProbeSource : public GInStream {
public:
    enum Failure { cNone, cFrameworkError, cOtherError };

    explicit ProbeSource(std::string data, std::atomic<int>* deletions = nullptr)
        : mData(std::move(data)), mDeletions(deletions)
    {
    }
    ~ProbeSource() override
    {
        if (inRead)
            ++gViolations;
        if (mDeletions)
            ++*mDeletions;
    }
    GInStream* CreateClone() const override
    {
        ProbeSource* clone = new ProbeSource(mData);
        clone->mPos = mPos;
        return clone;
    }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        inRead = true;
        if (closed)
            ++gViolations;
        const int call = ++reads;
        if (call == blockAtRead)
            WaitForGate();
        if (call == failAtRead) {
            inRead = false;
            if (failure == cFrameworkError)
                throw GSimpleException(2452);
            throw std::runtime_error("source failure");
        }
        const int64_t n = std::min<int64_t>(max, int64_t(mData.size()) - int64_t(mPos));
        int32_t result = -1;
        if (n <= 0) {
            out.Clear();
        } else {
            out.Set(reinterpret_cast<const unsigned char*>(mData.data()) + mPos, int32_t(n));
            mPos += size_t(n);
            delivered += n;
            result = int32_t(n);
        }
        inRead = false;
        return result;
    }
    int64_t Skip(int64_t n) override
    {
        if (n <= 0)
            return 0;
        const int64_t k = std::min<int64_t>(n, int64_t(mData.size()) - int64_t(mPos));
        mPos += size_t(k);
        skippedHere += k;
        return k;
    }
    void Reset() override
    {
        ++resets;
        mPos = 0;
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(mGateMutex);
        mGateOpen = true;
        mGateChanged.notify_all();
    }

    std::atomic<int> reads{0};
    std::atomic<int64_t> delivered{0};
    std::atomic<int64_t> skippedHere{0};
    std::atomic<int> resets{0};
    std::atomic<bool> inRead{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> blocked{false};
    int blockAtRead = 0;
    int failAtRead = 0;
    Failure failure = cNone;

private:
    void WaitForGate()
    {
        blocked = true;
        std::unique_lock<std::mutex> lock(mGateMutex);
        mGateChanged.wait(lock, [&] { return mGateOpen; });
    }

    std::string mData;
    size_t mPos = 0;
    std::atomic<int>* mDeletions;
    std::mutex mGateMutex;
    std::condition_variable mGateChanged;
    bool mGateOpen = false;
};

// Reads to the end with request sizes from `next`, checking every result.
std::string ReadAllWith(GInStream& s, const std::function<int32_t()>& next)
{
    std::string all;
    GBuffer out;
    bool wasShort = false;
    for (;;) {
        const int32_t max = next();
        const int32_t got = s.Read(out, max);
        if (got == -1) {
            EXPECT_TRUE(out.IsEmpty());
            return all;
        }
        EXPECT_FALSE(wasShort) << "bytes after a short read at " << all.size();
        EXPECT_GE(got, 1);
        EXPECT_LE(got, max);
        EXPECT_EQ(got, out.GetLength());
        if (got < 1 || got != out.GetLength())
            return all;
        wasShort = got < max;
        all += Str(out);
    }
}

struct Shape {
    int32_t size;
    int32_t bufferSize;
    int32_t bufferCount;
    int32_t maxRequest;  // requests of 1 to this many bytes; negative: exactly -this
};

TEST(GReadAheadStream, ManySmallReadsGiveTheSourcesBytesInOrder)
{
    const Shape shapes[] = {
        {5 * cMiB / 2, cMiB, 3, -65536},  // 2.5 MiB in 64 KiB requests
        {300000, 4096, 4, 300},
        {20000, 64, 2, 700},
        {20000, 1000, 3, -1},
        {65536, 65536, 2, 1000},  // the source fits one buffer exactly
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.size) + " bytes in buffers of " + std::to_string(shape.bufferSize));
        const std::string data = RandomBytes(uint32_t(shape.size), size_t(shape.size));
        ProbeSource source(data);
        std::mt19937 gen(42);
        std::string got;
        {
            GReadAheadStream s(source, shape.bufferSize, shape.bufferCount);
            got = ReadAllWith(s, [&] {
                return shape.maxRequest < 0 ? -shape.maxRequest : int32_t(gen() % uint32_t(shape.maxRequest)) + 1;
            });
            GBuffer out;
            EXPECT_EQ(s.Read(out, 10), -1) << "the end stays the end";
        }
        EXPECT_EQ(got.size(), data.size());
        EXPECT_TRUE(SameBytes(got, data));
    }
}

TEST(GReadAheadStream, AnEmptySourceEndsAtOnceWithMinusOne)
{
    ProbeSource source("");
    GReadAheadStream s(source, 100, 3);
    GBuffer out("junk");
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_EQ(s.Skip(10), 0);
}

TEST(GReadAheadStream, WithoutASourceItIsEmpty)
{
    GReadAheadStream s(static_cast<GInStream*>(nullptr), 100, 3);
    GBuffer out;
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_EQ(s.Skip(10), 0);
    s.Reset();
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_EQ(s.CreateClone(), nullptr);
}

TEST(GReadAheadStream, AHugeRequestTakesOnlyWhatThereIs)
{
    const std::string data = RandomBytes(5, 3000);
    ProbeSource source(data);
    GReadAheadStream s(source, 1000, 2);
    GBuffer out;
    ASSERT_EQ(s.Read(out, INT32_MAX), 3000);
    EXPECT_EQ(Str(out), data);
    EXPECT_LT(out.GetAllocatedLength(), 1000000);
}

TEST(GReadAheadStream, TheReaderFillsTheRingAndWaitsForTheConsumer)
{
    const std::string data = RandomBytes(7, size_t(7 * cMiB / 2));
    ProbeSource source(data);
    GReadAheadStream s(source, cMiB, 3);
    ASSERT_TRUE(WaitUntil([&] { return source.delivered >= 3 * cMiB; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source.reads, 3) << "no fourth buffer while the consumer has taken none";
    EXPECT_EQ(source.delivered, 3 * cMiB);
    EXPECT_TRUE(SameBytes(ReadAll(s, 65536), data));
}

TEST(GReadAheadStream, SkipBeforeAnyReadPassesTheRingFirst)
{
    const std::string data = RandomBytes(8, size_t(5 * cMiB));
    ProbeSource source(data);
    GReadAheadStream s(source, cMiB, 3);
    ASSERT_TRUE(WaitUntil([&] { return source.delivered >= 3 * cMiB; }));
    EXPECT_EQ(s.Skip(3 * cMiB / 2), 3 * cMiB / 2);
    EXPECT_EQ(source.skippedHere, 0) << "the bytes were in the ring";
    EXPECT_EQ(ReadSome(s, 10), data.substr(3 * cMiB / 2, 10));
    // Past the ring: whatever the ring lacks (the reader may or may not have
    // filled a fourth buffer meanwhile) is skipped in the source.
    EXPECT_EQ(s.Skip(2 * cMiB), 2 * cMiB);
    const size_t at = size_t(3 * cMiB / 2 + 10 + 2 * cMiB);
    EXPECT_TRUE(SameBytes(ReadAll(s, 4096), data.substr(at)));
}

TEST(GReadAheadStream, SkipPastTheRingSkipsTheRestInTheSource)
{
    const std::string data = RandomBytes(9, size_t(5 * cMiB));
    ProbeSource source(data);
    GReadAheadStream s(source, cMiB, 3);
    ASSERT_TRUE(WaitUntil([&] { return source.delivered >= 3 * cMiB; }));
    EXPECT_EQ(s.Skip(4 * cMiB), 4 * cMiB);
    EXPECT_EQ(source.skippedHere, cMiB);
    EXPECT_TRUE(SameBytes(ReadAll(s, 4096), data.substr(size_t(4 * cMiB))));
    EXPECT_EQ(s.Skip(1), 0);
}

TEST(GReadAheadStream, SkipBeyondTheEndPassesWhatIsLeft)
{
    const std::string data = RandomBytes(10, 3000);
    ProbeSource source(data);
    GReadAheadStream s(source, 512, 3);
    EXPECT_EQ(ReadSome(s, 100), data.substr(0, 100));
    EXPECT_EQ(s.Skip(1000000), 2900);
    GBuffer out;
    EXPECT_EQ(s.Read(out, 1), -1);
}

TEST(GReadAheadStream, ResetAfterTheWholeSourceStartsTheReaderAgain)
{
    const std::string data = RandomBytes(11, 50000);
    ProbeSource source(data);
    GReadAheadStream s(source, 4096, 3);
    EXPECT_TRUE(SameBytes(ReadAll(s, 999), data));
    s.Reset();
    EXPECT_EQ(source.resets, 1);
    EXPECT_TRUE(SameBytes(ReadAll(s, 7), data));
    s.Reset();
    EXPECT_TRUE(SameBytes(ReadSome(s, 10), data.substr(0, 10)));
}

TEST(GReadAheadStream, ResetWhileTheReaderRunsDropsTheRing)
{
    const std::string data = RandomBytes(12, size_t(5 * cMiB));
    for (int32_t before : {0, 1, 100, cMiB + 5}) {
        ProbeSource source(data);
        GReadAheadStream s(source, cMiB, 3);
        ASSERT_EQ(ReadSome(s, size_t(before)), data.substr(0, size_t(before)));
        s.Reset();
        EXPECT_TRUE(SameBytes(ReadAll(s, 65536), data)) << "after " << before << " bytes";
    }
}

TEST(GReadAheadStream, CloneStartsWhereTheReaderLeftTheSource)
{
    const std::string data = RandomBytes(13, 10000);
    ProbeSource source(data);
    GReadAheadStream s(source, 100000, 2);
    ASSERT_TRUE(WaitUntil([&] { return source.reads >= 2; }));
    std::unique_ptr<GInStream> clone(s.CreateClone());
    ASSERT_NE(clone, nullptr);
    GBuffer out;
    EXPECT_EQ(clone->Read(out, 10), -1) << "the reader had read the whole source";
    clone->Reset();
    EXPECT_TRUE(SameBytes(ReadAll(*clone, 333), data));
    EXPECT_TRUE(SameBytes(ReadAll(s, 333), data)) << "the clone did not move the stream";
}

TEST(GReadAheadStream, ASourceThatCannotBeClonedGivesNoClone)
{
    GDecryptInStream source(new GMemoryInStream(new GBuffer(Buf("abc"))));
    GReadAheadStream s(source, 10, 2);
    EXPECT_EQ(s.CreateClone(), nullptr);
}

// Whatever came before the failure is a prefix of the source's bytes; after
// it the stream has ended for good and leaves its source alone.
void ExpectEndedByFailure(ProbeSource::Failure failure)
{
    const std::string data = RandomBytes(14, 5000);
    ProbeSource source(data);
    source.failAtRead = 3;
    source.failure = failure;
    GReadAheadStream s(source, 1000, 4);
    const std::string got = ReadAll(s, 300);
    EXPECT_LE(got.size(), 2000u);
    EXPECT_TRUE(SameBytes(got, data.substr(0, got.size())));
    EXPECT_EQ(source.reads, 3);
    EXPECT_EQ(s.Skip(100), 0);
    s.Reset();
    EXPECT_EQ(source.resets, 0);
    GBuffer out;
    EXPECT_EQ(s.Read(out, 100), -1);
}

TEST(GReadAheadStream, AFrameworkErrorOfTheSourceEndsTheStream)
{
    ExpectEndedByFailure(ProbeSource::cFrameworkError);
}

TEST(GReadAheadStream, AnyOtherErrorOfTheSourceEndsTheStreamToo)
{
    ExpectEndedByFailure(ProbeSource::cOtherError);
}

TEST(GReadAheadStream, DeletedWhileTheReaderWaitsForRoomItReadsNothingMore)
{
    ProbeSource source(RandomBytes(15, size_t(10 * cMiB)));
    {
        GReadAheadStream s(source, cMiB, 3);
        ASSERT_TRUE(WaitUntil([&] { return source.delivered >= 3 * cMiB; }));
        ReadSome(s, 10);
    }
    source.closed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(gViolations, 0) << "the reader read after the stream was gone";
    EXPECT_LE(source.reads, 4);
}

TEST(GReadAheadStream, DeletedDuringASourceReadItWaitsForTheReaderToReturn)
{
    std::atomic<int> deletions{0};
    ProbeSource* source = new ProbeSource(RandomBytes(16, 100000), &deletions);
    source->blockAtRead = 2;
    GReadAheadStream* s = new GReadAheadStream(source, 1000, 3);
    ASSERT_TRUE(WaitUntil([&] { return source->blocked.load(); }));
    // The gate opens some time after the deletion has begun; the destructor
    // must outwait the read whenever that is.
    std::thread opener([source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        source->OpenGate();
    });
    delete s;
    EXPECT_EQ(deletions, 1) << "the owned source went with the stream";
    EXPECT_EQ(gViolations, 0) << "the source was deleted while the reader was in it";
    opener.join();
}

TEST(GReadAheadStream, StreamsDeletedAtAnyPointOfReadingStopCleanly)
{
    const std::string data = RandomBytes(17, 50000);
    std::mt19937 gen(1136);
    for (int i = 0; i < 100; ++i) {
        std::atomic<int> deletions{0};
        const int32_t bufferSize = int32_t(gen() % 8000) + 2000;
        const int32_t count = int32_t(gen() % 4) + 2;
        GReadAheadStream* s = new GReadAheadStream(new ProbeSource(data, &deletions), bufferSize, count);
        const size_t wanted = gen() % (data.size() + 1);
        ASSERT_TRUE(SameBytes(ReadSome(*s, wanted), data.substr(0, wanted)));
        if (gen() % 3 == 0)
            s->Reset();
        delete s;
        ASSERT_EQ(deletions, 1);
    }
    EXPECT_EQ(gViolations, 0);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define READ_AHEAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define READ_AHEAD_SANITIZED 1
#endif
#endif

TEST(GReadAheadStream, NoReaderThreadMeansNoStreamAndNoSource)
{
#ifdef READ_AHEAD_SANITIZED
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#else
    const std::string result = RunInChild([] {
        std::atomic<int> deletions{0};
        ProbeSource* source = new ProbeSource("abc", &deletions);
        {
            // The allocator takes its pools and reserve on first use: before
            // the limit, so that only the thread's stack finds no room.
            GTable<GBuffer> warm;
            for (int i = 0; i < 3; ++i)
                warm.Append(GBuffer()).Allocate(1000);
        }
        // Room for the ring and a little heap but not for a thread's stack.
        if (!LimitAddressSpaceBelowAThreadStack(512 * 1024))
            return std::string("no limit");
        try {
            GReadAheadStream s(source, 1000, 3);
        } catch (const GSimpleException& e) {
            return std::to_string(e.GetExceptionID()) + " " + std::to_string(deletions.load());
        }
        return std::string("started");
    });
    EXPECT_EQ(result, "40253 1");
#endif
}

}  // namespace
