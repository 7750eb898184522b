// The serialised start of the framework layer from several threads, and the
// process-wide Japanese-environment flag.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "BasicFrameworkSafeInitializer.h"
#include "EncodeEnvironment.h"
#include "GBasicFrameworkLayer.h"

using Quorvel::BasicFrameworkSafeInitializer;

namespace {

struct LayerCounts {
    int32_t starts = GBasicFrameworkLayer::GetStartCountForTesting();
    int32_t stops = GBasicFrameworkLayer::GetStopCountForTesting();
    int32_t StartsSince() const { return GBasicFrameworkLayer::GetStartCountForTesting() - starts; }
    int32_t StopsSince() const { return GBasicFrameworkLayer::GetStopCountForTesting() - stops; }
};

TEST(SafeInitializer, NestedHoldersOnTwoThreadsStartAndStopTheLayerOnce)
{
    const LayerCounts counts;
    std::promise<void> firstHolds, firstMayEnd;
    std::thread first([&] {
        BasicFrameworkSafeInitializer outer;
        EXPECT_TRUE(outer.isInitialized());
        firstHolds.set_value();
        firstMayEnd.get_future().wait();
    });
    std::thread second([&] {
        firstHolds.get_future().wait();
        BasicFrameworkSafeInitializer outer;
        BasicFrameworkSafeInitializer inner;
        EXPECT_TRUE(inner.isInitialized());
    });
    second.join();
    EXPECT_EQ(counts.StartsSince(), 1);
    EXPECT_EQ(counts.StopsSince(), 0) << "the first thread still holds the layer";
    firstMayEnd.set_value();
    first.join();
    EXPECT_EQ(counts.StartsSince(), 1);
    EXPECT_EQ(counts.StopsSince(), 1);
}

// Many starts and stops racing: the mutex keeps the layer's plain count
// whole (ThreadSanitizer watches the same test).
TEST(SafeInitializer, RacingHoldersKeepTheLayerRunningWhileOneHolds)
{
    const LayerCounts counts;
    {
        BasicFrameworkSafeInitializer held;
        auto churn = [] {
            for (int i = 0; i < 2000; ++i) {
                BasicFrameworkSafeInitializer outer;
                BasicFrameworkSafeInitializer inner;
            }
        };
        std::thread a(churn), b(churn);
        a.join();
        b.join();
        EXPECT_EQ(counts.StartsSince(), 1);
        EXPECT_EQ(counts.StopsSince(), 0);
    }
    EXPECT_EQ(counts.StopsSince(), 1);
    {
        BasicFrameworkSafeInitializer again;
    }
    EXPECT_EQ(counts.StartsSince(), 2);
    EXPECT_EQ(counts.StopsSince(), 2);
}

TEST(EncodeEnvironment, FlagIsFalseUntilSet)
{
    EXPECT_FALSE(Quorvel::EncodeEnvironment::runningInJapaneseEnvironment());
    Quorvel::EncodeEnvironment::setRunningInJapaneseEnvironment(true);
    EXPECT_TRUE(Quorvel::EncodeEnvironment::runningInJapaneseEnvironment());
    Quorvel::EncodeEnvironment::setRunningInJapaneseEnvironment(false);
    EXPECT_FALSE(Quorvel::EncodeEnvironment::runningInJapaneseEnvironment());
}

}  // namespace
