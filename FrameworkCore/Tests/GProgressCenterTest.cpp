// Progress: the progressor's value rules and notifications, nested ranges of
// the default centre per thread, cancellation, the dummy centre, the scope
// object, and the console display's bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GAbortException.h"
#include "GConsoleProgressor.h"
#include "GDefaultProgressCenter.h"
#include "GDummyProgressCenter.h"
#include "GProgress.h"
#include "GProgressCenter.h"
#include "GProgressor.h"
#include "TestSandbox.h"

namespace {

using Log = std::vector<std::string>;

// Logs each notification with the field it announces.
class RecordingProgressor : public GProgressor {
public:
    explicit RecordingProgressor(Log& log) : mLog(log) {}
    ~RecordingProgressor() override { mLog.push_back("delete"); }

protected:
    void ValueChangedSelf() override { mLog.push_back("value " + std::to_string(GetValue())); }
    void MaximumChangedSelf() override { mLog.push_back("maximum " + std::to_string(GetMaximum())); }
    void SetTextSelf() override { mLog.push_back("text " + std::string(GetText().GetEncodedBuffer())); }

private:
    Log& mLog;
};

// The default centre with a way to ask for cancellation.
class CancellableCenter : public GDefaultProgressCenter {
public:
    void Cancel() { mAbort = true; }
};

TEST(Progressor, ValueRulesAndNotifications)
{
    Log log;
    RecordingProgressor p(log);
    EXPECT_EQ(p.GetValue(), -1);
    EXPECT_EQ(p.GetMaximum(), -1);
    EXPECT_TRUE(p.GetText().IsEmpty());

    p.SetMaximum(200);
    p.SetMaximum(200);  // unchanged: silent
    p.SetValue(50);
    p.SetValue(40);  // lower: ignored
    p.SetValue(50);  // equal: ignored
    p.ForceValue(40);
    p.ForceValue(40);  // forced: notifies also when equal
    p.ResetValue();    // silent
    EXPECT_EQ(p.GetValue(), -1);
    p.SetValue(0);  // above -1
    p.SetToMaximum();
    p.SetToMaximum();  // at the maximum: silent
    p.SetText(GString("Copying"));
    p.SetText(GString("Copying"));
    EXPECT_EQ(log, (Log{"maximum 200", "value 50", "value 40", "value 40", "value 0", "value 200",
                        "text Copying"}));
    EXPECT_EQ(p.GetValue(), 200);

}

// A display without notifications, for copies.
class PlainProgressor : public GProgressor {
public:
    PlainProgressor() = default;
    PlainProgressor(const PlainProgressor&) = default;
    PlainProgressor& operator=(const PlainProgressor&) = default;
};

TEST(Progressor, CopiesTakeTheThreeFields)
{
    PlainProgressor original;
    original.SetMaximum(80);
    original.SetValue(20);
    original.SetText(GString("Reading"));
    const PlainProgressor copy(original);
    PlainProgressor assigned;
    assigned = original;
    for (const PlainProgressor* p : {&copy, static_cast<const PlainProgressor*>(&assigned)}) {
        EXPECT_EQ(p->GetValue(), 20);
        EXPECT_EQ(p->GetMaximum(), 80);
        EXPECT_EQ(std::string(p->GetText().GetEncodedBuffer()), "Reading");
    }
}

class DefaultProgressCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mCenter = new CancellableCenter;
        GProgressCenter::SetInstance(mCenter);
        mProgressor = new RecordingProgressor(mLog);
        mProgressor->SetMaximum(200);
        mCenter->SetProgressor(mProgressor);
        mLog.clear();
    }

    void TearDown() override { GProgressCenter::SetInstance(nullptr); }

    CancellableCenter* mCenter = nullptr;
    RecordingProgressor* mProgressor = nullptr;
    Log mLog;
};

TEST_F(DefaultProgressCenterTest, ClosedRangesAddTheirShareToTheEnclosingOne)
{
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0) << "no range open";
    mCenter->Start(1.0);
    EXPECT_EQ(mCenter->GetTotalProgress(), 0.0);
    mCenter->Start(0.5);
    mCenter->Stop();
    EXPECT_EQ(mCenter->GetTotalProgress(), 0.5);
    EXPECT_EQ(mProgressor->GetValue(), 100);
    mCenter->Start(0.5);
    EXPECT_EQ(mCenter->GetTotalProgress(), 0.5);
    mCenter->Start(0.5);  // a quarter of the whole inside the second half
    mCenter->Stop();
    EXPECT_EQ(mCenter->GetTotalProgress(), 0.75);
    EXPECT_EQ(mProgressor->GetValue(), 150);
    mCenter->Stop();
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0);
    EXPECT_EQ(mProgressor->GetValue(), 200);
    mCenter->Stop();  // the last range: the stack goes
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0);
    EXPECT_EQ(mLog, (Log{"value 100", "value 150", "value 200"})) << "the maximum is not told twice";

    // A thread without an open range: Stop does nothing.
    mProgressor->ForceValue(3);
    mLog.clear();
    mCenter->Stop();
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mProgressor->GetValue(), 3);
}

