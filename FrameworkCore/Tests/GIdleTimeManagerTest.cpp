// The idle-time manager on a clock the tests move by hand: the quarter-second
// gate, the twentieth-of-a-second slice, round-robin serving, the repeater
// subscription, and clients that stop themselves, others, or outlive the
// manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GBasicSignals.h"
#include "GIdleTimeClient.h"
#include "GIdleTimeManager.h"

namespace {

double sNow = 0;

double FakeClock()
{
    return sNow;
}

using ServeLog = std::vector<std::string>;

// Logs each serving, moves the clock by its cost, then runs an optional hook;
// wants to be called again while its budget of "true" answers lasts.
class Client : public GIdleTimeClient {
public:
    Client(std::string name, ServeLog& log, double cost, int trueAnswers = -1)
        : mName(std::move(name)), mLog(log), mCost(cost), mTrueAnswers(trueAnswers)
    {
    }

    bool ProcessIdleTime() override
    {
        mLog.push_back(mName);
        sNow += mCost;
        if (mHook)
            mHook();
        if (mTrueAnswers < 0)
            return true;
        return mTrueAnswers-- > 0;
    }

    std::function<void()> mHook;

private:
    std::string mName;
    ServeLog& mLog;
    double mCost;
    int mTrueAnswers;
};

// Deletes itself in its first step and answers false from beyond.
class SelfDeletingClient : public GIdleTimeClient {
public:
    explicit SelfDeletingClient(ServeLog& log) : mLog(log) {}

    bool ProcessIdleTime() override
    {
        mLog.push_back("O");
        sNow += 0.06;
        delete this;
        return false;
    }

private:
    ServeLog& mLog;
};

class IdleTimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sNow = 1000;
        GIdleTimeManager::SetClock(&FakeClock);
        GIdleTimeManager::Initialize();
    }

    void TearDown() override
    {
        GIdleTimeManager::Finalize();
        GIdleTimeManager::SetClock(nullptr);
    }

    static GIdleTimeManager& Manager() { return *GIdleTimeManager::GetInstance(); }
    static bool Subscribed() { return Manager().IsSubscribed(101); }

    // One repeater message after the clock moved on by `seconds`.
    static void RepeaterAfter(double seconds)
    {
        sNow += seconds;
        GBasicSignals::DevoteTimeToRepeaters();
    }

    ServeLog mLog;
};

TEST_F(IdleTimeManagerTest, AClientDoneAfterTenRepeatsIsServedElevenTimesThenTheManagerUnsubscribes)
{
    Client client("A", mLog, 0.06, 10);  // each serving fills a run's slice
    EXPECT_FALSE(Subscribed());
    client.Start();
    EXPECT_TRUE(Subscribed());
    EXPECT_TRUE(Manager().NeedsNextRun());

    for (int run = 1; run <= 11; ++run) {
        EXPECT_TRUE(Subscribed()) << "before run " << run;
        RepeaterAfter(0.3);
        EXPECT_EQ(mLog.size(), size_t(run));
    }
    EXPECT_FALSE(Subscribed());
    EXPECT_FALSE(Manager().NeedsNextRun());
    RepeaterAfter(10);
    EXPECT_EQ(mLog.size(), 11u) << "a finished client is never called again";
}

TEST_F(IdleTimeManagerTest, ARunServesClientsRoundRobinUntilItsSliceIsUsed)
{
    // Each serving costs 0.02 s: a run serves three (0.06 s >= 0.05 s).
    Client a("A", mLog, 0.02), b("B", mLog, 0.02), c("C", mLog, 0.02);
    a.Start();
    b.Start();
    c.Start();
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "C", "A"})) << "the first served is the second registered";
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "C", "A", "B", "C", "A"}));

    // Cheaper servings fill the slice with more of them, still in turn.
    mLog.clear();
    Client d("D", mLog, 0.005);
    d.Start();
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "C", "D", "A"}));
}

