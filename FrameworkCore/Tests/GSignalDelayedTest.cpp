// Delayed delivery, consolidated receivers, and the registry's start and end.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "GEmptyMessage.h"
#include "SignalTestSupport.h"

namespace {

// A message that counts its live copies.
struct Counted {
    // Both constructors increment sLive and the destructor decrements it. sLive therefore counts
    // every live Counted, including queued copies.
    explicit Counted(int32_t v) : value(v) { ++sLive; }
    Counted(const Counted& other) : value(other.value) { ++sLive; }
    // Assignment copies only the value and leaves the count alone, since no object is created.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --sLive; }

    int32_t value;
    // sLive is shared by all tests. Each test that checks it expects it to return to 0 once the
    // queued copies are gone.
    static int sLive;
};
int Counted::sLive = 0;

// Logs "name:value" (and "@id" for ids other than the watched one).
class ValueReceiver : public GReceiver<Counted> {
public:
    // The log is held by reference, so it must outlive the receiver.
    ValueReceiver(std::string name, CallLog& log) : mName(std::move(name)), mLog(log) {}

    using GReceiver<Counted>::Subscribe;
    using GReceiver<Counted>::SubscribeDelayed;
    using GReceiver<Counted>::UnSubscribeDelayed;

    // An optional callback run after each delivery has been logged. Tests use it to act in the
    // middle of a delivery.
    std::function<void(const Counted&)> mHook;

private:
    void Receive(int32_t id, const Counted& message) override
    {
        // The entry is the name followed directly by the id, a colon and the value. For example,
        // name "L", id 20 and value 1 give "L20:1".
        mLog.push_back(mName + std::to_string(id) + ":" + std::to_string(message.value));
        if (mHook) {
            // The hook runs from a copy, so the callable stays alive even if it reassigns mHook
            // while running.
            auto hook = mHook;
            hook(message);
        }
    }

    std::string mName;
    CallLog& mLog;
};

void Send(int32_t id, int32_t value)
{
    // The temporary Counted dies right after Send returns. Any count left in sLive is therefore a
    // copy held in the delayed queue.
    GSignal<Counted>::GetOrCreateSignal(id)->Send(Counted(value));
}

void SendEmpty(int32_t id)
{
    GSignal<GEmptyMessage>::GetOrCreateSignal(id)->Send(GEmptyMessage());
}

GSignal<GEmptyMessage>& EmptySignal(int32_t id)
{
    return *GSignal<GEmptyMessage>::GetOrCreateSignal(id);
}

TEST(DelayedSignal, ACopyOfEachMessageWaitsForTheNextRunOldestFirst)
{
    CallLog log;
    ValueReceiver now("N", log), later("L", log);
    now.Subscribe(20);
    later.SubscribeDelayed(20);
    // `later` waits on two ids, so the queue holds messages from both signals in one shared order.
    later.SubscribeDelayed(21);

    {
        Counted message(1);
        GSignal<Counted>::GetOrCreateSignal(20)->Send(message);
        // The queued copy was taken during Send, so the run still delivers value 1.
        message.value = 99;  // the queue holds its own copy
    }
    Send(21, 2);
    Send(20, 3);
    // Only the immediate receiver has run so far, and it ran inside each Send.
    EXPECT_EQ(log, (CallLog{"N20:1", "N20:3"}));
    EXPECT_EQ(Counted::sLive, 3) << "each message queued as a copy";

    log.clear();
    GSignalBase::SendDelayedSignals();
    // The queue is shared across signals and keeps send order: 20, then 21, then 20.
    EXPECT_EQ(log, (CallLog{"L20:1", "L21:2", "L20:3"}));
    EXPECT_EQ(Counted::sLive, 0) << "delivered copies are deleted";

    log.clear();
    // The first run emptied the queue, so a second run delivers nothing.
    GSignalBase::SendDelayedSignals();
    EXPECT_TRUE(log.empty());
}

TEST(DelayedSignal, NothingIsQueuedForASignalWithoutDelayedReceivers)
{
    CallLog log;
    ValueReceiver later("L", log);
    later.SubscribeDelayed(20);
    later.UnSubscribeDelayed(20);
    // No delayed receiver remains, so Send makes no copy and sLive stays 0.
    Send(20, 1);
    EXPECT_EQ(Counted::sLive, 0);
    GSignalBase::SendDelayedSignals();
    EXPECT_TRUE(log.empty());
}

TEST(DelayedSignal, MessagesQueuedDuringARunWaitForTheNextOne)
{
    CallLog log;
    ValueReceiver later("L", log);
    later.SubscribeDelayed(20);
    // Each delivery sends the next value. A message sent during a run is queued for the following
    // run, not delivered in the current one.
    later.mHook = [](const Counted& m) {
        if (m.value < 3)
            Send(20, m.value + 1);
    };
    Send(20, 1);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"L20:1"}));
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"L20:1", "L20:2"}));
    // Run three delivers 3. Its hook sends nothing, so run four finds an empty queue.
    GSignalBase::SendDelayedSignals();
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"L20:1", "L20:2", "L20:3"}));
}

