// The messaging manager across real processes (the IPCPeer helper): delivery
// to receivers in order, receivers leaving while called, full queues, lost
// queues, listening states and waiting, the last receiver leaving, sessions;
// and in this process: receivers that raise, the counted start and stop, and
// the table opened again after it was released.
#include "GIPCManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GBasicSignals.h"
#include "GCustomException.h"
#include "GIPCMessage.h"
#include "GIPCMessageQueueMgr.h"
#include "GIPCReceiver.h"
#include "IPCTestSupport.h"
#include "SharedMemoryTestSupport.h"

namespace {

using namespace IPCTests;
using SharedMemoryTests::KeptReports;
using SharedMemoryTests::RaisedID;

class Messaging : public IPCTest {
protected:
    void SetUp() override
    {
        IPCTest::SetUp();
        GIPCManager::Initialize();
    }
    static GIPCManager& Manager() { return *GIPCManager::GetInstance(); }
    static int32_t Own() { return int32_t(getpid()); }
    // The own session's live table, read through the stand-in.
    static std::vector<int32_t> ProcessesInTable(int32_t session = OwnSession())
    {
        MappedBlock block(TableName("GIPC", session));
        std::vector<int32_t> pids;
        if (block.IsOpen())
            for (const auto& entry : block.Entries())
                pids.push_back(entry.first);
        return pids;
    }
};

GBuffer Text(const std::string& text)
{
    return GBuffer(text.c_str());
}

// Writes "<name> <id> <data>" into a shared log; raises an exception of its
// own after logging when told to.
class LoggingReceiver : public GIPCReceiver {
public:
    LoggingReceiver(std::vector<std::string>& log, std::string name, bool raises = false)
        : mLog(log), mName(std::move(name)), mRaises(raises)
    {
    }
    void ReceiveMessage(const GIPCMessage& message) override
    {
        const GBuffer& data = message.GetRawMessageData();
        mLog.push_back(mName + " " + std::to_string(message.GetMessageID()) + " " +
                       std::string(reinterpret_cast<const char*>(data.GetPtr()), size_t(data.GetLength())));
        if (mRaises)
            throw GCustomException(9001, GString(("receiver " + mName + " failed").c_str()));
    }

private:
    std::vector<std::string>& mLog;
    std::string mName;
    bool mRaises;
};

TEST_F(Messaging, StartAndStopAreCounted)
{
    GIPCManager* first = GIPCManager::GetInstance();
    ASSERT_NE(first, nullptr);
    GIPCManager::Initialize();
    EXPECT_EQ(GIPCManager::GetInstance(), first);
    GIPCManager::Finalize();
    EXPECT_EQ(GIPCManager::GetInstance(), first);
    GIPCManager::Finalize();
    EXPECT_EQ(GIPCManager::GetInstance(), nullptr);
    GIPCManager::Finalize();  // never below zero
    GIPCManager::Initialize();
    EXPECT_NE(GIPCManager::GetInstance(), nullptr);
}

TEST_F(Messaging, TwoReceiversOfOneIdGetEachMessageOnceInRegistrationOrder)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    ASSERT_EQ(peer.Command("register b 7"), "ok");
    ASSERT_EQ(peer.Command("register c 8"), "ok");
    Manager().SendRaw(peer.Pid(), 7, Text("hello"));
    Manager().Send(peer.Pid(), 8);
    Manager().SendRaw(peer.Pid(), 9, Text("nobody"));
    ASSERT_EQ(peer.Command("pass"), "ok");
    const std::string from = std::to_string(Own());
    EXPECT_EQ(peer.TakeGot(), (std::vector<std::string>{"a " + from + " 7 5 hello", "b " + from + " 7 5 hello",
                                                          "c " + from + " 8 0 -"}));
    ASSERT_EQ(peer.Command("pass"), "ok");
    EXPECT_EQ(peer.TakeGot(), std::vector<std::string>{});
}

TEST_F(Messaging, AReceiverMayUnregisterItselfWhileCalled)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    for (const char* command : {"register a 7", "register b 7", "leave-when-called a 7"})
        ASSERT_EQ(peer.Command(command), "ok");
    Manager().SendRaw(peer.Pid(), 7, Text("one"));
    Manager().SendRaw(peer.Pid(), 7, Text("two"));
    ASSERT_EQ(peer.Command("pass"), "ok");
    const std::string from = std::to_string(Own());
    EXPECT_EQ(peer.TakeGot(), (std::vector<std::string>{"a " + from + " 7 3 one", "b " + from + " 7 3 one",
                                                          "b " + from + " 7 3 two"}));
}

