// The desktop services' nested starts over the real core layer, and a core
// start made to fail through the layer's seam.
#include <gtest/gtest.h>

#include "GBasicFrameworkCoreLayer.h"
#include "GClipboard.h"
#include "GDesktopServicesLayer.h"
#include "GSimpleException.h"
#include "GWinAnsiEncoding.h"

namespace {

int gCoreStarts = 0;
int gCoreStops = 0;

bool FailingStart()
{
    ++gCoreStarts;
    return false;
}

bool ThrowingStart()
{
    ++gCoreStarts;
    throw GSimpleException(40010);
}

void CountedStop()
{
    ++gCoreStops;
}

class DesktopServicesLayer : public ::testing::Test {
protected:
    void TearDown() override { GDesktopServicesLayer::SetCoreLayerCalls(nullptr, nullptr); }
};

TEST_F(DesktopServicesLayer, NestedStartsHoldOneCoreReferenceAndTheClipboard)
{
    EXPECT_EQ(GClipboard::GetInstance(), nullptr);
    EXPECT_TRUE(GDesktopServicesLayer::Initialize());
    EXPECT_TRUE(GDesktopServicesLayer::Initialize());
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 2);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    GClipboard* clipboard = GClipboard::GetInstance();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_NE(GWinAnsiEncoding::GetInstance(), nullptr) << "the core runs";
    GDesktopServicesLayer::Finalize();
    EXPECT_EQ(GClipboard::GetInstance(), clipboard);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    GDesktopServicesLayer::Finalize();
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 0);
    EXPECT_EQ(GClipboard::GetInstance(), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
}

TEST_F(DesktopServicesLayer, AFinalizeWithoutAStartChangesNothing)
{
    GDesktopServicesLayer::Finalize();
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 0);
    {
        GDesktopServicesLayer scope;
        EXPECT_EQ(GDesktopServicesLayer::sInitialized, 1) << "the next start still starts";
        EXPECT_NE(GClipboard::GetInstance(), nullptr);
    }
    EXPECT_EQ(GClipboard::GetInstance(), nullptr);
}

TEST_F(DesktopServicesLayer, AFailedStartLeavesTheCountSoThatALaterStartWorks)
{
    GDesktopServicesLayer::SetCoreLayerCalls(FailingStart, CountedStop);
    EXPECT_FALSE(GDesktopServicesLayer::Initialize());
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 0);
    EXPECT_EQ(GClipboard::GetInstance(), nullptr);
    GDesktopServicesLayer::SetCoreLayerCalls(ThrowingStart, CountedStop);
    EXPECT_THROW(GDesktopServicesLayer::Initialize(), GSimpleException);
    EXPECT_EQ(GDesktopServicesLayer::sInitialized, 0);
    EXPECT_EQ(gCoreStarts, 2);
    EXPECT_EQ(gCoreStops, 0) << "a core that did not start is not stopped";
    GDesktopServicesLayer::SetCoreLayerCalls(nullptr, nullptr);
    EXPECT_TRUE(GDesktopServicesLayer::Initialize());
    EXPECT_NE(GClipboard::GetInstance(), nullptr);
    GDesktopServicesLayer::Finalize();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
}

}  // namespace
