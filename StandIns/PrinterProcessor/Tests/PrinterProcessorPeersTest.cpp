// Several printer processors and senders at once, killed printer processors,
// damaged queues and other sessions.
#include "GIPCMessage.h"
#include "GIPCMessageQueue.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GPPIPCReceiver.h"
#include "PrinterProcessorTestSupport.h"

using namespace PrinterProcessorTests;

namespace {

// What the export does: message 145 to every listening printer processor.
int SendToEveryListeningPrinterProcessor(GPPIPCManager& manager, const std::string& job)
{
    int sent = 0;
    GTable<int32_t> ids;
    GProcessInfo::GetInstance()->GetProcessIDs(Utf8("VedoridUrizireriZuz.exe"), ids, false);
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        if (manager.GetListeningState(ids[i]) != GIPCManager::cListening)
            continue;
        manager.SendRaw(ids[i], 145, Bytes(job));
        ++sent;
    }
    return sent;
}

// Makes the test process a listening one, as a printer processor is.
class IgnoringReceiver : public GPPIPCReceiver {
public:
    void ReceiveMessage(const GIPCMessage&) override {}
};

}  // namespace

TEST_F(PrinterProcessorTest, EveryListeningPrinterProcessorStoresTheJob)
{
    const std::string firstJobs = NewFolder("first");
    const std::string secondJobs = NewFolder("second");
    PrinterProcessor first(firstJobs);
    PrinterProcessor second(secondJobs);
    ASSERT_GT(first.ID(), 0);
    ASSERT_GT(second.ID(), 0);
    EXPECT_EQ(SendToEveryListeningPrinterProcessor(Manager(), "job for both"), 2);
    ASSERT_NE(first.WaitFor("job "), "");
    ASSERT_NE(second.WaitFor("job "), "");
    for (const std::string& jobs : {firstJobs, secondJobs}) {
        ASSERT_EQ(JobFiles(jobs).size(), 1u) << jobs;
        EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), "job for both");
    }
}

TEST_F(PrinterProcessorTest, TwoSendersOfOneQueuedJobBothReturnAndTheJobIsStoredOnce)
{
    const std::string jobs = NewFolder("jobs");
    const std::string payload = NewFolder("payload") + "/job";
    WriteWholeFile(payload, "#BEGINDICT\r\n\"JobPath\" \"C:\\\\one.pdf\"\r\n#ENDDICT\r\n");
    // Both records meet in the queue before the program reads it.
    PrinterProcessor program(jobs, {"--pump-delay-ms", "2500"});
    ASSERT_GT(program.ID(), 0);
    {
        Sender first(program.ID(), {payload});
        Sender second(program.ID(), {payload});
        ASSERT_TRUE(first.WaitForEnd() && second.WaitForEnd());
        EXPECT_EQ(first.ExitCode(), 0) << first.Output();
        EXPECT_EQ(second.ExitCode(), 0) << second.Output();
    }
    ASSERT_NE(program.WaitFor("job "), "");
    EXPECT_EQ(program.Terminate(), 0);
    ASSERT_EQ(JobFiles(jobs).size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), ReadWholeFile(payload));
}

TEST_F(PrinterProcessorTest, TwoConcurrentSendersGetEveryJobStoredOnce)
{
    ExpectTwoSendersDeliverEveryJobOnce(6);
}

TEST_F(PrinterProcessorTest, AKilledPrinterProcessorIsNotListeningAndAnotherStillGetsJobs)
{
    PrinterProcessor killed(NewFolder("killed"));
    ASSERT_GT(killed.ID(), 0);
    killed.Kill();
    EXPECT_EQ(Manager().GetListeningState(killed.ID()), GIPCManager::cNotListening);
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor survivor(jobs);
    ASSERT_GT(survivor.ID(), 0);
    EXPECT_EQ(SendToEveryListeningPrinterProcessor(Manager(), "after the crash"), 1);
    ASSERT_NE(survivor.WaitFor("job "), "");
    ASSERT_EQ(JobFiles(jobs).size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), "after the crash");
}

TEST_F(PrinterProcessorTest, APrinterProcessorKilledHoldingTheTableLockLeavesItToTheNextOne)
{
    PrinterProcessor holder(NewFolder("holder"), {"--hold-table-lock"});
    ASSERT_GT(holder.ID(), 0);
    ASSERT_NE(holder.WaitFor("holding the table lock"), "");
    holder.Kill();
    // The abandoned mutex goes to the next one that asks.
    EXPECT_EQ(Manager().GetListeningState(holder.ID()), GIPCManager::cNotListening);
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor next(jobs);
    ASSERT_GT(next.ID(), 0);
    EXPECT_EQ(SendToEveryListeningPrinterProcessor(Manager(), "past the lock"), 1);
    ASSERT_NE(next.WaitFor("job "), "");
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs).at(0)), "past the lock");
}

