// One printer processor and the export's road to it: the processes of the
// image name, their listening state and message 145 sent with SendRaw.
#include "GIPCMessageQueue.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GRandom.h"
#include "GSimpleException.h"
#include "PrinterProcessorTestSupport.h"

using namespace PrinterProcessorTests;

namespace {

const char cGlobalTable[] = "Global\\QvlShDGIPC_PP";

// A job record as the export writes it: dictionary text with quotes,
// backslashes and text outside ASCII, as UTF-8.
const std::string cJobRecord =
    "#BEGINDICT\r\n"
    "\"UserName\" \"J\xC3\xBCrgen \\\"the\\\" printer\"\r\n"
    "\"JobPath\" \"C:\\\\Users\\\\J\xC3\xBCrgen\\\\AppData\\\\Local\\\\Temp\\\\\xE6\x97\xA5\xE6\x9C\xAC.pdf\"\r\n"
    "\"PrinterName\" \"Ostrane \xE2\x80\x9CProof\xE2\x80\x9D\"\r\n"
    "\"PortName\" \"10987\"\r\n"
    "\"CopyCount\" \"1\"\r\n"
    "#ENDDICT\r\n";

// The first registration id that the ids' generator gives for the counter.
int32_t FirstDrawnID(int32_t counter)
{
    unsigned int seed = uint32_t(counter);
    for (;;) {
        const int32_t id = GFramework::rand_r(&seed);
        if (id != 0)
            return id;
    }
}

bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

TEST_F(PrinterProcessorTest, AReadyProgramHasOneEntryInItsSessionTableAndOneInTheGlobalTable)
{
    PrinterProcessor program(NewFolder("jobs"));
    ASSERT_GT(program.ID(), 0);
    EXPECT_EQ(program.ID(), program.Pid());
    const std::pair<const char*, int32_t> tables[] = {{cSessionTable, program.SessionRegistrationID()},
                                                      {cGlobalTable, program.GlobalRegistrationID()}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.first);
        MappedBlock block(table.first);
        ASSERT_TRUE(block.IsOpen());
        EXPECT_EQ(block.SizeWord(), 3084 + 4);
        EXPECT_EQ(block.Word(0), 1);
        EXPECT_EQ(block.Word(8), 24);
        EXPECT_EQ(block.Word(12), program.ID());
        EXPECT_EQ(block.Word(16), table.second);
        EXPECT_EQ(block.Word(20), 0);
        // One id was drawn, from the counter as it was raised for it.
        EXPECT_EQ(table.second, FirstDrawnID(block.Word(4)));
    }
    // The program counts as listening only once it is running and registered.
    EXPECT_TRUE(Contains(PrinterProcessorIDs(), program.ID()));
    EXPECT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
}

TEST_F(PrinterProcessorTest, TheEntryAfterTheTwoHundredFiftySixthGetsRegistrationIDZero)
{
    PrinterProcessor program(NewFolder("jobs"));
    ASSERT_GT(program.ID(), 0);
    GPPIPCMessageQueueMgr table(false, GPPIPCMessageQueueMgr::cLiveTable);
    const int32_t pid = GProcessInfo::GetInstance()->GetCurrentProcessID();
    for (int i = 2; i <= 256; ++i)
        ASSERT_NE(table.Register(pid), 0) << "entry " << i;
    EXPECT_EQ(table.Register(pid), 0);
    EXPECT_EQ(MappedBlock(cSessionTable).Word(8), 12 + 256 * 12);
}

TEST_F(PrinterProcessorTest, AJobRecordIsStoredByteForByteAfterAtMostTwoPauses)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    ASSERT_TRUE(Contains(PrinterProcessorIDs(), program.ID()));
    ASSERT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
    Manager().SendRaw(program.ID(), 145, Bytes(cJobRecord));
    EXPECT_LE(hook.sleeps, 2);
    EXPECT_EQ(hook.busyRaised, 1);
    ASSERT_NE(program.WaitFor("job "), "");
    const std::string own = std::to_string(GProcessInfo::GetInstance()->GetCurrentProcessID());
    ASSERT_EQ(JobFiles(jobs), std::vector<std::string>{"1-145-" + own + ".job"});
    EXPECT_EQ(ReadWholeFile(jobs + "/1-145-" + own + ".job"), cJobRecord);
    EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
    // Logged by ids and length, never by content.
    const std::string output = program.Output();
    EXPECT_NE(output.find("job 145 from " + own + ", " + std::to_string(cJobRecord.size()) + " bytes"),
              std::string::npos);
    EXPECT_EQ(output.find("Proof"), std::string::npos);
    EXPECT_EQ(program.Terminate(), 0);
}

TEST_F(PrinterProcessorTest, ARecordNobodyTakesFailsTheSendAfterElevenPausesAndLeavesTheQueue)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs, {"--no-read"});
    ASSERT_GT(program.ID(), 0);
    ASSERT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
    const std::string queue = QueueName(cSessionPrefix, program.ID(), program.SessionRegistrationID());
    const int32_t n = int32_t(cJobRecord.size());
    std::vector<std::string> seen;
    hook.onSleep = [&](int) {
        MappedBlock block(queue);
        seen.push_back(block.IsOpen() && block.Word(4) == 8 + 20 + n && block.Word(8) == 1 &&
                               block.Word(20) == 145 && block.Bytes(28, n) == cJobRecord
                           ? "queued"
                           : "missing");
        EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 1);
    };
    EXPECT_EQ(SendRaisedID(program.ID(), cJobRecord), GPPIPCManager::cNotTaken);
    EXPECT_EQ(hook.sleeps, 11);
    EXPECT_EQ(seen, std::vector<std::string>(11, "queued"));
    EXPECT_TRUE(!MappedBlock::Exists(queue) || MappedBlock(queue).Word(4) == 8);
    EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
    EXPECT_TRUE(JobFiles(jobs).empty());
    EXPECT_EQ(program.Terminate(), 0);
}

