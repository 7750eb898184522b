#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GAESSupportLayer.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GCodecCoreLayerLink.h"
#include "GFlateSupportLayer.h"
#include "GJBIG2SupportLayer.h"
#include "GJPEGSupportLayer.h"
#include "GJPXSupportLayer.h"
#include "GMD5SupportLayer.h"
#include "GRC4SupportLayer.h"
#include "GTIFFSupportLayer.h"
#include "GWinAnsiEncoding.h"

namespace {

// The core layer as the support layers see it: references counted, the start
// made to fail on demand.
std::atomic<int> gStarts{0};
std::atomic<int> gStops{0};
std::atomic<bool> gStartFails{false};

bool CountedStart()
{
    ++gStarts;
    return !gStartFails;
}

void CountedStop()
{
    ++gStops;
}

class SupportLayers : public ::testing::Test {
protected:
    void SetUp() override { GCodecCoreLayerLink::SetCalls(CountedStart, CountedStop); }
    void TearDown() override { GCodecCoreLayerLink::SetCalls(nullptr, nullptr); }
};

struct Layer {
    const char* name;
    bool (*initialize)();
    void (*finalize)();
};

const Layer cForwardingLayers[] = {
    {"MD5", GMD5SupportLayer::Initialize, GMD5SupportLayer::Finalize},
    {"Flate", GFlateSupportLayer::Initialize, GFlateSupportLayer::Finalize},
    {"AES", GAESSupportLayer::Initialize, GAESSupportLayer::Finalize},
    {"TIFF", GTIFFSupportLayer::Initialize, GTIFFSupportLayer::Finalize},
    {"JBIG2", GJBIG2SupportLayer::Initialize, GJBIG2SupportLayer::Finalize},
    {"RC4", GRC4SupportLayer::Initialize, GRC4SupportLayer::Finalize},
    {"JPEG", GJPEGSupportLayer::Initialize, GJPEGSupportLayer::Finalize},
};

TEST_F(SupportLayers, EveryCallOfTheForwardingLayersIsOneCoreReference)
{
    for (const Layer& layer : cForwardingLayers) {
        SCOPED_TRACE(layer.name);
        gStarts = 0;
        gStops = 0;
        gStartFails = false;
        EXPECT_TRUE(layer.initialize());
        EXPECT_TRUE(layer.initialize());
        EXPECT_EQ(gStarts, 2);
        layer.finalize();
        layer.finalize();
        EXPECT_EQ(gStops, 2);
        gStartFails = true;
        EXPECT_FALSE(layer.initialize()) << "the core layer's result";
        EXPECT_EQ(gStarts, 3);
    }
}

TEST_F(SupportLayers, LayerObjectsAreScopes)
{
    {
        GMD5SupportLayer md5;
        GFlateSupportLayer flate;
        GAESSupportLayer aes;
        GTIFFSupportLayer tiff;
        GJBIG2SupportLayer jbig2;
        GRC4SupportLayer rc4;
        GJPXSupportLayer jpx;
        GJPEGSupportLayer jpeg;
        EXPECT_EQ(gStarts, 8);
        EXPECT_EQ(gStops, 0);
        EXPECT_EQ(GJPXSupportLayer::sInitialized, 1);
    }
    EXPECT_EQ(gStops, 8);
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
}

TEST_F(SupportLayers, JPXCountsItsOwnStarts)
{
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 3);
    EXPECT_EQ(gStarts, 1) << "only the first start takes a core reference";
    GJPXSupportLayer::Finalize();
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(gStops, 0);
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(gStops, 1) << "the last stop gives it back";
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(gStarts, 2) << "a new first start";
    GJPXSupportLayer::Finalize();
}

TEST_F(SupportLayers, JPXStartThatFailsIsTriedAgain)
{
    gStartFails = true;
    EXPECT_FALSE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0) << "the count stays as it was";
    EXPECT_FALSE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(gStarts, 2) << "every call tries again";
    gStartFails = false;
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(gStarts, 3);
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 1);
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(gStops, 1);
}

TEST_F(SupportLayers, JPXFinalizeWithoutAStartChangesNothing)
{
    GJPXSupportLayer::Finalize();
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
    EXPECT_EQ(gStops, 0);
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(gStarts, 1) << "the next start still starts";
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(gStops, 1);
}

TEST_F(SupportLayers, JPXCountHoldsUnderThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                GJPXSupportLayer::Initialize();
                GJPXSupportLayer::Finalize();
            }
        });
    }
    GJPXSupportLayer::Initialize();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 1);
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
    EXPECT_EQ(gStarts, gStops);
}

// The core layer's first start held open until released, then failing; every
// later start succeeds. Counts the core layer's running starts.
std::mutex gHeldMutex;
std::condition_variable gHeldChanged;
bool gHeldEntered = false;
bool gHeldReleased = false;
std::atomic<int> gRunning{0};

bool HeldFirstStart()
{
    if (++gStarts == 1) {
        std::unique_lock<std::mutex> lock(gHeldMutex);
        gHeldEntered = true;
        gHeldChanged.notify_all();
        gHeldChanged.wait(lock, [] { return gHeldReleased; });
        return false;
    }
    ++gRunning;
    return true;
}

void RunningStop()
{
    ++gStops;
    --gRunning;
}

TEST_F(SupportLayers, JPXSecondStartDuringAFailingFirstOneIsToldOnlyWhatHappened)
{
    GCodecCoreLayerLink::SetCalls(HeldFirstStart, RunningStop);
    std::atomic<bool> firstResult{true};
    std::thread first([&] { firstResult = GJPXSupportLayer::Initialize(); });
    {
        std::unique_lock<std::mutex> lock(gHeldMutex);
        gHeldChanged.wait(lock, [] { return gHeldEntered; });
    }
    // The second start comes while the first is held; it reports what it
    // saw then.
    std::atomic<bool> secondDone{false};
    std::atomic<int> runningWhenToldStarted{-1};
    std::thread second([&] {
        if (GJPXSupportLayer::Initialize())
            runningWhenToldStarted = gRunning.load();
        secondDone = true;
    });
    // Give a second start that does not wait its chance to return first.
    for (int i = 0; i < 100 && !secondDone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard<std::mutex> lock(gHeldMutex);
        gHeldReleased = true;
    }
    gHeldChanged.notify_all();
    first.join();
    second.join();
    EXPECT_FALSE(firstResult);
    EXPECT_EQ(runningWhenToldStarted, 1) << "the second start was told started while no core layer ran";
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 1);
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(gRunning, 0) << "a stop without its start";
    EXPECT_EQ(gStops, 1);
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
}

TEST(CodecCoreLayerLink, ForwardsToTheCoreLayerByDefault)
{
    // Each support layer holds one start of the core while it runs.
    EXPECT_TRUE(GFlateSupportLayer::Initialize());
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    EXPECT_NE(GWinAnsiEncoding::GetInstance(), nullptr) << "the core runs";
    EXPECT_TRUE(GJPXSupportLayer::Initialize());
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 2);
    GFlateSupportLayer::Finalize();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    GJPXSupportLayer::Finalize();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
    EXPECT_EQ(GWinAnsiEncoding::GetInstance(), nullptr) << "the last stop stops the core";
}

}  // namespace