TEST_F(DefaultProgressCenterTest, AFullRangeStaysFull)
{
    mCenter->Start(0.7);
    mCenter->Start(0.7);
    mCenter->Stop();
    mCenter->Start(0.7);
    mCenter->Stop();
    EXPECT_DOUBLE_EQ(mCenter->GetTotalProgress(), 0.7) << "the done fraction is clamped at 1";
    EXPECT_EQ(mProgressor->GetValue(), 140);
    mCenter->Stop();
}

TEST_F(DefaultProgressCenterTest, ResetTakesTheValueBackSilently)
{
    mCenter->Start(1.0);
    mCenter->Start(0.5);
    mCenter->Stop();
    mLog.clear();
    mCenter->Reset();
    EXPECT_EQ(mProgressor->GetValue(), -1);
    EXPECT_TRUE(mLog.empty());
    mCenter->Start(0.25);
    mCenter->Stop();
    EXPECT_EQ(mLog, Log{"value 150"});
    mCenter->Stop();
}

TEST_F(DefaultProgressCenterTest, ACancelRequestThrowsOnce)
{
    mCenter->Start(1.0);
    mCenter->Cancel();
    try {
        mCenter->Start(0.5);
        ADD_FAILURE() << "no exception";
    } catch (const GAbortException& e) {
        EXPECT_EQ(e.GetExceptionID(), 2459);
    }
    EXPECT_EQ(mCenter->GetTotalProgress(), 0.0) << "the refused range was not opened";
    EXPECT_NO_THROW(mCenter->ThrowIfAborted()) << "the request was used up";

    mCenter->Cancel();
    EXPECT_THROW(mCenter->ThrowIfAborted(), GAbortException);
    EXPECT_NO_THROW(mCenter->ThrowIfAborted());
    mCenter->Stop();

    // Through the scope object: the constructor throws and opens nothing.
    mCenter->Cancel();
    EXPECT_THROW(GProgress(0.5), GAbortException);
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0);
}

TEST_F(DefaultProgressCenterTest, ProgressScopesOpenAndCloseRanges)
{
    {
        GProgress whole(1.0);
        {
            GProgress half(0.5);
        }
        EXPECT_EQ(mProgressor->GetValue(), 100);
    }
    EXPECT_EQ(mProgressor->GetValue(), 200);
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0);
}