TEST_F(PrinterProcessorTest, AnUntakenRecordIsRemovedAndTheRecordsAroundItStay)
{
    PrinterProcessor program(NewFolder("jobs"), {"--no-read"});
    ASSERT_GT(program.ID(), 0);
    const int32_t pid = program.ID();
    const int32_t regid = program.SessionRegistrationID();
    HeldQueue held(pid, regid);
    MappedBlock& block = held.block;
    ASSERT_TRUE(block.IsOpen());
    const std::string before = IPCTests::Words({2, 12, 77, 0, 0});
    const std::string after = IPCTests::Words({1, 12 + 5, 4242, 146, 5}) + "later";
    block.SetBytes(8, before);
    block.SetWord(4, 8 + int32_t(before.size()));
    // Another sender's record arrives behind it during the wait.
    hook.onSleep = [&](int sleep) {
        if (sleep != 3)
            return;
        const int32_t end = block.Word(4);
        block.SetBytes(end, after);
        block.SetWord(4, end + int32_t(after.size()));
    };
    EXPECT_EQ(SendRaisedID(pid, cJobRecord), GPPIPCManager::cNotTaken);
    EXPECT_EQ(block.Word(4), 8 + int32_t(before.size() + after.size()));
    EXPECT_EQ(block.Bytes(8, int32_t(before.size() + after.size())), before + after);
}

TEST_F(PrinterProcessorTest, AProgramThatStartsReadingWithinTheWaitGetsTheJob)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs, {"--pump-delay-ms", "1200"});
    ASSERT_GT(program.ID(), 0);
    ASSERT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
    Manager().SendRaw(program.ID(), 145, Bytes(cJobRecord));
    EXPECT_GE(hook.sleeps, 1);
    EXPECT_LE(hook.sleeps, 11);
    ASSERT_NE(program.WaitFor("job "), "");
    ASSERT_EQ(JobFiles(jobs).size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), cJobRecord);
}

TEST_F(PrinterProcessorTest, AProgramThatDoesNotListenIsNotRegisteredAndGetsNothing)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs, {"--no-listen"});
    ASSERT_GT(program.ID(), 0);
    EXPECT_EQ(program.SessionRegistrationID(), 0);
    EXPECT_EQ(program.GlobalRegistrationID(), 0);
    EXPECT_TRUE(Contains(PrinterProcessorIDs(), program.ID()));
    EXPECT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cNotRegistered);
    Manager().SendRaw(program.ID(), 145, Bytes(cJobRecord));
    EXPECT_EQ(hook.busyRaised, 0);
    EXPECT_EQ(hook.sleeps, 0);
    EXPECT_EQ(MappedBlock(cSessionTable).Word(8), 12);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_TRUE(JobFiles(jobs).empty());
}

TEST_F(PrinterProcessorTest, TheLargestPayloadArrivesWholeAndOneByteMoreFailsAfterTheBusyWordWasRaised)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    std::string largest(32740, '\0');
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = char(i * 7 + i / 251);
    Manager().SendRaw(program.ID(), 145, Bytes(largest));
    ASSERT_NE(program.WaitFor("job "), "");
    ASSERT_EQ(JobFiles(jobs).size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), largest);

    int32_t busyWhenRaised = -1;
    hook.onBusy = [&](int32_t, int32_t pid, int32_t regid) { busyWhenRaised = BusyWord(cSessionTable, pid, regid); };
    EXPECT_EQ(SendRaisedID(program.ID(), largest + "x"), GPPIPCManager::cMessageTooLarge);
    EXPECT_EQ(busyWhenRaised, 1);
    EXPECT_EQ(BusyWord(cSessionTable, program.ID(), program.SessionRegistrationID()), 0);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(JobFiles(jobs).size(), 1u);
}

TEST_F(PrinterProcessorTest, AStoppedProgramLeavesBothTablesAndEndsWithZero)
{
    PrinterProcessor program(NewFolder("jobs"));
    ASSERT_GT(program.ID(), 0);
    const int32_t id = program.ID();
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_NE(program.Output().find("stopping"), std::string::npos);
    EXPECT_EQ(MappedBlock(cSessionTable).Word(8), 12);
    EXPECT_EQ(MappedBlock(cGlobalTable).Word(8), 12);
    EXPECT_EQ(Manager().GetListeningState(id), GIPCManager::cNotRegistered);
}

TEST_F(PrinterProcessorTest, AJobThatCannotBeStoredIsReportedAndTheProgramGoesOn)
{
    const std::string jobs = TestSandboxRoot() + "/not-yet";
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    // Taken from the queue, but the folder is missing.
    Manager().SendRaw(program.ID(), 145, Bytes("first"));
    EXPECT_NE(program.WaitFor("pump failed: cannot create a job"), "");
    mkdir(jobs.c_str(), 0700);
    Manager().SendRaw(program.ID(), 145, Bytes("second"));
    ASSERT_NE(program.WaitFor("job "), "");
    const std::string own = std::to_string(GProcessInfo::GetInstance()->GetCurrentProcessID());
    EXPECT_EQ(JobFiles(jobs), std::vector<std::string>{"2-145-" + own + ".job"});
    EXPECT_EQ(ReadWholeFile(jobs + "/2-145-" + own + ".job"), "second");
    EXPECT_EQ(program.Terminate(), 0);
}