TEST(DelayedSignal, ADelayedReceiverGoneBeforeTheRunIsNotCalled)
{
    CallLog log;
    ValueReceiver stays("S", log);
    stays.SubscribeDelayed(20);
    {
        ValueReceiver gone("G", log);
        gone.SubscribeDelayed(20);
        // `gone` is subscribed when the message is queued but destroyed before the run, so only
        // `stays` is told.
        Send(20, 1);
    }
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"S20:1"}));
}

TEST(DelayedSignal, DelayedReceiversMayLeaveDuringTheirDelivery)
{
    CallLog log;
    ValueReceiver a("A", log);
    auto b = std::make_unique<ValueReceiver>("B", log);
    ValueReceiver c("C", log);
    a.SubscribeDelayed(20);
    b->SubscribeDelayed(20);
    c.SubscribeDelayed(20);
    // During the first message, A's hook destroys B and C unsubscribes itself. B is never called,
    // and C is told only about message 1.
    a.mHook = [&](const Counted&) { b.reset(); };
    c.mHook = [&](const Counted&) { c.UnSubscribeDelayed(20); };
    Send(20, 1);
    Send(20, 2);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"A20:1", "C20:1", "A20:2"}));
}

TEST(DelayedSignal, AFailingDeliveryDropsTheRestOfTheRun)
{
    CallLog log;
    ValueReceiver later("L", log);
    LoggingConsolidatedReceiver consolidated("K", log);
    later.SubscribeDelayed(20);
    // Firing signal 30 marks it pending for the consolidated receiver K.
    consolidated.SubscribeConsolidated(EmptySignal(30));
    later.mHook = [](const Counted& m) {
        // The throw on message 1 ends the run. Messages 2 and 3 are taken from the queue and
        // deleted undelivered. K is skipped, but the firing of signal 30 stays pending for the
        // next run.
        if (m.value == 1)
            throw GSimpleException(2450);
    };
    Send(20, 1);
    Send(20, 2);
    Send(20, 3);
    SendEmpty(30);
    EXPECT_THROW(GSignalBase::SendDelayedSignals(), GSimpleException);
    EXPECT_EQ(log, (CallLog{"L20:1"})) << "no consolidated receiver in a failed run";
    EXPECT_EQ(Counted::sLive, 0) << "the taken messages are deleted";

    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"L20:1", "K"})) << "dropped messages stay dropped; the firing waited";
}

TEST(ConsolidatedReceiver, ToldOncePerRunHoweverManyOfItsSignalsFired)
{
    CallLog log;
    LoggingConsolidatedReceiver k("K", log), m("M", log);
    k.SubscribeConsolidated(EmptySignal(30));
    // A consolidated subscription accepts a signal of any message type.
    k.SubscribeConsolidated(*GSignal<Counted>::GetOrCreateSignal(31));  // any message type
    m.SubscribeConsolidated(*GSignal<Counted>::GetOrCreateSignal(31));

    SendEmpty(30);
    Send(31, 1);
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    // Three firings on two signals still tell K once, and M once for signal 31.
    EXPECT_EQ(log, (CallLog{"K", "M"}));
    EXPECT_FALSE(SignalProbe::IsPending(EmptySignal(30)));

    log.clear();
    GSignalBase::SendDelayedSignals();
    EXPECT_TRUE(log.empty()) << "nothing fired since the last run";

    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    // Only signal 30 fired, and K alone watches it.
    EXPECT_EQ(log, (CallLog{"K"}));
}

TEST(ConsolidatedReceiver, ReceiversAreToldInTheOrderOfTheirSignalsFirstSubscription)
{
    CallLog log;
    LoggingConsolidatedReceiver k("K", log), m("M", log), n("N", log);
    m.SubscribeConsolidated(EmptySignal(32));
    n.SubscribeConsolidated(EmptySignal(32));
    k.SubscribeConsolidated(EmptySignal(30));
    m.SubscribeConsolidated(EmptySignal(30));
    SendEmpty(30);
    SendEmpty(32);
    GSignalBase::SendDelayedSignals();
    // Signal 32 was subscribed to first, so its receivers M and N are told first. K follows for
    // signal 30, and M is not told a second time.
    EXPECT_EQ(log, (CallLog{"M", "N", "K"}));
}

