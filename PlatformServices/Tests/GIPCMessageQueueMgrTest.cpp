// The registration table: its header and entries as another process sees
// them, the id draw, removal, a full table, damaged content, ids drawn by
// several processes, a peer killed holding the lock, and the tables of two
// sessions.
#include "GIPCMessageQueueMgr.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "GIPMutexBase.h"
#include "IPCTestSupport.h"
#include "PWin32IPMutexImp.h"
#include "SharedMemoryTestSupport.h"

namespace {

using namespace IPCTests;
using SharedMemoryTests::RaisedID;
using Entries = std::vector<std::pair<int32_t, int32_t>>;
using Table = GIPCMessageQueueMgr;

using RegistrationTable = IPCTest;

// A test table is 8204 bytes plus a size word. It has a 12-byte header: version 1 at offset 0, a
// counter at 4 seeded from clock() while the constructor runs, and the end offset at 8. After that
// comes room for 1024 entries of 8 bytes each, the process id and then the queue id.
TEST_F(RegistrationTable, ANewTableReadsVersionClockAndEndOffset)
{
    const clock_t before = clock();
    Table table(Table::cTestTable);
    const clock_t after = clock();
    MappedBlock block(TableName("GIPCTest"));
    ASSERT_TRUE(block.IsOpen());
    EXPECT_EQ(block.SizeWord(), 8204 + 4);
    EXPECT_EQ(block.Word(0), 1);
    EXPECT_GE(block.Word(4), int32_t(before));
    EXPECT_LE(block.Word(4), int32_t(after));
    // An empty table ends right after its header, at 12.
    EXPECT_EQ(block.Word(8), 12);
    // Making the test table does not create the live table's name.
    EXPECT_FALSE(MappedBlock::Exists(TableName("GIPC")));

    const int32_t id = table.Register(1234);
    EXPECT_GE(id, 1);
    EXPECT_LE(id, 32767);
    // One registration moves the end by one 8-byte entry, from 12 to 20, and the drawn id lies
    // within 1..32767.
    EXPECT_EQ(block.Word(8), 20);
    EXPECT_EQ(block.Entries(), (Entries{{1234, id}}));
    EXPECT_TRUE(table.IsRegistered(1234));
    EXPECT_FALSE(table.IsRegistered(1235));
}

TEST_F(RegistrationTable, TheLiveTableIsGIPCAndAnotherVersionIsRefused)
{
    {
        Table table(Table::cLiveTable);
        MappedBlock block(TableName("GIPC"));
        ASSERT_TRUE(block.IsOpen());
        // With the version word zeroed, a further construction over the same block is refused with
        // 40154.
        block.SetWord(0, 0);
        EXPECT_EQ(RaisedID([] { Table other(Table::cLiveTable); }), 40154);
    }
    // Once the table and the view have closed, the name no longer exists.
    EXPECT_FALSE(MappedBlock::Exists(TableName("GIPC")));
}

TEST_F(RegistrationTable, IdsFollowTheSampleGeneratorSeededWithTheRaisedCounter)
{
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    // Seeded at 41, the counter is raised to 42 by the draw, and that draw gives 19081.
    block.SetWord(4, 41);
    EXPECT_EQ(table.Register(500), 19081);
    EXPECT_EQ(block.Word(4), 42);
    // The same seed again: 19081 is taken, so the next number of the sequence.
    block.SetWord(4, 41);
    EXPECT_EQ(table.Register(501), 17033);
    EXPECT_EQ(block.Entries(), (Entries{{500, 19081}, {501, 17033}}));
}

TEST_F(RegistrationTable, RemovingAnEntryMovesTheLastIntoItsPlace)
{
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    const int32_t a = table.Register(100), b = table.Register(200), c = table.Register(300);
    // Removing b, the middle of a, b, c, copies c into b's slot and cuts the end from 36 to 28.
    table.Unregister(200, b);
    EXPECT_EQ(block.Entries(), (Entries{{100, a}, {300, c}}));
    EXPECT_EQ(block.Word(8), 28);
    table.Unregister(200, b);  // gone already: nothing changes
    table.Unregister(300, a);  // both ids must match
    EXPECT_EQ(block.Entries(), (Entries{{100, a}, {300, c}}));
    table.Unregister(300, c);
    EXPECT_EQ(block.Entries(), (Entries{{100, a}}));
}

TEST_F(RegistrationTable, RemovingAProcessLooksAtEveryMovedEntryAgain)
{
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    const int32_t a1 = table.Register(7);
    const int32_t b = table.Register(8);
    const int32_t c = table.Register(9);
    const int32_t a2 = table.Register(7);
    ASSERT_EQ(block.Entries(), (Entries{{7, a1}, {8, b}, {9, c}, {7, a2}}));
    // Removing process 7 from 7, 8, 9, 7 copies the last entry, also process 7, into slot 0. That
    // slot is checked again, so it goes too and 9 moves in, leaving 9, 8.
    table.Unregister(7);
    EXPECT_EQ(block.Entries(), (Entries{{9, c}, {8, b}}));
    EXPECT_FALSE(table.IsRegistered(7));
}

TEST_F(RegistrationTable, TheDestructorRemovesOnlyItsOwnEntries)
{
    Table keeper(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    const int32_t kept = keeper.Register(10);
    {
        // Every entry registered through other, its repeated process 11 included, is removed when
        // it is destroyed, while keeper's entry stays.
        Table other(Table::cTestTable);
        other.Register(11);
        other.Register(12);
        other.Register(11);
        ASSERT_EQ(block.Entries().size(), 4u);
    }
    EXPECT_EQ(block.Entries(), (Entries{{10, kept}}));
}

TEST_F(RegistrationTable, TheEntryAfterTheLastOneFitsGivesZero)
{
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    std::set<int32_t> ids;
    // 1024 registrations fill the table exactly: 12 + 1024 × 8 = 8204.
    for (int32_t i = 0; i < 1024; ++i)
        ids.insert(table.Register(1000 + i));
    EXPECT_EQ(ids.size(), 1024u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(block.Word(8), 8204);
    // The 1025th finds no room: 0 comes back, the end stays at 8204 and nothing is listed for it.
    EXPECT_EQ(table.Register(5000), 0);
    EXPECT_EQ(block.Word(8), 8204);
    EXPECT_FALSE(table.IsRegistered(5000));
    GTable<Table::SessionRegistration> all;
    table.GetRegistered(all);
    EXPECT_EQ(all.GetCount(), 1024);
}

TEST_F(RegistrationTable, IdsDrawnByProcessesOneAfterAnotherDiffer)
{
    Table keeper(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    // Each child registers and ends without its destructor, leaving its entry.
    auto registerInChild = [] {
        ChildProcess child([](ChildProcess& self) {
            GShMemID::Initialize();
            // The table is leaked and _exit skips destructors, so the entry outlives the child,
            // while keeper keeps the block mapped meanwhile.
            auto* table = new Table(Table::cTestTable);
            const int32_t id = table->Register(int32_t(getpid()));
            // The child answers 'r' for a real id and '0' when the draw gave 0.
            self.Send(id > 0 ? 'r' : '0');
            self.Receive();
            _exit(0);
        });
        return child.Receive() == 'r';
    };
    // The counter starts from this process's processor time, and some starts
    // make one of the first six ids 19081 or 17033 (from 28594, say): start
    // it where none of them does.
    block.SetWord(4, 1000);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(registerInChild());
    EXPECT_EQ(block.Word(4), 1006);  // each process drew from the shared counter
    // Two processes seeded alike: the second must step past the first's id.
    block.SetWord(4, 41);
    ASSERT_TRUE(registerInChild());
    block.SetWord(4, 41);
    ASSERT_TRUE(registerInChild());
    const Entries entries = block.Entries();
    ASSERT_EQ(entries.size(), 8u);
    std::set<int32_t> ids;
    for (const auto& entry : entries)
        ids.insert(entry.second);
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids.count(0), 0u);
    // With the same seed both times, the first child got 19081. The second found that id in the
    // shared table and took the next value, 17033, just as within one process.
    EXPECT_EQ(entries[6].second, 19081);
    EXPECT_EQ(entries[7].second, 17033);
}

struct EndOffsetCase {
    int32_t written;
    int32_t repaired;
};

TEST_F(RegistrationTable, ADamagedEndOffsetIsCutBackToTheLastWholeEntry)
{
    // Any end below 12 becomes 12. Otherwise it is cut back to the last whole entry, so 25 and 27
    // give 12 + 8 = 20. Anything past 8204, up to the int32 maximum, becomes 8204.
    const EndOffsetCase cases[] = {
        {4, 12}, {0, 12}, {-100, 12}, {11, 12}, {13, 12}, {25, 20}, {27, 20},
        {28, 28}, {8205, 8204}, {9000, 8204}, {0x7FFFFFFF, 8204},
    };
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    for (const EndOffsetCase& c : cases) {
        SCOPED_TRACE(c.written);
        // Every slot holds a valid entry, with the process id equal to its offset and queue ids
        // 1..1024, so the listed count depends only on the end.
        for (int32_t at = 12; at < 8204; at += 8) {
            block.SetWord(at, at);  // process id
            block.SetWord(at + 4, 1 + (at - 12) / 8);
        }
        block.SetWord(8, c.written);
        GTable<Table::SessionRegistration> all;
        // The listing writes the repaired end back into the table.
        table.GetRegistered(all);
        EXPECT_EQ(block.Word(8), c.repaired);
        EXPECT_EQ(all.GetCount(), (c.repaired - 12) / 8);
    }
}

TEST_F(RegistrationTable, EntriesThatCannotNameAQueueAreNeverListed)
{
    Table table(Table::cTestTable);
    MappedBlock block(TableName("GIPCTest"));
    // Entries with a process id of 0 or below, or a queue id outside 1..32767, are left out, so
    // only the last three qualify.
    const Entries written{{0, 5}, {-3, 6}, {20, 0}, {21, -1}, {22, 32768}, {23, 32767}, {24, 1}, {20, 7}};
    for (size_t i = 0; i < written.size(); ++i) {
        block.SetWord(12 + 8 * int32_t(i), written[i].first);
        block.SetWord(16 + 8 * int32_t(i), written[i].second);
    }
    block.SetWord(8, 12 + 8 * int32_t(written.size()));
    GTable<Table::SessionRegistration> all;
    table.GetRegistered(all);
    Entries listed;
    for (int32_t i = 0; i < all.GetCount(); ++i) {
        // Every listed pair carries the session whose table it came from.
        EXPECT_EQ(all[i].first, OwnSession());
        listed.emplace_back(all[i].second.first, all[i].second.second);
    }
    EXPECT_EQ(listed, (Entries{{23, 32767}, {24, 1}, {20, 7}}));
    int32_t session = -99;
    GTable<int32_t> ids;
    // Process 20 has two entries, but its id 0 is out of range, so only 7 comes back, together
    // with the session.
    table.GetRegistered(20, session, ids);
    ASSERT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(session, OwnSession());
    table.GetRegistered(21, session, ids);
    EXPECT_EQ(ids.GetCount(), 0);
    EXPECT_FALSE(table.IsRegistered(21));
    // A new id is drawn past every id in the table, valid or not.
    block.SetWord(4, 41);
    // The id of slot 0, whose process 0 the listing skips, becomes 19081, the first draw for seed
    // 41.
    block.SetWord(16, 19081);
    EXPECT_EQ(table.Register(30), 17033);
}

TEST_F(RegistrationTable, APeerKilledHoldingTheLockLeavesItToTheNextOperation)
{
    ChildProcess holder([](ChildProcess& self) {
        // The child holds the same lock the test table takes.
        GIPMutexBase<PWin32IPMutexImp> mutex(GIPPrefix::cSharedMemoryLock, GBuffer("GIPCTest"));
        mutex.Lock();
        self.Send('h');
        self.Receive();
    });
    ASSERT_EQ(holder.Receive(), 'h');
    holder.Kill();
    // The mutex left by the killed holder is taken over, so registering goes through.
    Table table(Table::cTestTable);
    const int32_t id = table.Register(77);
    EXPECT_NE(id, 0);
    EXPECT_TRUE(table.IsRegistered(77));
}

TEST_F(RegistrationTable, EachSessionHasATableAndTheFullListingNamesBoth)
{
    // A peer process in session 2 registers in that session's table.
    Peer peer({"STANDIN_SESSION=2"});
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    ASSERT_EQ(OwnSession(), 1);
    Table table(Table::cLiveTable);
    const int32_t own = table.Register(int32_t(getpid()));
    // Each session maps its own table, named with the session number.
    MappedBlock first(TableName("GIPC", 1));
    MappedBlock second(TableName("GIPC", 2));
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(first.Entries(), (Entries{{int32_t(getpid()), own}}));
    ASSERT_EQ(second.Entries().size(), 1u);
    EXPECT_EQ(second.Entries()[0].first, peer.Pid());

    GTable<Table::SessionRegistration> all;
    table.GetRegistered(all);
    std::set<std::pair<int32_t, std::pair<int32_t, int32_t>>> listed;
    for (int32_t i = 0; i < all.GetCount(); ++i)
        listed.insert({all[i].first, {all[i].second.first, all[i].second.second}});
    // The full listing gathers both sessions' tables and tags each entry with its session.
    EXPECT_EQ(listed, (std::set<std::pair<int32_t, std::pair<int32_t, int32_t>>>{
                          {1, {int32_t(getpid()), own}}, {2, second.Entries()[0]}}));
    int32_t session = 0;
    GTable<int32_t> ids;
    // The lookup by process id also searches the other session and reports where it found the
    // entry.
    table.GetRegistered(peer.Pid(), session, ids);
    EXPECT_EQ(session, 2);
    ASSERT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(ids[0], second.Entries()[0].second);
    EXPECT_FALSE(table.IsRegistered(peer.Pid()));  // only the own session's table
}

}  // namespace
