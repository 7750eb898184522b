// The framework layer's start and roll-back over the real layers, watched
// through a table whose entries record each call before they pass it on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GBasicFrameworkCoreLayer.h"
#include "GBasicFrameworkLayer.h"
#include "GClipboard.h"
#include "GDesktopServicesLayer.h"
#include "GErrorReporter.h"
#include "GJPXSupportLayer.h"
#include "GSimpleException.h"
#include "GString.h"

namespace {

using Layer = GBasicFrameworkLayer::Layer;
const int kCount = GBasicFrameworkLayer::cLayerCount;

std::vector<std::string> gCalls;
int gFailStartAt = -1;
int gThrowStartAt = -1;
int gThrowStopAt = -1;

template <int I>
bool RecordedStart()
{
    const Layer& layer = GBasicFrameworkLayer::GetLayers()[I];
    gCalls.push_back(std::string("start ") + layer.name);
    if (I == gFailStartAt)
        return false;
    if (I == gThrowStartAt)
        throw GSimpleException(40010);
    return layer.initialize();
}

template <int I>
void RecordedStop()
{
    const Layer& layer = GBasicFrameworkLayer::GetLayers()[I];
    gCalls.push_back(std::string("stop ") + layer.name);
    layer.finalize();
    if (I == gThrowStopAt)
        throw GSimpleException(40010);
}

template <int... I>
std::vector<Layer> MakeRecordedLayers(std::integer_sequence<int, I...>)
{
    return {Layer{GBasicFrameworkLayer::GetLayers()[I].name, &RecordedStart<I>, &RecordedStop<I>}...};
}

class RecordingReporter : public GErrorReporter {
public:
    explicit RecordingReporter(int& reports) : mReports(reports) {}
    void Report(const GString&) const override { ++mReports; }

private:
    int& mReports;
};

class FrameworkLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        GErrorReporter::SetInstance(new RecordingReporter(reports));
    }
    void TearDown() override
    {
        GErrorReporter::SetInstance(nullptr);
        gFailStartAt = gThrowStartAt = gThrowStopAt = -1;
        GDesktopServicesLayer::SetCoreLayerCalls(nullptr, nullptr);
    }

    bool Start() { return GBasicFrameworkLayer::InitializeLayers(layers.data(), kCount); }
    void Stop() { GBasicFrameworkLayer::FinalizeLayers(layers.data(), kCount); }

    static void ExpectEverythingStopped()
    {
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
        EXPECT_EQ(GJPXSupportLayer::sInitialized, 0);
        EXPECT_EQ(GDesktopServicesLayer::sInitialized, 0);
        EXPECT_EQ(GClipboard::GetInstance(), nullptr);
    }

    std::vector<Layer> layers = MakeRecordedLayers(std::make_integer_sequence<int, kCount>());
    int reports = 0;
};

TEST_F(FrameworkLayer, TheStartOrderIsCoreCodecLayersThenDesktopServices)
{
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i)
        names.push_back(GBasicFrameworkLayer::GetLayers()[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"Core", "MD5", "Flate", "AES", "TIFF", "JBIG2", "RC4", "JPX",
                                               "JPEG", "DesktopServices"}));
}

TEST_F(FrameworkLayer, AllLayersStartEachCountRaisedOnceAndStopInReverse)
{
    ASSERT_TRUE(GBasicFrameworkLayer::Initialize());
    // Every layer holds one core reference; the JPX layer and the desktop
    // services count their own starts.
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), kCount);
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 1);
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 1);
    EXPECT_NE(GClipboard::GetInstance(), nullptr);
    ASSERT_TRUE(GBasicFrameworkLayer::Initialize());
    // Only the forwarding layers take another core reference.
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 2 * kCount - 2);
    EXPECT_EQ(GJPXSupportLayer::sInitialized, 2);
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 2);
    GBasicFrameworkLayer::Finalize();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), kCount);
    EXPECT_NE(GClipboard::GetInstance(), nullptr);
    GBasicFrameworkLayer::Finalize();
    ExpectEverythingStopped();
    EXPECT_EQ(reports, 0);
}

