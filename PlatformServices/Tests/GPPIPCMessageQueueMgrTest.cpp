// The printer processor's registration tables: the session table and the
// global table with their 12-byte entries, the busy word that counts the
// senders, and the listings the global table gives for every session.
#include "GPPIPCMessageQueueMgr.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "IPCTestSupport.h"
#include "SharedMemoryTestSupport.h"

namespace {

using namespace IPCTests;
using SharedMemoryTests::RaisedID;
using Entries = std::vector<std::pair<int32_t, int32_t>>;
using Table = GPPIPCMessageQueueMgr;

using PPRegistrationTable = IPCTest;

const char cSessionTable[] = "Session\\1\\QvlShDGIPCTest_PP";
const char cGlobalTable[] = "Global\\QvlShDGIPCTest_PP";

TEST_F(PPRegistrationTable, SessionAndGlobalTablesLieUnderTheirPrefixesWithTwelveByteEntries)
{
    const clock_t before = clock();
    Table session(false, Table::cTestTable);
    Table global(true, Table::cTestTable);
    const clock_t after = clock();
    EXPECT_FALSE(session.IsGlobal());
    EXPECT_TRUE(global.IsGlobal());
    EXPECT_TRUE(session.WasCreated());
    for (const char* name : {cSessionTable, cGlobalTable}) {
        SCOPED_TRACE(name);
        MappedBlock block(name);
        ASSERT_TRUE(block.IsOpen());
        EXPECT_EQ(block.SizeWord(), 3084 + 4);
        EXPECT_EQ(block.Word(0), 1);
        EXPECT_GE(block.Word(4), int32_t(before));
        EXPECT_LE(block.Word(4), int32_t(after));
        EXPECT_EQ(block.Word(8), 12);
    }
    EXPECT_FALSE(MappedBlock::Exists("Session\\1\\QvlShDGIPC_PP"));

    const int32_t first = session.Register(1234);
    const int32_t second = session.Register(5678);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    MappedBlock block(cSessionTable);
    EXPECT_EQ(block.Word(8), 36);
    EXPECT_EQ(block.Entries(12), (Entries{{1234, first}, {5678, second}}));
    EXPECT_EQ(block.Word(20), 0);
    EXPECT_EQ(block.Word(32), 0);
    EXPECT_TRUE(session.IsRegistered(1234));
    // Each table answers for its own memory only.
    EXPECT_FALSE(global.IsRegistered(1234));
}

TEST_F(PPRegistrationTable, TheBusyWordCountsSendersAndNeverGoesBelowZero)
{
    Table table(false, Table::cTestTable);
    const int32_t other = table.Register(1111);
    const int32_t id = table.Register(2222);
    MappedBlock block(cSessionTable);
    const int32_t busyAt = 12 + 12 + 8;
    table.SetBusy(2222, id, true);
    EXPECT_EQ(block.Word(busyAt), 1);
    EXPECT_TRUE(table.IsBusy(2222, id));
    table.SetBusy(2222, id, true);
    EXPECT_EQ(block.Word(busyAt), 2);
    table.SetBusy(2222, id, false);
    EXPECT_EQ(block.Word(busyAt), 1);
    EXPECT_TRUE(table.IsBusy(2222, id));
    table.SetBusy(2222, id, false);
    table.SetBusy(2222, id, false);
    EXPECT_EQ(block.Word(busyAt), 0);
    EXPECT_FALSE(table.IsBusy(2222, id));
    // Only the entry of that pair counts.
    EXPECT_FALSE(table.IsBusy(1111, other));
    EXPECT_EQ(block.Word(12 + 8), 0);
    table.SetBusy(2222, id + 1, true);
    table.SetBusy(3333, id, true);
    EXPECT_EQ(block.Word(12 + 8), 0);
    EXPECT_EQ(block.Word(busyAt), 0);
    EXPECT_FALSE(table.IsBusy(3333, id));
    // A damaged word counts as no sender.
    block.SetWord(busyAt, -5);
    EXPECT_TRUE(table.IsBusy(2222, id));
    table.SetBusy(2222, id, true);
    EXPECT_EQ(block.Word(busyAt), 1);
}

TEST_F(PPRegistrationTable, RemovingAnEntryMovesTheLastWithItsBusyWordIntoItsPlace)
{
    Table table(false, Table::cTestTable);
    const int32_t a = table.Register(10);
    const int32_t b = table.Register(20);
    const int32_t c = table.Register(30);
    table.SetBusy(30, c, true);
    table.Unregister(10, a);
    MappedBlock block(cSessionTable);
    EXPECT_EQ(block.Entries(12), (Entries{{30, c}, {20, b}}));
    EXPECT_EQ(block.Word(20), 1);
    EXPECT_EQ(block.Word(32), 0);
    EXPECT_TRUE(table.IsBusy(30, c));
    table.Register(30);
    table.Unregister(30);
    EXPECT_EQ(block.Entries(12), (Entries{{20, b}}));
}

TEST_F(PPRegistrationTable, TheGlobalTableListsItsEntriesOnceForEveryListedSession)
{
    Table session(false, Table::cTestTable);
    Table global(true, Table::cTestTable);
    const int32_t local = session.Register(111);
    const int32_t shared = global.Register(222);
    GTable<int32_t> listed;
    GSessionInfo::GetInstance()->GetSessionIDs(listed);
    std::vector<int32_t> sessions;
    for (int32_t i = 0; i < listed.GetCount(); ++i)
        if (listed[i] != -1)  // not listed from Windows Vista on
            sessions.push_back(listed[i]);
    ASSERT_GE(sessions.size(), 2u);  // the services' session and this one

    GTable<Table::SessionRegistration> all;
    global.GetRegistered(all);
    ASSERT_EQ(size_t(all.GetCount()), sessions.size());
    for (int32_t i = 0; i < all.GetCount(); ++i) {
        EXPECT_EQ(all[i].first, sessions[size_t(i)]);
        EXPECT_EQ(all[i].second, Table::Registration(222, shared));
    }
    int32_t found = -2;
    GTable<int32_t> ids;
    global.GetRegistered(222, found, ids);
    EXPECT_EQ(found, sessions[0]);
    ASSERT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(ids[0], shared);

    // The session tables of all sessions: only this one exists.
    session.GetRegistered(all);
    ASSERT_EQ(all.GetCount(), 1);
    EXPECT_EQ(all[0].first, OwnSession());
    EXPECT_EQ(all[0].second, Table::Registration(111, local));
    session.GetRegistered(222, found, ids);
    EXPECT_EQ(ids.GetCount(), 0);
}

TEST_F(PPRegistrationTable, AnotherVersionIsRefusedAndTheObjectTakesItsEntriesAlong)
{
    {
        Table table(false, Table::cTestTable);
        table.Register(77);
        MappedBlock block(cSessionTable);
        EXPECT_EQ(block.Word(8), 24);
        block.SetWord(0, 2);
        EXPECT_EQ(RaisedID([] { Table other(false, Table::cTestTable); }), 40154);
        block.SetWord(0, 1);
        Table second(false, Table::cTestTable);
        second.Register(88);
        EXPECT_EQ(block.Word(8), 36);
        EXPECT_FALSE(second.WasCreated());
    }
    EXPECT_FALSE(MappedBlock::Exists(cSessionTable));
}

TEST_F(PPRegistrationTable, ADamagedEndOffsetIsCutBackToTheLastWholeTwelveByteEntry)
{
    Table table(false, Table::cTestTable);
    const int32_t id = table.Register(42);
    MappedBlock block(cSessionTable);
    const std::pair<int32_t, int32_t> cases[] = {{30, 24}, {5, 12}, {99999, 3084}, {-8, 12}};
    for (const auto& damaged : cases) {
        block.SetWord(8, damaged.first);
        table.IsRegistered(42);
        EXPECT_EQ(block.Word(8), damaged.second) << damaged.first;
        block.SetWord(8, 24);
    }
    EXPECT_TRUE(table.IsRegistered(42));
    EXPECT_EQ(block.Entries(12), (Entries{{42, id}}));
}

}  // namespace
