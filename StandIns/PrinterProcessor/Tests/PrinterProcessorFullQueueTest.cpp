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

// A printer processor started with the options, its queue held by the test
// with the old record in it.
class FullQueueTarget {
public:
    FullQueueTarget(const std::string& jobs, const std::vector<std::string>& options)
        : program(jobs, options), held(program.ID(), program.SessionRegistrationID())
    {
        if (held.block.IsOpen())
            PutRecords(held.block, cOldRecord);
    }
    bool Ready() { return program.ID() > 0 && held.block.IsOpen(); }
    int32_t Busy() { return BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()); }

    PrinterProcessor program;
    HeldQueue held;
};

// The sender program's run with the job in a file: its output and exit code.
struct SenderRun {
    std::string file;
    std::string output;
    int exitCode = -1;
};

SenderRun SendJobFile(int32_t target, const std::string& folder)
{
    SenderRun run;
    run.file = folder + "/job";
    WriteWholeFile(run.file, cJob);
    Sender sender(target, {run.file});
    if (sender.Started() && sender.WaitForEnd()) {
        run.output = sender.Output();
        run.exitCode = sender.ExitCode();
    }
    return run;
}

}  // namespace

TEST_F(PrinterProcessorTest, ASenderThatFindsTheQueueFullFailsAfterTheWaitAndLeavesTheQueueAsItWas)
{
    const std::string jobs = NewFolder("jobs");
    FullQueueTarget target(jobs, {"--no-read"});
    ASSERT_TRUE(target.Ready());
    const SenderRun run = SendJobFile(target.program.ID(), NewFolder("payloads"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output, "failed " + run.file + " 40152\n");
    EXPECT_EQ(QueuedRecords(target.held.block), cOldRecord);
    EXPECT_EQ(target.Busy(), 0);
    EXPECT_EQ(target.program.Terminate(), 0);
    EXPECT_TRUE(JobFiles(jobs).empty());
}

TEST_F(PrinterProcessorTest, ASenderThatFindsTheQueueFullPlacesTheJobOnceTheReaderMakesRoom)
{
    const std::string jobs = NewFolder("jobs");
    // Reads only after the sender has met the full queue.
    FullQueueTarget target(jobs, {"--pump-delay-ms", "1200"});
    ASSERT_TRUE(target.Ready());
    const SenderRun run = SendJobFile(target.program.ID(), NewFolder("payloads"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "sent " + run.file + "\n");
    ASSERT_NE(target.program.WaitFor("job "), "");
    const std::vector<std::string> stored = JobFiles(jobs);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + stored[0]), cJob);
    EXPECT_EQ(target.held.block.Word(4), 8);
    EXPECT_EQ(target.Busy(), 0);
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
        FullQueueTarget target(NewFolder(std::string("jobs-") + test.name), {"--no-read"});
        ASSERT_TRUE(target.Ready());
        hook = WatchingHook();
        hook.onSleep = [&](int pause) {
            if (pause == test.changeAtPause)
                PutRecords(target.held.block, test.refill ? *test.refill : std::string());
        };
        EXPECT_EQ(SendRaisedID(target.program.ID(), cJob), GPPIPCManager::cNotTaken);
        EXPECT_EQ(hook.sleeps, 11);
        EXPECT_EQ(hook.busyRaised, 1);
        EXPECT_EQ(QueuedRecords(target.held.block), test.left ? *test.left : std::string());
        EXPECT_EQ(target.Busy(), 0);
        // Nothing was kept for a later pass.
        Manager().ForceProcessPendingMessages();
        EXPECT_EQ(hook.busyRaised, 1);
        EXPECT_EQ(target.program.Terminate(), 0);
    }
}