TEST_F(FrameworkLayer, RecordedTableStartsAndStopsInOrder)
{
    ASSERT_TRUE(Start());
    Stop();
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "start Core", "start MD5", "start Flate", "start AES", "start TIFF", "start JBIG2",
                          "start RC4", "start JPX", "start JPEG", "start DesktopServices",
                          "stop DesktopServices", "stop JPEG", "stop JPX", "stop RC4", "stop JBIG2",
                          "stop TIFF", "stop AES", "stop Flate", "stop MD5", "stop Core"}));
    ExpectEverythingStopped();
}

TEST_F(FrameworkLayer, AFailingJpegLayerFinalisesTheLayersBeforeItInReverse)
{
    gFailStartAt = 8;
    EXPECT_FALSE(Start());
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "start Core", "start MD5", "start Flate", "start AES", "start TIFF", "start JBIG2",
                          "start RC4", "start JPX", "start JPEG", "stop JPX", "stop RC4", "stop JBIG2",
                          "stop TIFF", "stop AES", "stop Flate", "stop MD5", "stop Core"}));
    ExpectEverythingStopped();
    EXPECT_EQ(reports, 0) << "a false is no exception";
}

TEST_F(FrameworkLayer, AFailingDesktopServicesStartLeavesItsCountAndALaterStartWorks)
{
    GDesktopServicesLayer::SetCoreLayerCalls([] { return false; }, [] {});
    EXPECT_FALSE(GBasicFrameworkLayer::Initialize());
    ExpectEverythingStopped();
    GDesktopServicesLayer::SetCoreLayerCalls(nullptr, nullptr);
    ASSERT_TRUE(GBasicFrameworkLayer::Initialize());
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 1);
    EXPECT_NE(GClipboard::GetInstance(), nullptr);
    GBasicFrameworkLayer::Finalize();
    ExpectEverythingStopped();
}

TEST_F(FrameworkLayer, AnExceptionFromTheCoreStartGivesFalseAndIsReported)
{
    gThrowStartAt = 0;
    EXPECT_FALSE(Start());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"start Core"})) << "nothing else was started";
    EXPECT_EQ(reports, 1);
    ExpectEverythingStopped();
}

TEST_F(FrameworkLayer, AnExceptionFromALaterLayerRollsBackTheLayersBeforeIt)
{
    gThrowStartAt = 4;
    EXPECT_FALSE(Start());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"start Core", "start MD5", "start Flate", "start AES",
                                                "start TIFF", "stop AES", "stop Flate", "stop MD5",
                                                "stop Core"}));
    EXPECT_EQ(reports, 1);
    ExpectEverythingStopped();
}

TEST_F(FrameworkLayer, AStopThatRaisesLetsTheOthersStopThenPassesOn)
{
    ASSERT_TRUE(Start());
    gThrowStopAt = 7;
    EXPECT_THROW(Stop(), GSimpleException);
    EXPECT_EQ(gCalls.back(), "stop Core");
    ExpectEverythingStopped();
}

TEST_F(FrameworkLayer, TheScopeFormHoldsTheFrameworkForItsLife)
{
    const int32_t starts = GBasicFrameworkLayer::GetStartCountForTesting();
    const int32_t stops = GBasicFrameworkLayer::GetStopCountForTesting();
    {
        GBasicFrameworkLayer outer;
        GBasicFrameworkLayer inner;
        EXPECT_EQ(GDesktopServicesLayer::sInitialized, 2);
        EXPECT_EQ(GBasicFrameworkLayer::GetStartCountForTesting(), starts + 1);
    }
    EXPECT_EQ(GBasicFrameworkLayer::GetStopCountForTesting(), stops + 1);
    ExpectEverythingStopped();
}

}  // namespace