TEST_F(DefaultProgressCenterTest, ThreadsKeepSeparateStacks)
{
    // The centre does not lock its progressor, and the recording one appends
    // to a shared log: with several threads closing ranges it must go.
    mCenter->SetProgressor(nullptr);
    mProgressor = nullptr;
    const int cThreads = 6;
    std::atomic<int> opened{0}, checked{0};
    std::vector<double> inner(cThreads), outer(cThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t) {
        threads.emplace_back([&, t] {
            const double share = 1.0 / (t + 2);
            mCenter->Start(1.0);
            mCenter->Start(share);
            mCenter->Start(0.5);
            mCenter->Stop();
            ++opened;
            while (opened < cThreads)
                std::this_thread::yield();  // every thread holds its ranges now
            inner[size_t(t)] = mCenter->GetTotalProgress();
            ++checked;
            while (checked < cThreads)
                std::this_thread::yield();
            mCenter->Stop();
            outer[size_t(t)] = mCenter->GetTotalProgress();
            mCenter->Stop();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < cThreads; ++t) {
        const double share = 1.0 / (t + 2);
        EXPECT_DOUBLE_EQ(inner[size_t(t)], 0.5 * share) << "thread " << t;
        EXPECT_DOUBLE_EQ(outer[size_t(t)], share) << "thread " << t;
    }
    EXPECT_EQ(mCenter->GetTotalProgress(), 1.0) << "this thread opened nothing";
}

TEST(ProgressCenter, OwnsItsProgressorAndIsOwnedByTheFramework)
{
    Log log;
    GDummyProgressCenter* dummy = new GDummyProgressCenter;
    GProgressCenter::SetInstance(dummy);
    RecordingProgressor* first = new RecordingProgressor(log);
    dummy->SetProgressor(first);
    dummy->SetProgressor(first);  // the same one again: kept
    EXPECT_TRUE(log.empty());
    dummy->SetProgressor(new RecordingProgressor(log));
    EXPECT_EQ(log, Log{"delete"});

    // The dummy centre ignores ranges and never cancels.
    dummy->Start(0.5);
    dummy->Stop();
    dummy->Stop();
    dummy->ThrowIfAborted();
    dummy->Reset();
    EXPECT_EQ(log, Log{"delete"});

    GProgressCenter::SetInstance(new GDefaultProgressCenter);
    EXPECT_EQ(log, (Log{"delete", "delete"})) << "replacing the centre deletes it and its progressor";
    GProgressCenter::SetInstance(nullptr);
    EXPECT_EQ(GProgressCenter::GetInstance(), nullptr);
}

// A display that leaves the installed centre when something else deletes it.
class SelfForgettingProgressor : public RecordingProgressor {
public:
    using RecordingProgressor::RecordingProgressor;
    ~SelfForgettingProgressor() override
    {
        if (GProgressCenter* center = GProgressCenter::GetInstance())
            center->ForgetProgressor(this);
    }
};

TEST(ProgressCenter, AForgottenProgressorIsNeitherUsedNorDeletedByTheCentre)
{
    Log log;
    GDummyProgressCenter* center = new GDummyProgressCenter;
    GProgressCenter::SetInstance(center);
    RecordingProgressor held(log);
    center->SetProgressor(&held);
    PlainProgressor other;
    center->ForgetProgressor(nullptr);
    center->ForgetProgressor(&other);
    held.ForceValue(5);
    center->Reset();
    EXPECT_EQ(held.GetValue(), -1) << "forgetting another progressor keeps the centre's";
    held.ForceValue(5);
    center->ForgetProgressor(&held);
    center->Reset();
    EXPECT_EQ(held.GetValue(), 5) << "a forgotten progressor is no longer reached";
    GProgressCenter::SetInstance(nullptr);  // would delete the stack object if still held
    EXPECT_EQ(log, (Log{"value 5", "value 5"}));
    log.clear();

    // Deleted by its owner while the centre holds it, or by the centre
    // itself (which it then forgets on the way): one delete either way.
    center = new GDummyProgressCenter;
    GProgressCenter::SetInstance(center);
    auto* outside = new SelfForgettingProgressor(log);
    center->SetProgressor(outside);
    delete outside;
    center->SetProgressor(new SelfForgettingProgressor(log));
    GProgressCenter::SetInstance(nullptr);
    EXPECT_EQ(log, (Log{"delete", "delete"}));
}

// Stop throws: the scope object's destructor must swallow it.
class ThrowingStopCenter : public GDummyProgressCenter {
public:
    void Stop() override { throw std::runtime_error("stop"); }
};

TEST(ProgressCenter, AScopeDropsAnExceptionOfStop)
{
    GProgressCenter::SetInstance(new ThrowingStopCenter);
    EXPECT_NO_THROW({ GProgress scope(0.5); });
    GProgressCenter::SetInstance(nullptr);
}

// What the body writes to standard output, at the file-descriptor level.
std::string CaptureStandardOutput(const std::function<void()>& body)
{
    const std::string path = TestSandboxRoot() + "/stdout.txt";
    std::fflush(stdout);
    const int saved = dup(1);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    close(file);
    body();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            text.append(chunk, n);
        std::fclose(in);
    }
    return text;
}

TEST(ConsoleProgressor, WritesThePercentageAndBacksUpOverIt)
{
    GConsoleProgressor console;
    const std::string unset = CaptureStandardOutput([&] { console.SetValue(5); });
    EXPECT_EQ(unset, "") << "no maximum: nothing to divide by";

    const std::string written = CaptureStandardOutput([&] {
        console.SetMaximum(200);  // not shown
        console.ForceValue(50);
        console.SetValue(199);  // 99.5: truncated
        console.SetToMaximum();
    });
    EXPECT_EQ(written, std::string(" 25%\b\b\b\b") + " 99%\b\b\b\b" + "100%\b\b\b\b");

    const std::string thirds = CaptureStandardOutput([&] {
        console.SetMaximum(3);
        console.ForceValue(2);  // 66.67: truncated toward zero
        console.SetMaximum(0);
        console.ForceValue(1);  // maximum 0: nothing
    });
    EXPECT_EQ(thirds, " 66%\b\b\b\b");
}

}  // namespace
