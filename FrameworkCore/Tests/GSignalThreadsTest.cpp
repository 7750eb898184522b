// Signals used from several threads at once: counts stay exact, and the lock
// order lets one thread serve the delayed queue while another is inside a
// delivery.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "GEmptyMessage.h"
#include "SignalTestSupport.h"

namespace {

class CountingReceiver : public GReceiver<GEmptyMessage> {
public:
    explicit CountingReceiver(std::atomic<int>& count) : mCount(count) {}

    using GReceiver<GEmptyMessage>::Subscribe;
    using GReceiver<GEmptyMessage>::UnSubscribe;
    using GReceiver<GEmptyMessage>::SubscribeDelayed;
    using GReceiver<GEmptyMessage>::UnSubscribeDelayed;

private:
    void Receive(int32_t, const GEmptyMessage&) override { ++mCount; }

    std::atomic<int>& mCount;
};

class CountingConsolidatedReceiver : public GConsolidatedReceiver {
public:
    using GConsolidatedReceiver::SubscribeConsolidated;
    int mCalls = 0;

private:
    void ReceiveConsolidated() override { ++mCalls; }
};

TEST(SignalThreads, SendersChurningReceiversAndDelayedRunsKeepExactCounts)
{
    const int32_t cShared = 50;
    const int cSenders = 4, cSends = 2000, cChurners = 2, cChurns = 500;

    std::atomic<int> immediate{0}, delayed{0}, churned{0};
    CountingReceiver steady(immediate), steadyDelayed(delayed);
    steady.Subscribe(cShared);
    steadyDelayed.SubscribeDelayed(cShared);
    GSignal<GEmptyMessage>& shared = *GSignal<GEmptyMessage>::GetOrCreateSignal(cShared);
    CountingConsolidatedReceiver consolidated;  // lives on the thread that runs the queue
    consolidated.SubscribeConsolidated(shared);

    std::atomic<int> sendersLeft{cSenders};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < cSenders; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < cSends; ++i)
                GSignal<GEmptyMessage>::GetOrCreateSignal(cShared)->Send(GEmptyMessage());
            --sendersLeft;
        });
    for (int t = 0; t < cChurners; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < cChurns; ++i) {
                const int32_t own = 60 + (t * cChurns + i) % 40;  // new signals on the way
                auto receiver = std::make_unique<CountingReceiver>(churned);
                receiver->Subscribe(cShared);
                receiver->SubscribeDelayed(cShared);
                receiver->Subscribe(own);
                if (!receiver->IsSubscribed(own) || !receiver->IsSubscribed(cShared))
                    ++failures;
                receiver->UnSubscribe(cShared);
                receiver->UnSubscribeDelayed(cShared);
                if (receiver->IsSubscribed(cShared))
                    ++failures;
                // Nobody can deliver to it now; nobody sends on `own`, which
                // the destructor leaves.
            }
        });

    while (sendersLeft > 0)
        GSignalBase::SendDelayedSignals();
    for (std::thread& t : threads)
        t.join();
    GSignalBase::SendDelayedSignals();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(immediate.load(), cSenders * cSends);
    EXPECT_EQ(delayed.load(), cSenders * cSends) << "every queued copy delivered once";
    EXPECT_GE(consolidated.mCalls, 1);
    EXPECT_FALSE(SignalProbe::IsPending(shared));

    // Every churned receiver left every signal.
    const int before = churned;
    for (int32_t id = 60; id < 100; ++id)
        GSignal<GEmptyMessage>::GetOrCreateSignal(id)->Send(GEmptyMessage());
    shared.Send(GEmptyMessage());
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(churned.load(), before);
    EXPECT_EQ(immediate.load(), cSenders * cSends + 1);
}

// Thread A is inside a delivery of signal S (holding its lock) while thread B
// is inside a run of SendDelayedSignals that still has a message for S. A then
// looks up and makes signals, subscribes and queues, all of which need the
// registry lock; B then waits for S until A is done.
TEST(SignalThreads, ARunOfTheDelayedQueueDoesNotHoldTheRegistryAgainstADelivery)
{
    const int32_t cS = 41, cT = 40, cNew = 42;
    CallLog aLog, bLog;
    LoggingReceiver<GEmptyMessage> inA("A", aLog, cS);
    LoggingReceiver<GEmptyMessage> inB("T", bLog, cT);
    LoggingReceiver<GEmptyMessage> delayedS("D", bLog, cS);
    LoggingReceiver<GEmptyMessage> made("M", aLog, cNew);
    inB.SubscribeDelayed(cT);
    delayedS.SubscribeDelayed(cS);
    GSignal<GEmptyMessage>::GetOrCreateSignal(cT)->Send(GEmptyMessage());
    GSignal<GEmptyMessage>::GetOrCreateSignal(cS)->Send(GEmptyMessage());  // queued for D

    Gate aHoldsS, bInRun;
    inA.Subscribe(cS);
    bool first = true;
    inA.mHook = [&](LoggingReceiver<GEmptyMessage>&, int32_t, const GEmptyMessage&) {
        if (!first)
            return;
        first = false;
        aHoldsS.Open();
        bInRun.Wait();
        made.Subscribe(cNew);  // makes signal 42: registry lock
        GSignal<GEmptyMessage>::GetOrCreateSignal(cNew)->Send(GEmptyMessage());
        GSignal<GEmptyMessage>::GetOrCreateSignal(cS)->Send(GEmptyMessage());  // queues for D
    };
    inB.mHook = [&](LoggingReceiver<GEmptyMessage>&, int32_t, const GEmptyMessage&) {
        aHoldsS.Wait();
        bInRun.Open();
    };

    std::thread a([] { GSignal<GEmptyMessage>::GetOrCreateSignal(cS)->Send(GEmptyMessage()); });
    std::thread b([] { GSignalBase::SendDelayedSignals(); });
    a.join();
    b.join();

    EXPECT_EQ(aLog, (CallLog{"A", "M", "A"}));
    EXPECT_EQ(bLog, (CallLog{"T", "D"})) << "B delivered its message for S after A let go";
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(bLog, (CallLog{"T", "D", "D", "D"})) << "A's two sends waited for the next run";
}

}  // namespace
