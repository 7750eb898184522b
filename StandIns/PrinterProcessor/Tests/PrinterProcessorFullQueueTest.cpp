// A printer processor whose queue has no room for the job, met by a process
// that only sends, as the export does: it waits for room within the delivery
// wait and fails when none comes. (A listening process keeps the job for a
// later pass: PrinterProcessorPeersTest.)
#include "PrinterProcessorTestSupport.h"

using namespace PrinterProcessorTests;

namespace {

// A record that leaves no room for a 5,000-byte job: 30,020 of the queue's
// 32,760 bytes.
const std::string cOldRecord = QueueRecord(4242, 777, std::string(30000, 'o'));
const std::string cJob(5000, 'j');

void PutRecords(MappedBlock& queue, const std::string& records)
{
    queue.SetBytes(8, records);
    queue.SetWord(4, 8 + int32_t(records.size()));
}

std::string QueuedRecords(const MappedBlock& queue)
{
    return queue.Bytes(8, queue.Word(4) - 8);
}

}  // namespace

TEST_F(PrinterProcessorTest, ASenderThatFindsTheQueueFullFailsAfterTheWaitAndLeavesTheQueueAsItWas)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs, {"--no-read"});
    ASSERT_GT(program.ID(), 0);
    HeldQueue held(program.ID(), program.SessionRegistrationID());
    ASSERT_TRUE(held.block.IsOpen());
    PutRecords(held.block, cOldRecord);
    const std::string file = NewFolder("payloads") + "/job";
    WriteWholeFile(file, cJob);

    Sender sender(program.ID(), {file});
    ASSERT_TRUE(sender.Started());
    ASSERT_TRUE(sender.WaitForEnd());
    const std::string output = sender.Output();
    EXPECT_EQ(sender.ExitCode(), 1) << output;
    EXPECT_EQ(output, "failed " + file + " 40152\n");
    EXPECT_EQ(QueuedRecords(held.block), cOldRecord);
    EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_TRUE(JobFiles(jobs).empty());
}

TEST_F(PrinterProcessorTest, ASenderThatFindsTheQueueFullPlacesTheJobOnceTheReaderMakesRoom)
{
    const std::string jobs = NewFolder("jobs");
    // Reads only after the sender has met the full queue.
    PrinterProcessor program(jobs, {"--pump-delay-ms", "1200"});
    ASSERT_GT(program.ID(), 0);
    HeldQueue held(program.ID(), program.SessionRegistrationID());
    ASSERT_TRUE(held.block.IsOpen());
    PutRecords(held.block, cOldRecord);
    const std::string file = NewFolder("payloads") + "/job";
    WriteWholeFile(file, cJob);

    Sender sender(program.ID(), {file});
    ASSERT_TRUE(sender.Started());
    ASSERT_TRUE(sender.WaitForEnd());
    EXPECT_EQ(sender.ExitCode(), 0) << sender.Output();
    EXPECT_EQ(sender.Output(), "sent " + file + "\n");
    ASSERT_NE(program.WaitFor("job "), "");
    const std::vector<std::string> stored = JobFiles(jobs);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + stored[0]), cJob);
    EXPECT_EQ(held.block.Word(4), 8);
    EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
}

// The queue as the sender's pauses find it: still full, emptied and filled
// again by another sender before the next try, or emptied only at the last
// pause, after which the placed record has no time left to be taken.
TEST_F(PrinterProcessorTest, AQueueWithoutRoomForTheWholeWaitFailsTheSendWithNothingOfTheJobLeft)
{
    const std::string other = QueueRecord(4343, 778, std::string(31000, 'n'));
    const struct {
        const char* name;
        int changeAtPause;          // 0: never
        const std::string* refill;  // what fills the emptied queue; null: nothing
        const std::string* left;    // the records afterwards
    } cases[] = {
        {"stays full", 0, nullptr, &cOldRecord},
        {"filled again by another sender", 4, &other, &other},
        {"room at the last pause", 11, nullptr, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PrinterProcessor program(NewFolder(std::string("jobs-") + test.name), {"--no-read"});
        ASSERT_GT(program.ID(), 0);
        HeldQueue held(program.ID(), program.SessionRegistrationID());
        ASSERT_TRUE(held.block.IsOpen());
        PutRecords(held.block, cOldRecord);
        hook = WatchingHook();
        hook.onSleep = [&](int pause) {
            if (pause == test.changeAtPause)
                PutRecords(held.block, test.refill ? *test.refill : std::string());
        };
        EXPECT_EQ(SendRaisedID(program.ID(), cJob), GPPIPCManager::cNotTaken);
        EXPECT_EQ(hook.sleeps, 11);
        EXPECT_EQ(hook.busyRaised, 1);
        EXPECT_EQ(QueuedRecords(held.block), test.left ? *test.left : std::string());
        EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
        // Nothing was kept for a later pass.
        Manager().ForceProcessPendingMessages();
        EXPECT_EQ(hook.busyRaised, 1);
        EXPECT_EQ(program.Terminate(), 0);
    }
}
