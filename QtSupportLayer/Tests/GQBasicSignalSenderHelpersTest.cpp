// The idle and repeater senders under a real event loop.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "GEmptyMessage.h"
#include "GErrorReporter.h"
#include "GQBasicSignalSenderHelpers.h"
#include "GReceiver.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"

namespace {

// Counts what a framework signal delivers and runs a hook on each call.
class CountingReceiver : public GReceiver<GEmptyMessage> {
public:
    explicit CountingReceiver(int32_t id) { Subscribe(id); }
    void Receive(int32_t, const GEmptyMessage&) override
    {
        ++calls;
        if (hook)
            hook();
    }
    int calls = 0;
    std::function<void()> hook;
};

class Senders : public ::testing::Test {
protected:
    void TearDown() override { StopSenderHelpers(); }

    // Runs an event loop until `done` holds, checked whenever the loop is
    // idle; a watchdog ends a loop that never gets there. True when done.
    static bool RunUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done())
                loop.quit();
        });
        check.start(0);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

    // Lets an event loop run through many rounds of timers.
    static void Spin(int rounds)
    {
        int seen = 0;
        RunUntil([&] { return ++seen > rounds; });
    }
};

TEST_F(Senders, IntervalsAreSecondsTimesAThousandTruncated)
{
    const struct {
        double seconds;
        int milliseconds;
    } cases[] = {{0.5, 500}, {0.0005, 0}, {1.9999, 1999}, {0, 0}, {3, 3000}};
    for (const auto& c : cases) {
        const GQIdleSenderHelper* idle = StartIdleSenderHelper(c.seconds);
        const GQRepeaterSenderHelper* repeater = StartRepeaterSenderHelper(c.seconds);
        EXPECT_EQ(idle->GetTimer().interval(), c.milliseconds) << c.seconds;
        EXPECT_EQ(repeater->GetTimer().interval(), c.milliseconds) << c.seconds;
        EXPECT_TRUE(idle->GetTimer().isActive());
        EXPECT_TRUE(repeater->GetTimer().isActive());
    }
}

TEST_F(Senders, MetaObjectsHaveTheOneSlotExecute)
{
    GQIdleSenderHelper idle(1);
    GQRepeaterSenderHelper repeater(1);
    for (const QMetaObject* meta : {idle.metaObject(), repeater.metaObject()}) {
        ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 1) << meta->className();
        const QMetaMethod execute = meta->method(meta->methodOffset());
        EXPECT_EQ(execute.methodSignature(), QByteArray("Execute()"));
        EXPECT_EQ(execute.methodType(), QMetaMethod::Slot);
        EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
    }
    EXPECT_EQ(idle.parent(), nullptr);
}

TEST_F(Senders, EachSendsItsOwnSignalFromTheEventLoop)
{
    CountingReceiver idle(100), repeater(101);
    StartIdleSenderHelper(0.0005);
    ASSERT_TRUE(RunUntil([&] { return idle.calls >= 3; }));
    EXPECT_EQ(repeater.calls, 0);
    StopIdleSenderHelper();

    StartRepeaterSenderHelper(0);
    const int idleCalls = idle.calls;
    ASSERT_TRUE(RunUntil([&] { return repeater.calls >= 3; }));
    EXPECT_EQ(idle.calls, idleCalls);
}

TEST_F(Senders, ASecondStartReplacesTheFirst)
{
    CountingReceiver idle(100);
    QPointer<GQIdleSenderHelper> first = StartIdleSenderHelper(0);
    ASSERT_TRUE(RunUntil([&] { return idle.calls >= 1; }));
    const GQIdleSenderHelper* second = StartIdleSenderHelper(3600);
    EXPECT_TRUE(first.isNull()) << "the first sender is gone";
    EXPECT_EQ(second->GetTimer().interval(), 3600000);
    const int calls = idle.calls;
    Spin(50);
    EXPECT_EQ(idle.calls, calls) << "nothing sends at the first one's pace any more";
}

TEST_F(Senders, StopsDestroyTheRunningSenders)
{
    QPointer<GQIdleSenderHelper> idle = StartIdleSenderHelper(0);
    QPointer<GQRepeaterSenderHelper> repeater = StartRepeaterSenderHelper(0);
    StopRepeaterSenderHelper();
    EXPECT_TRUE(repeater.isNull());
    EXPECT_FALSE(idle.isNull());
    repeater = StartRepeaterSenderHelper(0);
    StopSenderHelpers();
    EXPECT_TRUE(idle.isNull());
    EXPECT_TRUE(repeater.isNull());
    StopSenderHelpers();  // nothing running: nothing to do

    CountingReceiver receiver(100);
    Spin(20);
    EXPECT_EQ(receiver.calls, 0);
}

// A receiver that runs an event loop of its own is not called again until it
// returns, whatever reaches the sender's slot meanwhile: a call the loop
// delivers (Qt holds back the same timer inside it, other platforms' timers
// may not) or a direct one.
TEST_F(Senders, AReceiverRunningAnEventLoopIsNotReentered)
{
    for (const int32_t id : {100, 101}) {
        CountingReceiver receiver(id);
        QObject* sender = id == 100 ? static_cast<QObject*>(StartIdleSenderHelper(0))
                                    : static_cast<QObject*>(StartRepeaterSenderHelper(0));
        int depth = 0, deepest = 0, callsInside = -1;
        receiver.hook = [&] {
            deepest = std::max(deepest, ++depth);
            if (receiver.calls == 1) {
                QMetaObject::invokeMethod(sender, "Execute");
                QEventLoop nested;
                // Posted events run in order: the loop ends once the
                // queued call of the slot has been delivered.
                QMetaObject::invokeMethod(sender, "Execute", Qt::QueuedConnection);
                QMetaObject::invokeMethod(&nested, "quit", Qt::QueuedConnection);
                QTimer::singleShot(20000, &nested, &QEventLoop::quit);
                nested.exec();
                callsInside = receiver.calls;
            }
            --depth;
        };
        ASSERT_TRUE(RunUntil([&] { return receiver.calls >= 3; })) << id;
        EXPECT_EQ(callsInside, 1) << id;
        EXPECT_EQ(deepest, 1) << id;
        StopSenderHelpers();
    }
}

// A receiver's exception ends at the slot and goes to the error reporter.
class RecordingReporter : public GErrorReporter {
public:
    explicit RecordingReporter(int& reports) : mReports(reports) {}
    void Report(const GString&) const override { ++mReports; }

private:
    int& mReports;
};

TEST_F(Senders, AReceiversExceptionGoesToTheErrorReporter)
{
    GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
    GUTF8Encoding::SetInstance(new GUTF8Encoding);
    int reports = 0;
    GErrorReporter::SetInstance(new RecordingReporter(reports));
    CountingReceiver receiver(100);
    receiver.hook = [] { throw GSimpleException(40010); };
    StartIdleSenderHelper(0);
    EXPECT_TRUE(RunUntil([&] { return receiver.calls >= 2; }));
    EXPECT_GE(reports, 2);
    StopSenderHelpers();
    GErrorReporter::SetInstance(nullptr);
    GUTF8Encoding::SetInstance(nullptr);
    GUnicodeEncoding::SetInstance(nullptr);
}

}  // namespace