TEST_F(Messaging, AMessageThatMeetsAFullQueueWaitsUntilTheReceiverEmptiedIt)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    Manager().SendRaw(peer.Pid(), 7, Text(std::string(32740, 'x')));
    Manager().SendRaw(peer.Pid(), 7, Text("late"));  // kept, no error
    Manager().ForceProcessPendingMessages();         // still full
    ASSERT_EQ(peer.Command("pass"), "ok");
    const std::string from = std::to_string(Own());
    EXPECT_EQ(peer.TakeGot(), (std::vector<std::string>{"a " + from + " 7 32740 xxxxxxxx..."}));
    ASSERT_EQ(peer.Command("pass"), "ok");
    EXPECT_EQ(peer.TakeGot(), std::vector<std::string>{});
    Manager().ForceProcessPendingMessages();
    ASSERT_EQ(peer.Command("pass"), "ok");
    EXPECT_EQ(peer.TakeGot(), (std::vector<std::string>{"a " + from + " 7 4 late"}));
    Manager().ForceProcessPendingMessages();
    ASSERT_EQ(peer.Command("pass"), "ok");
    EXPECT_EQ(peer.TakeGot(), std::vector<std::string>{});
}

TEST_F(Messaging, AMessageLargerThanAnyQueueRaises40153AndTheTargetStays)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    EXPECT_EQ(RaisedID([&] { Manager().SendRaw(peer.Pid(), 7, Text(std::string(32741, 'x'))); }), 40153);
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cListening);
    Manager().ForceProcessPendingMessages();
    ASSERT_EQ(peer.Command("pass"), "ok");
    EXPECT_EQ(peer.TakeGot(), std::vector<std::string>{});
    // The peer itself is told the same.
    EXPECT_EQ(peer.Command("fill " + std::to_string(peer.Pid()) + " 7 32741"), "error 40153");
}

TEST_F(Messaging, ListeningStatesAndATargetWhoseQueueIsGone)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cNotRegistered);
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cListening);
    const int32_t pid = peer.Pid();
    peer.Kill();
    // Its entry stays (this process holds the table); its queue went with it.
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{pid});
    EXPECT_EQ(Manager().GetListeningState(pid), GIPCManager::cNotListening);
    EXPECT_EQ(RaisedID([&] { Manager().SendRaw(pid, 7, Text("lost")); }), 2450);
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{});
    EXPECT_EQ(Manager().GetListeningState(pid), GIPCManager::cNotRegistered);
}

TEST_F(Messaging, ARunningTargetWithoutItsQueueIsNotListening)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    // An entry of a running process whose queue was never made.
    GIPCMessageQueueMgr table(GIPCMessageQueueMgr::cLiveTable);
    ASSERT_NE(table.Register(peer.Pid()), 0);
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cNotListening);
}

TEST_F(Messaging, WaitTillListeningReturnsOnceTheTargetRegisters)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    std::string answer;
    std::thread registrar([&] { answer = peer.Command("register a 7"); });
    EXPECT_EQ(RaisedID([&] { Manager().WaitTillListening(peer.Pid()); }), 0);
    registrar.join();
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cListening);
}

TEST_F(Messaging, WaitTillListeningRaises40152WhenTheTargetEnds)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    const int32_t pid = peer.Pid();
    std::thread killer([&] { peer.Kill(); });
    EXPECT_EQ(RaisedID([&] { Manager().WaitTillListening(pid); }), 40152);
    killer.join();
    EXPECT_EQ(RaisedID([&] { Manager().WaitTillListening(pid); }), 40152);
}

TEST_F(Messaging, TheLastUnregisterRemovesTheEntryAndTheQueue)
{
    Peer peer;
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    ASSERT_EQ(peer.Command("register b 8"), "ok");
    MappedBlock table(TableName("GIPC"));  // kept, so that its entries can be read afterwards
    ASSERT_EQ(table.Entries().size(), 1u);
    const int32_t regid = table.Entries()[0].second;
    EXPECT_TRUE(MappedBlock::Exists(QueueName(peer.Pid(), regid)));
    ASSERT_EQ(peer.Command("unregister a 7"), "ok");
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{peer.Pid()});
    ASSERT_EQ(peer.Command("unregister b 8"), "ok");
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{});
    EXPECT_FALSE(MappedBlock::Exists(QueueName(peer.Pid(), regid)));
    EXPECT_EQ(Manager().GetListeningState(peer.Pid()), GIPCManager::cNotRegistered);
    // Registering again enters the process anew.
    ASSERT_EQ(peer.Command("register a 7"), "ok");
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{peer.Pid()});
    EXPECT_EQ(peer.Exit(), 0);
}