TEST(ConsolidatedReceiver, ASignalWithoutConsolidatedReceiversIsNeverPending)
{
    CallLog log;
    GSignal<GEmptyMessage>& signal = EmptySignal(30);
    {
        LoggingConsolidatedReceiver k("K", log);
        k.SubscribeConsolidated(signal);
        k.SubscribeConsolidated(signal);
        // Subscribing twice and unsubscribing once leaves one subscription.
        k.UnSubscribeConsolidated(signal);
        SendEmpty(30);
        EXPECT_TRUE(SignalProbe::IsPending(signal)) << "still subscribed once";
        GSignalBase::SendDelayedSignals();
        EXPECT_EQ(log, (CallLog{"K"}));
        k.UnSubscribeConsolidated(signal);
    }
    // K has unsubscribed and is destroyed. A signal with no consolidated receivers does not become
    // pending when sent.
    SendEmpty(30);
    EXPECT_FALSE(SignalProbe::IsPending(signal));

    LoggingConsolidatedReceiver late("L", log);
    late.SubscribeConsolidated(signal);
    // A receiver that subscribes after a firing is not told about it.
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"K"}));
}

TEST(ConsolidatedReceiver, ACopyIsNotSubscribedAndItsEndLeavesTheOriginalSubscribed)
{
    CallLog log;
    LoggingConsolidatedReceiver original("K", log);
    original.SubscribeConsolidated(EmptySignal(30));
    {
        LoggingConsolidatedReceiver copy(original);
        LoggingConsolidatedReceiver assigned("A", log);
        // Neither the copy nor the assigned receiver is subscribed. Their destruction at the end
        // of the scope leaves `original` subscribed.
        assigned = original;
        SendEmpty(30);
        GSignalBase::SendDelayedSignals();
        EXPECT_EQ(log, (CallLog{"K"}));
    }
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"K", "K"}));
}

// Re-entrancy in a run: K, M and N are subscribed to signal 30 in this order
// and it fired; `action` runs when K is told. `during` is that run's log,
// `after` the log of a run after the signal fired once more.
struct ConsolidatedScene {
    CallLog log;
    // Get creates a receiver on first use of a letter. Delete destroys the receiver but keeps its
    // map entry, so a later Get makes a fresh one.
    std::map<char, std::unique_ptr<LoggingConsolidatedReceiver>> receivers;

    LoggingConsolidatedReceiver& Get(char name)
    {
        std::unique_ptr<LoggingConsolidatedReceiver>& r = receivers[name];
        if (!r)
            r = std::make_unique<LoggingConsolidatedReceiver>(std::string(1, name), log);
        return *r;
    }
    void Delete(char name) { receivers[name].reset(); }
};

struct ConsolidatedCase {
    const char* name;
    std::function<void(ConsolidatedScene&)> action;
    CallLog during;
    CallLog after;
};

