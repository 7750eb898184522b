// Observable states: stored and negated booleans, integer states and the
// adapter between them, with their destruction orders and copies.
#include <gtest/gtest.h>

#include <memory>

#include "GBool2NStateAdapter.h"
#include "GBoolStateNOT.h"
#include "GNState.h"
#include "GSimpleBoolState.h"
#include "ObserverTestSupport.h"

namespace {

TEST(SimpleBoolState, NotifiesOnlyWhenTheValueChanges)
{
    UpdateLog log;
    GSimpleBoolState state;
    EXPECT_FALSE(state.Get());
    LoggingObserver a("a", log), b("b", log);
    state.Attach(&a, 0);
    state.Attach(&b, 0);
    // A new state starts false, so setting false tells nobody.
    state.Set(false);
    EXPECT_TRUE(log.empty());
    state.Set(true);
    EXPECT_EQ(log, (UpdateLog{"a", "b"}));
    EXPECT_EQ(a.lastSubject, &state);
    // Assigning behaves like Set: true again adds nothing, while false reaches both observers, so
    // the log grows from 2 to 4 entries.
    state = true;
    EXPECT_EQ(log.size(), 2u);
    state = false;
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(static_cast<bool>(state));
    GSimpleBoolState on(true);
    EXPECT_TRUE(on.Get());
    EXPECT_TRUE(static_cast<bool>(on));
}

TEST(NState, NotifiesOnEverySetAndStoresValuesOutsideItsRange)
{
    UpdateLog log;
    GNState state(3, 1);
    EXPECT_EQ(state.Get(), 1);
    EXPECT_EQ(state.GetNumStates(), 3);
    LoggingObserver a("a", log), b("b", log);
    state.Attach(&a, 0);
    state.Attach(&b, 1);
    state.Set(1);
    // Here b, attached with 1, is told before a, attached with 0.
    EXPECT_EQ(log, (UpdateLog{"b", "a"})) << "the same value notifies every observer";
    // 7 lies outside the 3 states but is stored as given, and the number of states stays 3.
    state.Set(7);
    EXPECT_EQ(state.Get(), 7);
    EXPECT_EQ(state.GetNumStates(), 3);
    state.Set(-2);
    EXPECT_EQ(state.Get(), -2);
    EXPECT_EQ(log.size(), 6u);
}

TEST(BoolStateNOT, NegatesItsSourceAndPassesItsNotificationsOn)
{
    UpdateLog log;
    GSimpleBoolState source;
    GBoolStateNOT negation(source);
    EXPECT_TRUE(negation.Get());
    // The negation attaches itself to its source on construction.
    EXPECT_TRUE(source.IsAttached(&negation));
    LoggingObserver watcher("w", log);
    negation.Attach(&watcher, 0);
    source.Set(true);
    EXPECT_FALSE(negation.Get());
    EXPECT_FALSE(static_cast<bool>(negation));
    EXPECT_EQ(log, (UpdateLog{"w"}));
    // The watcher is told that the negation changed, not the source.
    EXPECT_EQ(watcher.lastSubject, static_cast<GSubject*>(&negation));
    source.Set(true);  // no change, no notification
    EXPECT_EQ(log.size(), 1u);
}

TEST(BoolStateNOT, AnyNotificationOfAWatchedSubjectIsPassedOn)
{
    UpdateLog log;
    GSimpleBoolState source;
    GBoolStateNOT negation(source);
    LoggingObserver watcher("w", log);
    negation.Attach(&watcher, 0);
    // The negation passes on an update from any subject it observes, not only the one it was built
    // on.
    OpenSubject other;
    other.Attach(&negation, 0);
    other.Notify(3);  // the aspect form forwards to the plain one
    EXPECT_EQ(log, (UpdateLog{"w"}));
}

TEST(BoolStateNOT, DestructionInEitherOrderLeavesNoLink)
{
    UpdateLog log;
    {
        GSimpleBoolState source;
        LoggingObserver plain("p", log);
        source.Attach(&plain, 1);
        {
            GBoolStateNOT negation(source);
            // The plain observer plus the negation.
            EXPECT_EQ(source.GetNumObservers(), 2);
        }
        EXPECT_EQ(source.GetNumObservers(), 1);
        source.Set(true);
        EXPECT_EQ(log, (UpdateLog{"p"}));
    }
    {
        auto source = std::make_unique<GSimpleBoolState>();
        GBoolStateNOT negation(*source);
        LoggingObserver watcher("w", log);
        negation.Attach(&watcher, 0);
        source.reset();  // the negation must not touch it afterwards
        // The negation keeps its own observer after its source has gone.
        EXPECT_EQ(negation.GetNumObservers(), 1);
    }
}

TEST(BoolStateNOT, ACopyWatchesTheSameSourceAndKeepsTheObservers)
{
    UpdateLog log;
    GSimpleBoolState source;
    auto original = std::make_unique<GBoolStateNOT>(source);
    LoggingObserver watcher("w", log);
    original->Attach(&watcher, 0);
    // The copy attaches itself to the same source and takes over the original's observers.
    GBoolStateNOT copy(*original);
    EXPECT_EQ(source.GetNumObservers(), 2);
    EXPECT_TRUE(copy.IsAttached(&watcher));
    original.reset();
    // After the original is destroyed, only the copy is left on the source.
    EXPECT_EQ(source.GetNumObservers(), 1);
    source.Set(true);
    EXPECT_FALSE(copy.Get());
    EXPECT_EQ(log, (UpdateLog{"w"})) << "told through the copy";
}

TEST(Bool2NStateAdapter, TheTargetTakesTheSourceValueAtOnceAndOnEveryChange)
{
    UpdateLog log;
    GSimpleBoolState source(true);
    GNState target(2, 5);
    LoggingObserver watcher("w", log);
    target.Attach(&watcher, 0);
    // Construction at once writes 1 for true into the target, replacing its 5, and notifies the
    // watcher.
    GBool2NStateAdapter adapter(&source, &target);
    EXPECT_EQ(target.Get(), 1);
    EXPECT_EQ(log, (UpdateLog{"w"}));
    EXPECT_TRUE(source.IsAttached(&adapter));
    source.Set(false);
    EXPECT_EQ(target.Get(), 0);
    source.Set(true);
    EXPECT_EQ(target.Get(), 1);
    // One notification on tying plus one for each of the two changes.
    EXPECT_EQ(log.size(), 3u);
}

TEST(Bool2NStateAdapter, AfterUntyingTheOldSourceNoLongerReachesTheTarget)
{
    GSimpleBoolState source(true);
    GNState target(2, 0);
    GBool2NStateAdapter adapter(&source, &target);
    EXPECT_EQ(target.Get(), 1);
    // A null source unties the adapter from the old one.
    adapter.Set(nullptr, &target);
    EXPECT_EQ(source.GetNumObservers(), 0);
    source.Set(false);
    EXPECT_EQ(target.Get(), 1);
    // Tying again to a source takes its value at once.
    GSimpleBoolState second(false);
    adapter.Set(&second, &target);
    EXPECT_EQ(target.Get(), 0);
    // A null target also unties the adapter from its source, so the change of second no longer
    // reaches the target.
    adapter.Set(&second, nullptr);
    second.Set(true);
    EXPECT_EQ(target.Get(), 0);
    EXPECT_EQ(second.GetNumObservers(), 0);
}

TEST(Bool2NStateAdapter, UpdatesFromOtherSubjectsAreIgnored)
{
    GSimpleBoolState source(false), other(false);
    GNState target(2, 0);
    GBool2NStateAdapter adapter(&source, &target);
    other.Attach(&adapter, 0);
    // 7 is a value the adapter never writes, so any write by it would show.
    target.Set(7);
    other.Set(true);
    EXPECT_EQ(target.Get(), 7);
    GBool2NStateAdapter untied;  // null pair: nothing to do
    other.Attach(&untied, 0);
    other.Set(false);
    EXPECT_EQ(target.Get(), 7);
}

TEST(Bool2NStateAdapter, DestructionInEveryOrderAndCopies)
{
    // 0 source, 1 adapter, 2 a copy of the adapter; the target outlives them.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        GNState target(2, 0);
        auto source = std::make_unique<GSimpleBoolState>(true);
        auto adapter = std::make_unique<GBool2NStateAdapter>(source.get(), &target);
        auto copy = std::make_unique<GBool2NStateAdapter>(*adapter);
        EXPECT_EQ(source->GetNumObservers(), 2);
        // Each order removes the source, the adapter and the copy one by one; while the source
        // lives, it is flipped after each removal.
        for (int index : order) {
            if (index == 0)
                source.reset();
            else
                (index == 1 ? adapter : copy).reset();
            if (source) {
                const int live = (adapter ? 1 : 0) + (copy ? 1 : 0);
                EXPECT_EQ(source->GetNumObservers(), live);
                const int32_t before = target.Get();
                source->Set(!source->Get());
                // The target follows the source only while at least one adapter is left, and keeps
                // its old value otherwise.
                EXPECT_EQ(target.Get(), live > 0 ? int32_t(source->Get()) : before);
            }
        }
    }
}

}  // namespace
