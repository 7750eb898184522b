// Immediate delivery: the registry, subscription order, re-entrancy during a
// delivery, message types and receivers that throw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "GEmptyMessage.h"
#include "SignalTestSupport.h"

namespace {

using Receiver = LoggingReceiver<GEmptyMessage>;
// Receivers in this file log their bare name for this id and "name@id" for any other id.
const int32_t cID = 7;

void SendOn(int32_t id)
{
    GSignal<GEmptyMessage>::GetOrCreateSignal(id)->Send(GEmptyMessage());
}

TEST(Signal, FirstSubscriptionOrSendCreatesTheSignal)
{
    CallLog log;
    EXPECT_FALSE(SignalProbe::Exists(cID));
    {
        Receiver a("A", log, cID);
        a.Subscribe(cID);
        EXPECT_TRUE(SignalProbe::Exists(cID));
        GSignalBase* signal = GSignal<GEmptyMessage>::GetOrCreateSignal(cID);
        EXPECT_EQ(signal->GetID(), cID);
        // GetOrCreateSignal returns the same object every time for a given id.
        EXPECT_EQ(GSignal<GEmptyMessage>::GetOrCreateSignal(cID), signal) << "one signal per id";
    }
    EXPECT_TRUE(SignalProbe::Exists(cID)) << "signals live until Finalize";

    EXPECT_FALSE(SignalProbe::Exists(8));
    // Sending creates the signal even when nobody is subscribed.
    SendOn(8);
    EXPECT_TRUE(SignalProbe::Exists(8));
    EXPECT_TRUE(log.empty());

    Receiver b("B", log, 9);
    EXPECT_FALSE(SignalProbe::Exists(9));
    // UnSubscribe also creates the signal, even though there is nothing to remove.
    b.UnSubscribe(9);  // never subscribed: nothing, but the signal is made
    EXPECT_TRUE(SignalProbe::Exists(9));
    EXPECT_FALSE(b.IsSubscribed(9));
}

TEST(Signal, ReceiversAreToldInSubscriptionOrderOncePerSubscription)
{
    CallLog log;
    Receiver a("A", log, cID), b("B", log, cID);
    b.Subscribe(cID);
    a.Subscribe(cID);
    b.Subscribe(cID);
    EXPECT_TRUE(a.IsSubscribed(cID));
    EXPECT_FALSE(a.IsSubscribed(cID + 1));
    SendOn(cID);
    // B was subscribed twice, so it is told twice, in subscription order.
    EXPECT_EQ(log, (CallLog{"B", "A", "B"}));

    log.clear();
    // This removes one occurrence of B. The next log, A then B, shows the earlier one went.
    b.UnSubscribe(cID);  // one of the two
    EXPECT_TRUE(b.IsSubscribed(cID));
    SendOn(cID);
    EXPECT_EQ(log, (CallLog{"A", "B"}));

    log.clear();
    b.UnSubscribe(cID);
    EXPECT_FALSE(b.IsSubscribed(cID));
    a.UnSubscribe(cID);
    // A receiver that is not subscribed is ignored.
    a.UnSubscribe(cID);  // not subscribed any more: nothing
    SendOn(cID);
    EXPECT_TRUE(log.empty());
}

TEST(Signal, AReceiverIsToldTheIDOfEachSignalItSubscribedTo)
{
    CallLog log;
    Receiver a("A", log, cID);
    a.Subscribe(cID);
    a.Subscribe(11);
    SendOn(11);
    SendOn(cID);
    SendOn(12);
    // Signal 12 has no subscribers. Signal 11 is logged with "@11" because it is not the watched
    // id.
    EXPECT_EQ(log, (CallLog{"A@11", "A"}));
}

TEST(Signal, DestroyingAReceiverRemovesEverySubscription)
{
    CallLog log;
    Receiver b("B", log, cID);
    b.Subscribe(cID);
    {
        Receiver a("A", log, cID);
        a.Subscribe(cID);
        a.Subscribe(11);
        // A holds three subscriptions, and its destructor removes all of them.
        a.Subscribe(cID);
    }
    SendOn(cID);
    SendOn(11);
    EXPECT_EQ(log, (CallLog{"B"}));
}

// Re-entrancy: receivers named by letters are subscribed to cID in the order
// of `setup`; when `actor` is first called, `action` runs (once). `during` is
// the log of that delivery, `after` the log of a plain delivery that follows.
struct Scene {
    CallLog log;
    std::map<char, std::unique_ptr<Receiver>> receivers;

