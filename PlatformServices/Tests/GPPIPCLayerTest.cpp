// The printer processor's messaging layer: nested starts, the core layer and
// the manager it starts, its texts, and a start whose manager cannot be made.
#include "GPPIPCLayer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "GBasicFrameworkCoreLayer.h"
#include "GPPIPCManager.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"
#include "MappedBlock.h"
#include "SharedMemoryTestSupport.h"

namespace {

using IPCTests::MappedBlock;
using SharedMemoryTests::RaisedID;

std::string Text(int32_t id)
{
    const GBuffer bytes = GStringPool::GetString(id).GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

TEST(GPPIPCLayer, NestedStartsShareOneManagerAndTheLastStopEndsTheCore)
{
    const int32_t coreBefore = GBasicFrameworkCoreLayer::GetInitializeCount();
    ASSERT_TRUE(GPPIPCLayer::Initialize());
    GPPIPCManager* manager = GPPIPCManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), coreBefore + 1);
    ASSERT_TRUE(GPPIPCLayer::Initialize());
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 2);
    EXPECT_EQ(GPPIPCManager::GetInstance(), manager);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), coreBefore + 1);
    // A sender that registered no receiver: the tables exist, without entries.
    EXPECT_EQ(MappedBlock("Session\\1\\QvlShDGIPC_PP").Word(8), 12);
    EXPECT_EQ(MappedBlock("Global\\QvlShDGIPC_PP").Word(8), 12);
    EXPECT_EQ(manager->GetSessionRegistrationID(), 0);

    GPPIPCLayer::Finalize();
    EXPECT_EQ(GPPIPCManager::GetInstance(), manager);
    GPPIPCLayer::Finalize();
    EXPECT_EQ(GPPIPCManager::GetInstance(), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), coreBefore);
    GPPIPCLayer::Finalize();
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 0);
    EXPECT_FALSE(MappedBlock::Exists("Session\\1\\QvlShDGIPC_PP"));
}

TEST(GPPIPCLayer, RegistersItsTextsInEnglish)
{
    ASSERT_TRUE(GPPIPCLayer::Initialize());
    const std::pair<int32_t, const char*> texts[] = {
        {30050000, "Could not create the semaphore (common resources lock)"},
        {30050001, "Could not lock the semaphore"},
        {30050002, "Could not unlock the semaphore"},
        {30050003, "Named semaphore already exist but could not unlink"},
        {30050004, "Launch"},
        {30050005, "Delete"},
        {30050006, "Make Drop"},
        {30050007, "Manual Reset"},
        {30050008, "Reset"},
    };
    for (const auto& text : texts)
        EXPECT_EQ(Text(text.first), text.second) << text.first;
    GPPIPCLayer::Finalize();
}

TEST(GPPIPCLayer, AManagerThatCannotOpenItsTableStopsTheCoreAgain)
{
    // A session table of another version makes the manager fail.
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3088,
                                            "Session\\1\\QvlShDGIPC_PP");
        ASSERT_NE(mapping, nullptr);
        {
            MappedBlock block("Session\\1\\QvlShDGIPC_PP");
            ASSERT_TRUE(block.IsOpen());
            block.SetSizeWord(3088);
            block.SetWord(0, 7);
        }
        const int32_t coreBefore = GBasicFrameworkCoreLayer::GetInitializeCount();
        EXPECT_EQ(RaisedID([] { GPPIPCLayer::Initialize(); }), 40154);
        EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 0);
        EXPECT_EQ(GPPIPCManager::GetInstance(), nullptr);
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), coreBefore);
        CloseHandle(mapping);
        GBasicFrameworkCoreLayer::Finalize();
    }
    ASSERT_TRUE(GPPIPCLayer::Initialize());
    EXPECT_NE(GPPIPCManager::GetInstance(), nullptr);
    GPPIPCLayer::Finalize();
}

}  // namespace