TEST_F(PrinterProcessorTest, ADamagedRecordInItsQueueNeitherStopsTheProgramNorLaterJobs)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    const int32_t pid = program.ID();
    const int32_t regid = program.SessionRegistrationID();
    const std::string marker = "MARKER-7f3a9c-never-logged";
    {
        // A record whose size word claims nearly 2 GB, then one whose data
        // length disagrees with its size, both carrying the marker.
        HeldQueue held(pid, regid);
        MappedBlock& block = held.block;
        ASSERT_TRUE(block.IsOpen());
        const std::string records = IPCTests::Words({1, 0x7FFFFFF0, 4242, 145, int32_t(marker.size())}) + marker +
                                    IPCTests::Words({1, 12 + 3, 4242, 145, 1000}) + "abc";
        block.SetBytes(8, records);
        block.SetWord(4, 8 + int32_t(records.size()));
        GPPIPCMessageQueueMgr table(false, GPPIPCMessageQueueMgr::cLiveTable);
        table.SetBusy(pid, regid, true);
        // The next pass reads and empties the queue.
        for (int i = 0; i < 6000 && block.Word(4) != 8; ++i)
            usleep(5000);
        EXPECT_EQ(block.Word(4), 8);
        table.SetBusy(pid, regid, false);
    }
    Manager().SendRaw(pid, 145, Bytes("later job " + marker));
    ASSERT_NE(program.WaitFor("job "), "");
    ASSERT_EQ(JobFiles(jobs).size(), 1u);
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs)[0]), "later job " + marker);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(program.Output().find(marker), std::string::npos) << program.Output();
}

TEST_F(PrinterProcessorTest, APrinterProcessorOfAnotherSessionIsServedThroughTheGlobalTable)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs, {}, {{"STANDIN_SESSION", "2"}});
    ASSERT_GT(program.ID(), 0);
    // Its session's table holds it too, so the sessions' scan finds it there.
    MappedBlock sessionTable("Session\\2\\QvlShDGIPC_PP");
    ASSERT_TRUE(sessionTable.IsOpen());
    EXPECT_EQ(sessionTable.Entries(12),
              (std::vector<std::pair<int32_t, int32_t>>{{program.ID(), program.SessionRegistrationID()}}));
    EXPECT_EQ(MappedBlock("Session\\1\\QvlShDGIPC_PP").Word(8), 12);
    EXPECT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
    std::vector<std::pair<int32_t, int32_t>> raised;
    hook.onBusy = [&](int32_t session, int32_t, int32_t regid) { raised.emplace_back(session, regid); };
    Manager().SendRaw(program.ID(), 145, Bytes("across sessions"));
    EXPECT_EQ(raised, (std::vector<std::pair<int32_t, int32_t>>{{-1, program.GlobalRegistrationID()}}));
    ASSERT_NE(program.WaitFor("job "), "");
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs).at(0)), "across sessions");
    EXPECT_FALSE(MappedBlock::Exists(QueueName("Session\\2\\", program.ID(), program.SessionRegistrationID())));
    EXPECT_EQ(program.Terminate(), 0);
}

class OldWindowsPrinterProcessorTest : public PrinterProcessorTest {
protected:
    // Windows XP has no session namespaces: one table, no "Global\" names.
    void SetUp() override
    {
        setenv("STANDIN_WINVER", "5.1.2600", 1);
        PrinterProcessorTest::SetUp();
    }
};

TEST_F(OldWindowsPrinterProcessorTest, OneTableWithoutGlobalNameServesEveryone)
{
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    EXPECT_EQ(program.GlobalRegistrationID(), 0);
    MappedBlock table("QvlShDGIPC_PP");
    ASSERT_TRUE(table.IsOpen());
    EXPECT_EQ(table.Entries(12), (std::vector<std::pair<int32_t, int32_t>>{{program.ID(), program.SessionRegistrationID()}}));
    EXPECT_FALSE(MappedBlock::Exists("Global\\QvlShDGIPC_PP"));
    EXPECT_EQ(Manager().GetListeningState(program.ID()), GIPCManager::cListening);
    std::vector<int32_t> sessions;
    hook.onBusy = [&](int32_t session, int32_t, int32_t) { sessions.push_back(session); };
    Manager().SendRaw(program.ID(), 145, Bytes("on XP"));
    EXPECT_EQ(sessions, std::vector<int32_t>{-1});
    ASSERT_NE(program.WaitFor("job "), "");
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs).at(0)), "on XP");
}