    Receiver& Get(char name)
    {
        std::unique_ptr<Receiver>& r = receivers[name];
        if (!r)
            r = std::make_unique<Receiver>(std::string(1, name), log, cID);
        return *r;
    }
    void Delete(char name) { receivers[name].reset(); }
};

struct ReentryCase {
    const char* name;
    const char* setup;
    char actor;
    std::function<void(Scene&)> action;
    CallLog during;
    CallLog after;
};

void PrintTo(const ReentryCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignalReentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(SignalReentry, DeliveryFollowsTheLiveTable)
{
    const ReentryCase& c = GetParam();
    Scene scene;
    // Subscriptions follow the order of the setup string, so "ABA" subscribes A twice.
    for (const char* p = c.setup; *p; ++p)
        scene.Get(*p).Subscribe(cID);
    bool done = false;
    scene.Get(c.actor).mHook = [&](Receiver&, int32_t, const GEmptyMessage&) {
        if (!done) {
            done = true;
            c.action(scene);
        }
    };

    SendOn(cID);
    EXPECT_EQ(scene.log, c.during);
    scene.log.clear();
    SendOn(cID);
    EXPECT_EQ(scene.log, c.after);
}

// A delivery walks the live table. Entries removed or deleted before they are reached are skipped.
// Entries added at the end are reached in the same delivery. Changes to entries already passed
// affect only the next delivery.
const ReentryCase cReentryCases[] = {
    {"UnsubscribesItself", "ABC", 'B', [](Scene& s) { s.Get('B').UnSubscribe(cID); },
     {"A", "B", "C"}, {"A", "C"}},
    {"UnsubscribesALaterOne", "ABC", 'A', [](Scene& s) { s.Get('B').UnSubscribe(cID); },
     {"A", "C"}, {"A", "C"}},
    {"UnsubscribesAnEarlierOne", "ABC", 'B', [](Scene& s) { s.Get('A').UnSubscribe(cID); },
     {"A", "B", "C"}, {"B", "C"}},
    {"UnsubscribesEveryone", "ABC", 'A',
     [](Scene& s) {
         // A's own call completes, but the table is then empty, so B and C are never told.
         for (char n : {'A', 'B', 'C'})
             s.Get(n).UnSubscribe(cID);
     },
     {"A"}, {}},
    {"SubscribedTwiceUnsubscribesTheOccurrenceBeingCalled", "ABA", 'A',
     [](Scene& s) { s.Get('A').UnSubscribe(cID); }, {"A", "B", "A"}, {"B", "A"}},
    {"SubscribesANewOne", "ABC", 'A', [](Scene& s) { s.Get('D').Subscribe(cID); },
     {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
    {"LastSubscribesANewOne", "ABC", 'C', [](Scene& s) { s.Get('D').Subscribe(cID); },
     {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
    {"ResubscribesItselfAtTheEnd", "ABC", 'A',
     [](Scene& s) {
         // Unsubscribing and resubscribing moves A to the end of the table, so the same delivery
         // reaches A again.
         s.Get('A').UnSubscribe(cID);
         s.Get('A').Subscribe(cID);
     },
     {"A", "B", "C", "A"}, {"B", "C", "A"}},
    {"DeletesALaterOne", "ABC", 'A', [](Scene& s) { s.Delete('B'); }, {"A", "C"}, {"A", "C"}},
    {"DeletesItself", "ABC", 'B', [](Scene& s) { s.Delete('B'); }, {"A", "B", "C"}, {"A", "C"}},
    {"DeletesAnEarlierOne", "ABC", 'C', [](Scene& s) { s.Delete('A'); }, {"A", "B", "C"},
     {"B", "C"}},
    {"DeletesEveryoneAndItself", "ABC", 'B',
     [](Scene& s) {
         // While B is being called, A is deleted (already passed) and C is deleted (not yet
         // reached). B then deletes itself.
         s.Delete('A');
         s.Delete('C');
         s.Delete('B');
     },
     {"A", "B"}, {}},
    {"SendsAgainOnTheSameID", "ABC", 'B', [](Scene&) { SendOn(cID); },
     {"A", "B", "A", "B", "C", "C"}, {"A", "B", "C"}},
    {"SubscribesAndSendsOnAnotherID", "ABC", 'A',
     [](Scene& s) {
         // The nested send on 12 delivers D then A, in subscription order, inside A's call. Only
         // then does the outer delivery go on to B.
         s.Get('D').Subscribe(12);
         s.Get('A').Subscribe(12);
         SendOn(12);
     },
     {"A", "D@12", "A@12", "B", "C"}, {"A", "B", "C"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SignalReentry, ::testing::ValuesIn(cReentryCases),
                         [](const ::testing::TestParamInfo<ReentryCase>& info) {
                             return std::string(info.param.name);
                         });

struct Point {
    int32_t x, y;
};

TEST(SignalTypes, AnIDBelongsToTheTypeOfItsFirstUse)
{
    CallLog log;
    Receiver empty("E", log, 9);
    empty.Subscribe(9);

    try {
        // Id 9 was created for GEmptyMessage, so asking for it as a Point signal throws exception
        // id 40017.
        GSignal<Point>::GetOrCreateSignal(9);
        ADD_FAILURE() << "an id used with another message type";
    } catch (const GSimpleException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40017);
    }

    LoggingReceiver<Point> point("P", log, 9);
    // Subscribe and UnSubscribe with the wrong type both throw and leave no subscription.
    EXPECT_THROW(point.Subscribe(9), GSimpleException);
    EXPECT_FALSE(point.IsSubscribed(9));
    EXPECT_THROW(point.UnSubscribe(9), GSimpleException);

    SendOn(9);
    EXPECT_EQ(log, (CallLog{"E"}));

    // The other way round: a point signal refuses empty messages.
    point.Subscribe(10);
    Point sent{3, -4};
    point.mHook = [&](LoggingReceiver<Point>&, int32_t, const Point& p) {
        EXPECT_EQ(p.x, sent.x);
        EXPECT_EQ(p.y, sent.y);
    };
    GSignal<Point>::GetOrCreateSignal(10)->Send(sent);
    // Sending an empty message on the Point signal throws and logs nothing.
    EXPECT_THROW(SendOn(10), GSimpleException);
    EXPECT_EQ(log, (CallLog{"E", "P@10"}));
}

TEST(SignalFailure, AReceiverThatThrowsStopsTheDeliveryAndLeavesTheSignalUsable)
{
    CallLog log;
    Receiver a("A", log, cID), b("B", log, cID), delayed("D", log, cID);
    LoggingConsolidatedReceiver consolidated("K", log);
    a.Subscribe(cID);
    b.Subscribe(cID);
    delayed.SubscribeDelayed(cID);
    GSignal<GEmptyMessage>& signal = *GSignal<GEmptyMessage>::GetOrCreateSignal(cID);
    consolidated.SubscribeConsolidated(signal);

    bool fail = true;
    a.mHook = [&](Receiver&, int32_t, const GEmptyMessage&) {
        if (fail)
            throw std::runtime_error("receiver failed");
    };
    // A's throw ends the walk before B. The test expects that no delayed copy is queued and no
    // consolidated mark is set.
    EXPECT_THROW(signal.Send(GEmptyMessage()), std::runtime_error);
    EXPECT_EQ(log, (CallLog{"A"})) << "the walk stops";
    EXPECT_FALSE(SignalProbe::IsPending(signal)) << "consolidated receivers are not marked";
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"A"})) << "nothing was queued, nobody marked";

    // The lock is free: another thread takes it and sends.
    bool otherCanLock = false;
    // Another thread can take the lock, so the throw released it.
    std::thread([&] { otherCanLock = SignalProbe::CanLock(signal); }).join();
    EXPECT_TRUE(otherCanLock);
    fail = false;
    log.clear();
    // The send is made from another thread. The delayed copy and consolidated mark it leaves are
    // delivered by the run on this thread.
    std::thread([&] { signal.Send(GEmptyMessage()); }).join();
    EXPECT_EQ(log, (CallLog{"A", "B"}));
    GSignalBase::SendDelayedSignals();
    EXPECT_EQ(log, (CallLog{"A", "B", "D", "K"}));
}

TEST(SignalFailure, AnExceptionFromANestedSendReleasesEveryLock)
{
    CallLog log;
    Receiver outer("O", log, cID), inner("I", log, cID);
    outer.Subscribe(cID);
    inner.Subscribe(12);
    inner.mHook = [](Receiver&, int32_t, const GEmptyMessage&) { throw GSimpleException(2450); };
    outer.mHook = [](Receiver&, int32_t, const GEmptyMessage&) { SendOn(12); };
    // The inner exception passes out through the outer receiver's send.
    EXPECT_THROW(SendOn(cID), GSimpleException);
    EXPECT_EQ(log, (CallLog{"O", "I@12"}));

    bool both = false;
    std::thread([&] {
        // Both signals' locks are free after the nested failure.
        both = SignalProbe::CanLock(*GSignal<GEmptyMessage>::GetOrCreateSignal(cID)) &&
               SignalProbe::CanLock(*GSignal<GEmptyMessage>::GetOrCreateSignal(12));
    }).join();
    EXPECT_TRUE(both);
}

}  // namespace