TEST_F(IdleTimeManagerTest, RepeaterMessagesWithinAQuarterSecondOfTheLastRunDoNothing)
{
    Client client("A", mLog, 0.1);
    client.Start();
    RepeaterAfter(0.2);  // counted from the registration
    EXPECT_TRUE(mLog.empty());
    RepeaterAfter(0.06);
    EXPECT_EQ(mLog.size(), 1u);

    // The next run counts from the start of this one; the client's 0.1 s
    // belongs to the wait.
    RepeaterAfter(0.1);
    RepeaterAfter(0.04);
    EXPECT_EQ(mLog.size(), 1u);
    RepeaterAfter(0.02);
    EXPECT_EQ(mLog.size(), 2u);

    // Other signals never start a run.
    sNow += 5;
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(IdleTimeManagerTest, ASlowClientIsServedOncePerRun)
{
    Client slow("S", mLog, 2.0);
    slow.Start();
    for (int run = 1; run <= 3; ++run) {
        RepeaterAfter(0.3);
        EXPECT_EQ(mLog.size(), size_t(run));
    }
}

TEST_F(IdleTimeManagerTest, AClientRegisteredTwiceIsServedAsOne)
{
    Client a("A", mLog, 0.03), b("B", mLog, 0.03);
    a.Start();
    a.Start();
    b.Start();
    a.Start();
    RepeaterAfter(0.3);
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "A", "B", "A"}));
    a.Stop();  // one Stop undoes every Start
    mLog.clear();
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "B"}));
}

TEST_F(IdleTimeManagerTest, StoppingTheLastClientUnsubscribes)
{
    Client endless("E", mLog, 0.06);
    endless.Start();
    for (int run = 0; run < 5; ++run)
        RepeaterAfter(0.3);
    EXPECT_EQ(mLog.size(), 5u);
    EXPECT_TRUE(Subscribed()) << "a client that always wants more keeps the manager listening";
    endless.Stop();
    EXPECT_FALSE(Subscribed());
    endless.Stop();  // not registered: nothing
    RepeaterAfter(1);
    EXPECT_EQ(mLog.size(), 5u);

    // Starting again subscribes again; destruction unregisters.
    {
        Client again("G", mLog, 0.06);
        again.Start();
        EXPECT_TRUE(Subscribed());
    }
    EXPECT_FALSE(Subscribed());
    EXPECT_FALSE(Manager().NeedsNextRun());
}

TEST_F(IdleTimeManagerTest, AClientMayStopItselfInsideItsStep)
{
    Client a("A", mLog, 0.06), b("B", mLog, 0.06);
    a.mHook = [&] { a.Stop(); };  // and still answers true
    a.Start();
    b.Start();
    RepeaterAfter(0.3);  // B
    RepeaterAfter(0.3);  // A, which leaves
    RepeaterAfter(0.3);
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "A", "B", "B"}));
    b.mHook = [&] { b.Stop(); };
    RepeaterAfter(0.3);
    EXPECT_FALSE(Subscribed());
}

TEST_F(IdleTimeManagerTest, AClientMayStopOthersInsideItsStep)
{
    // C, served last of three, stops the two before it: the cursor then lies
    // past the end of the one-client table and must wrap to it.
    Client a("A", mLog, 0.06), b("B", mLog, 0.06), c("C", mLog, 0.06);
    a.Start();
    b.Start();
    c.Start();
    c.mHook = [&] {
        a.Stop();
        b.Stop();
        c.mHook = nullptr;
    };
    for (int run = 0; run < 5; ++run)
        RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"B", "C", "C", "C", "C"}));

    // A client that stops another in the middle of a slice: the run goes on
    // with the ones left.
    mLog.clear();
    Client d("D", mLog, 0.015), e("E", mLog, 0.015);
    c.Stop();
    d.Start();
    e.Start();
    d.mHook = [&] { e.Stop(); };
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"E", "D", "D", "D"}));
}

TEST_F(IdleTimeManagerTest, AClientMayDeleteItselfInsideItsStep)
{
    Client keeper("K", mLog, 0.06);
    SelfDeletingClient* once = new SelfDeletingClient(mLog);
    keeper.Start();
    once->Start();
    RepeaterAfter(0.3);
    RepeaterAfter(0.3);
    RepeaterAfter(0.3);
    EXPECT_EQ(mLog, (ServeLog{"O", "K", "K"}));
}

TEST(IdleTimeClient, StartStopAndDestructionDoNothingWithoutAManager)
{
    ServeLog log;
    ASSERT_EQ(GIdleTimeManager::GetInstance(), nullptr);
    {
        Client early("A", log, 0);
        early.Start();
        early.Stop();
    }

    GIdleTimeManager::Initialize();
    Client* late = new Client("B", log, 0.06);
    late->Start();
    EXPECT_TRUE(GIdleTimeManager::GetInstance()->IsSubscribed(101));
    GIdleTimeManager::Finalize();
    EXPECT_EQ(GIdleTimeManager::GetInstance(), nullptr);
    late->Stop();
    late->Start();
    delete late;  // after shut-down: nothing to leave
    GBasicSignals::DevoteTimeToRepeaters();
    EXPECT_TRUE(log.empty());
}

}  // namespace