TEST_F(PrinterProcessorTest, AJobThatMeetsAFullQueueWaitsForAPassAfterTheQueueHasRoom)
{
    // Only a listening process has later passes; one that only sends waits
    // for room instead (PrinterProcessorFullQueueTest).
    IgnoringReceiver receiver;
    receiver.Register(999);
    ASSERT_GT(Manager().GetSessionRegistrationID(), 0);
    const std::string jobs = NewFolder("jobs");
    PrinterProcessor program(jobs);
    ASSERT_GT(program.ID(), 0);
    const int32_t pid = program.ID();
    const int32_t regid = program.SessionRegistrationID();
    HeldQueue held(pid, regid);
    MappedBlock& block = held.block;
    ASSERT_TRUE(block.IsOpen());
    // Records of another kind fill it; the program reads only while a sender
    // marks it busy.
    const int32_t filler = 32768 - 8 - 8;
    block.SetBytes(8, IPCTests::Words({2, filler - 8}));
    block.SetWord(4, 8 + filler);
    Manager().SendRaw(pid, 145, Bytes("deferred job"));
    EXPECT_EQ(hook.sleeps, 0);
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(hook.busyRaised, 2);
    EXPECT_TRUE(JobFiles(jobs).empty());
    block.SetWord(4, 8);
    Manager().ForceProcessPendingMessages();
    ASSERT_NE(program.WaitFor("job "), "");
    EXPECT_EQ(ReadWholeFile(jobs + "/" + JobFiles(jobs).at(0)), "deferred job");
    // Delivered once: later passes have nothing left to send.
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(hook.busyRaised, 3);
}

TEST_F(PrinterProcessorTest, AQueueThatCannotBeOpenedMakesTheTargetNotListeningAndRemovesItsEntries)
{
    PrinterProcessor program(NewFolder("jobs"));
    ASSERT_GT(program.ID(), 0);
    const int32_t pid = program.ID();
    // A mapping of that name and another size stands where its queue would.
    const std::string name = QueueName(cSessionPrefix, pid, program.SessionRegistrationID());
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 104, name.c_str());
    ASSERT_NE(mapping, nullptr);
    MappedBlock(name).SetSizeWord(104);
    EXPECT_EQ(Manager().GetListeningState(pid), GIPCManager::cNotListening);
    EXPECT_EQ(SendRaisedID(pid, "never placed"), 40168);
    EXPECT_EQ(hook.busyRaised, 0);
    EXPECT_EQ(MappedBlock("Session\\1\\QvlShDGIPC_PP").Word(8), 12);
    EXPECT_EQ(MappedBlock("Global\\QvlShDGIPC_PP").Word(8), 12);
    EXPECT_EQ(Manager().GetListeningState(pid), GIPCManager::cNotRegistered);
    CloseHandle(mapping);
}

TEST_F(PrinterProcessorTest, ABroadcastReachesEveryProcessOnceInEverySession)
{
    const std::string hereJobs = NewFolder("here");
    const std::string thereJobs = NewFolder("there");
    PrinterProcessor here(hereJobs);
    PrinterProcessor there(thereJobs, {}, {{"STANDIN_SESSION", "2"}});
    ASSERT_GT(here.ID(), 0);
    ASSERT_GT(there.ID(), 0);
    std::vector<std::pair<int32_t, int32_t>> raised;
    hook.onBusy = [&](int32_t session, int32_t pid, int32_t) { raised.emplace_back(session, pid); };
    Manager().BroadcastRaw(146, GBuffer());
    std::sort(raised.begin(), raised.end());
    EXPECT_EQ(raised, (std::vector<std::pair<int32_t, int32_t>>{{-1, there.ID()}, {1, here.ID()}}));
    ASSERT_NE(here.WaitFor("job 146"), "");
    ASSERT_NE(there.WaitFor("job 146"), "");
    const std::string own = std::to_string(GProcessInfo::GetInstance()->GetCurrentProcessID());
    EXPECT_EQ(JobFiles(hereJobs), std::vector<std::string>{"1-146-" + own + ".job"});
    EXPECT_EQ(JobFiles(thereJobs), std::vector<std::string>{"1-146-" + own + ".job"});
    EXPECT_EQ(ReadWholeFile(hereJobs + "/" + JobFiles(hereJobs).at(0)), "");
}

TEST_F(PrinterProcessorTest, WaitingTillListeningEndsForARegisteredProgramAndRaisesForAnEndedOne)
{
    PrinterProcessor program(NewFolder("jobs"));
    ASSERT_GT(program.ID(), 0);
    Manager().WaitTillListening(program.ID());
    program.Kill();
    try {
        Manager().WaitTillListening(program.ID());
        ADD_FAILURE() << "the wait returned";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetExceptionID(), GPPIPCManager::cNotRunning);
    }
}
