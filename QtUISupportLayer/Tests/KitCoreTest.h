#pragma once
// A fixture for kit widgets that use the framework: the core layer started
// for the test, and the user's preferences as a module in memory (-3).
#include <gtest/gtest.h>

#include "GBasicFrameworkCoreLayer.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"

namespace KitTest {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        GPreferences::SetPrefModule(GPreferences::cUserModuleID, new GPrefMemoryModule, true);
    }

    void TearDown() override
    {
        GPreferences::RemovePrefModule(GPreferences::cUserModuleID);
        GBasicFrameworkCoreLayer::Finalize();
    }
};

}  // namespace KitTest