TEST_F(Messaging, MessagesReachAProcessOfAnotherSessionAndBroadcastsReachEveryone)
{
    Peer near;
    Peer far({"STANDIN_SESSION=2"});
    ASSERT_TRUE(near.Ready());
    ASSERT_TRUE(far.Ready());
    ASSERT_EQ(near.Command("register n 5"), "ok");
    ASSERT_EQ(far.Command("register f 5"), "ok");
    std::vector<std::string> log;
    LoggingReceiver own(log, "own");
    own.Register(5);
    EXPECT_EQ(ProcessesInTable(2), std::vector<int32_t>{far.Pid()});

    Manager().SendRaw(far.Pid(), 5, Text("direct"));
    Manager().BroadcastRaw(5, Text("all"));
    Manager().BroadcastOnceRaw(5, Text("all"));  // already queued everywhere
    Manager().ForceProcessPendingMessages();
    ASSERT_EQ(near.Command("pass"), "ok");
    ASSERT_EQ(far.Command("pass"), "ok");
    const std::string from = std::to_string(Own());
    EXPECT_EQ(far.TakeGot(), (std::vector<std::string>{"f " + from + " 5 6 direct", "f " + from + " 5 3 all"}));
    EXPECT_EQ(near.TakeGot(), (std::vector<std::string>{"n " + from + " 5 3 all"}));
    EXPECT_EQ(log, (std::vector<std::string>{"own 5 all"}));

    // The far process answers across the sessions.
    ASSERT_EQ(far.Command("send " + from + " 5 back"), "ok");
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"own 5 all", "own 5 back"}));
}

TEST_F(Messaging, SendOnceQueuesAnEqualMessageOnce)
{
    std::vector<std::string> log;
    LoggingReceiver receiver(log, "r");
    receiver.Register(3);
    Manager().SendOnceRaw(Own(), 3, Text("x"));
    Manager().SendOnceRaw(Own(), 3, Text("x"));
    Manager().SendOnce(Own(), 3);
    Manager().SendOnce(Own(), 3);
    Manager().SendOnceRaw(Own(), 3, Text("y"));
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"r 3 x", "r 3 ", "r 3 y"}));
}

TEST_F(Messaging, AReceiversExceptionPassesOnAfterTheOtherMessagesWereHandedOut)
{
    std::vector<std::string> log;
    LoggingReceiver failing(log, "f", true);
    LoggingReceiver second(log, "s", true);
    LoggingReceiver third(log, "t");
    failing.Register(7);
    second.Register(7);
    third.Register(7);
    Manager().SendRaw(Own(), 7, Text("one"));
    Manager().SendRaw(Own(), 7, Text("two"));
    try {
        Manager().ForceProcessPendingMessages();
        ADD_FAILURE() << "nothing raised";
    } catch (const GException& e) {
        EXPECT_EQ(SharedMemoryTests::Utf8(e.GetDescription()), "receiver f failed");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"f 7 one", "s 7 one", "t 7 one", "f 7 two", "s 7 two", "t 7 two"}));
    log.clear();
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(Messaging, Signal101ProcessesAndTheLastFinalizeReportsInsteadOfRaising)
{
    KeptReports reports;
    std::vector<std::string> log;
    LoggingReceiver failing(log, "f", true);
    failing.Register(7);
    Manager().SendRaw(Own(), 7, Text("first"));
    // The receiver's exception reaches whoever delivered the signal.
    EXPECT_EQ(RaisedID([] { GBasicSignals::DevoteTimeToRepeaters(); }), 9001);
    EXPECT_EQ(log, (std::vector<std::string>{"f 7 first"}));
    Manager().SendRaw(Own(), 7, Text("last"));
    GIPCManager::Finalize();
    EXPECT_EQ(GIPCManager::GetInstance(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"f 7 first", "f 7 last"}));
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("receiver f failed"), std::string::npos);
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{});
}

TEST_F(Messaging, AfterTheLastReceiverLeftTheTableIsOpenedAgainWhenNeeded)
{
    std::vector<std::string> log;
    {
        LoggingReceiver receiver(log, "r");
        receiver.Register(4);
        EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{Own()});
    }
    // Released with the last receiver: the table block is gone.
    EXPECT_FALSE(MappedBlock::Exists(TableName("GIPC")));
    EXPECT_EQ(Manager().GetListeningState(Own()), GIPCManager::cNotRegistered);
    Manager().SendRaw(Own(), 4, Text("nobody"));
    LoggingReceiver again(log, "again");
    again.Register(4);
    EXPECT_EQ(ProcessesInTable(), std::vector<int32_t>{Own()});
    Manager().SendRaw(Own(), 4, Text("back"));
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"again 4 back"}));
}

TEST_F(Messaging, AReceiverCopyIsNotRegisteredAndAssignmentUnregistersTheTarget)
{
    std::vector<std::string> log;
    LoggingReceiver original(log, "o");
    original.Register(6);
    {
        LoggingReceiver copy(original);
        Manager().SendRaw(Own(), 6, Text("a"));
        Manager().ForceProcessPendingMessages();
    }
    // The copy's end unregistered nothing of the original's.
    Manager().SendRaw(Own(), 6, Text("b"));
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"o 6 a", "o 6 b"}));
    LoggingReceiver other(log, "x");
    other.Register(9);
    static_cast<GIPCReceiver&>(other) = original;
    Manager().SendRaw(Own(), 9, Text("c"));
    Manager().SendRaw(Own(), 6, Text("d"));
    Manager().ForceProcessPendingMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"o 6 a", "o 6 b", "o 6 d"}));
}

}  // namespace