void PrintTo(const ConsolidatedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsolidatedReentry : public ::testing::TestWithParam<ConsolidatedCase> {};

TEST_P(ConsolidatedReentry, TheRunFollowsItsLiveList)
{
    const ConsolidatedCase& c = GetParam();
    ConsolidatedScene scene;
    for (char name : {'K', 'M', 'N'})
        scene.Get(name).SubscribeConsolidated(EmptySignal(30));
    bool done = false;
    // `done` makes the action run only on K's first call in the first run.
    scene.Get('K').mHook = [&] {
        if (!done) {
            done = true;
            c.action(scene);
        }
    };
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(scene.log, c.during);
    scene.log.clear();
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(scene.log, c.after);
}

// Deleting M before it is reached skips it. A receiver that was already subscribed is still told
// in the current run even if it unsubscribes during K's call. P is not told until the next firing.
// A firing during the run, or a nested run, does not add to the current run.
const ConsolidatedCase cConsolidatedCases[] = {
    {"DeletesALaterOne", [](ConsolidatedScene& s) { s.Delete('M'); }, {"K", "N"}, {"K", "N"}},
    {"DeletesItself", [](ConsolidatedScene& s) { s.Delete('K'); }, {"K", "M", "N"}, {"M", "N"}},
    {"UnsubscribesALaterOneWhichWasAlreadyCounted",
     [](ConsolidatedScene& s) { s.Get('M').UnSubscribeConsolidated(EmptySignal(30)); },
     {"K", "M", "N"}, {"K", "N"}},
    {"SubscribesANewOneWhichWaitsForTheNextFiring",
     [](ConsolidatedScene& s) { s.Get('P').SubscribeConsolidated(EmptySignal(30)); },
     {"K", "M", "N"}, {"K", "M", "N", "P"}},
    {"FiresAgainForTheNextRun", [](ConsolidatedScene&) { SendEmpty(30); }, {"K", "M", "N"},
     {"K", "M", "N"}},
    {"RunsANestedRunWhichFindsNothingPending",
     [](ConsolidatedScene&) { GSignalBase::SendDelayedSignals(); }, {"K", "M", "N"},
     {"K", "M", "N"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsolidatedReentry, ::testing::ValuesIn(cConsolidatedCases),
                         [](const ::testing::TestParamInfo<ConsolidatedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ConsolidatedReceiver, AFiringDuringTheRunIsCarriedToTheNextRun)
{
    CallLog log;
    LoggingConsolidatedReceiver k("K", log);
    k.SubscribeConsolidated(EmptySignal(30));
    bool again = true;
    // The firing inside K's call is carried to run two. Run three finds nothing, so K is logged
    // twice.
    k.mHook = [&] {
        if (again) {
            again = false;
            SendEmpty(30);
        }
    };
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    GSignalBase::SendDelayedSignals();
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"K", "K"}));
}

TEST(SignalRegistry, FinalizeDropsQueuedMessagesAndEverySignal)
{
    CallLog log;
    ValueReceiver later("L", log);
    later.SubscribeDelayed(20);
    ValueReceiver now("N", log);
    now.Subscribe(21);
    Send(20, 1);
    Send(20, 2);
    EXPECT_EQ(Counted::sLive, 2);

    // Finalize deletes both queued Counted copies and drops signals 20 and 21.
    GSignalBase::Finalize();
    EXPECT_EQ(Counted::sLive, 0) << "queued messages are deleted";
    EXPECT_FALSE(SignalProbe::Exists(20));
    EXPECT_FALSE(SignalProbe::Exists(21));
    GSignalBase::SendDelayedSignals();
    EXPECT_TRUE(log.empty()) << "...and never delivered";

    // Receivers keep their ids but meet new, empty signals.
    EXPECT_TRUE(now.IsSubscribed(21));
    // `now` still reports its id, but Send creates a new signal 21 that has no receivers.
    Send(21, 3);
    EXPECT_TRUE(log.empty());

    // Without a queue nothing is queued.
    ValueReceiver fresh("F", log);
    fresh.SubscribeDelayed(22);
    // After Finalize there is no queue, so a delayed subscription queues nothing.
    Send(22, 4);
    EXPECT_EQ(Counted::sLive, 0);
    GSignalBase::SendDelayedSignals();
    EXPECT_TRUE(log.empty());

    GSignalBase::Initialize();
    // The first call creates the queue. The second keeps the existing one.
    GSignalBase::Initialize();  // a queue exists: kept
    Send(22, 5);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"F22:5"}));
}

TEST(SignalRegistry, ReceiversMayOutliveFinalize)
{
    CallLog log;
    auto receiver = std::make_unique<ValueReceiver>("R", log);
    receiver->Subscribe(21);
    receiver->SubscribeDelayed(22);
    auto consolidated = std::make_unique<LoggingConsolidatedReceiver>("K", log);
    consolidated->SubscribeConsolidated(EmptySignal(30));
    // The copy is made before Finalize, so it refers to the old signal 30 as well.
    auto copy = std::make_unique<LoggingConsolidatedReceiver>(*consolidated);

    GSignalBase::Finalize();
    GSignalBase::Initialize();
    // Destroying a receiver after Finalize does not recreate signals 21 or 22.
    receiver.reset();
    EXPECT_FALSE(SignalProbe::Exists(21)) << "leaving makes no new signal";
    EXPECT_FALSE(SignalProbe::Exists(22));

    // A new signal 30, possibly at the old address, is not touched by the
    // receivers of the old one.
    LoggingConsolidatedReceiver newcomer("N", log);
    newcomer.SubscribeConsolidated(EmptySignal(30));
    consolidated.reset();
    // The old receivers' destruction does not touch the new signal 30, so only N is told.
    copy.reset();
    SendEmpty(30);
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"N"}));
}

}  // namespace
