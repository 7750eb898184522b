// The clock: the share it keeps, its turning, its pie in the pixels of a
// grab, reports from a worker thread, and its life beside the progress
// centre.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <thread>

#include "GProgressCenter.h"
#include "GZUSClockProgressor.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

class GZUSClockProgressorTestAccess {
public:
    static int Angle(const GZUSClockProgressor& clock) { return clock.mAngle; }
    static bool Running(const GZUSClockProgressor& clock) { return clock.mRunning; }
    static double Fraction(const GZUSClockProgressor& clock) { return clock.mFraction; }
};

namespace {

using Access = GZUSClockProgressorTestAccess;

const double cPi = 3.14159265358979323846;

// After the clock was told to stop turning: the tick still armed comes,
// whenever a loaded machine lets the event loop run, and then no other for
// more than three tick times. Waiting a fixed time for that tick would
// fail whenever the process is held past it.
void ExpectOneMoreTickThenStill(const GZUSClockProgressor& clock, int atStop)
{
    ASSERT_TRUE(WaitUntil([&] { return Access::Angle(clock) != atStop; })) << "no tick after the stop";
    EXPECT_EQ(Access::Angle(clock), (atStop + 15) % 360) << "one more tick";
    QTest::qWait(1000);
    EXPECT_EQ(Access::Angle(clock), (atStop + 15) % 360) << "then still";
}

// Counts its paintings.
class CountingClock : public GZUSClockProgressor {
public:
    explicit CountingClock(QWidget* parent) : GZUSClockProgressor(parent) {}
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        GZUSClockProgressor::paintEvent(event);
    }
};

bool IsGreen(QRgb pixel)
{
    return qGreen(pixel) - qRed(pixel) > 100 && qGreen(pixel) - qBlue(pixel) > 100;
}

// The clockwise angles from twelve o'clock, whole degrees, at which the grab
// shows green halfway out inside the inner circle.
QList<int> GreenAngles(const QImage& image)
{
    const double cx = (image.width() - 1) / 2;
    const double cy = (image.height() - 1) / 2;
    const double radius = std::min(image.width(), image.height()) / 2 - 6;
    QList<int> angles;
    for (int degree = 0; degree < 360; ++degree) {
        const double a = degree * cPi / 180;
        const int x = int(std::lround(cx + radius / 2 * std::sin(a)));
        const int y = int(std::lround(cy - radius / 2 * std::cos(a)));
        if (IsGreen(image.pixel(x, y)))
            angles << degree;
    }
    return angles;
}

class Clock : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(120, 120);
        clock = new CountingClock(&window);
        clock->setGeometry(0, 0, 120, 120);
        clock->SetMaximum(100);
    }
    QImage Grab() { return clock->grab().toImage(); }

    QWidget window;
    CountingClock* clock;
};

TEST_F(Clock, SmallestSizeAndTheProgressorCast)
{
    EXPECT_EQ(clock->minimumSizeHint(), QSize(28, 28));
    void* cast = clock->qt_metacast("GProgressor");
    EXPECT_EQ(cast, static_cast<void*>(static_cast<GProgressor*>(clock)));
    EXPECT_NE(cast, static_cast<void*>(clock)) << "the GProgressor part, not the widget";
    EXPECT_EQ(clock->qt_metacast("QWidget"), static_cast<void*>(static_cast<QWidget*>(clock)));
    EXPECT_EQ(Access::Angle(*clock), 0);
    EXPECT_FALSE(Access::Running(*clock));
}

TEST_F(Clock, TheShareNeverShrinks)
{
    const struct {
        int value;
        double fraction;
    } steps[] = {{25, 0.25}, {10, 0.25}, {60, 0.6}, {100, 1.0}, {250, 1.0}};
    for (const auto& step : steps) {
        clock->ForceValue(step.value);  // notifies also for lower values
        EXPECT_DOUBLE_EQ(Access::Fraction(*clock), step.fraction) << step.value;
    }
}

TEST_F(Clock, AQuarterIsGreenFromTwelveToThreeOnly)
{
    EXPECT_TRUE(GreenAngles(Grab()).isEmpty()) << "nothing at 0 per cent";
    SaveScreenshot(clock, "0");
    clock->SetValue(25);
    const QImage image = Grab();
    SaveScreenshot(clock, "25");
    const QList<int> angles = GreenAngles(image);
    // Every angle well inside the quarter is green, none outside it.
    for (int degree = 3; degree <= 87; ++degree)
        EXPECT_TRUE(angles.contains(degree)) << degree;
    for (int degree : angles)
        EXPECT_TRUE(degree <= 91 || degree >= 359) << degree;
    // The centre area away from the cross-hair, outside the quarter: not green.
    EXPECT_FALSE(IsGreen(image.pixel(40, 80)));
    EXPECT_FALSE(IsGreen(image.pixel(40, 40)));
    EXPECT_TRUE(IsGreen(image.pixel(75, 45)));

    clock->SetValue(100);
    EXPECT_EQ(GreenAngles(Grab()).size(), 360);
    SaveScreenshot(clock, "100");
}

TEST_F(Clock, AMaximumOfZeroFillsAtTheFirstPositiveValue)
{
    clock->SetMaximum(0);
    clock->ForceValue(0);
    EXPECT_DOUBLE_EQ(Access::Fraction(*clock), 0.0);
    clock->SetValue(1);
    EXPECT_DOUBLE_EQ(Access::Fraction(*clock), 1.0);
}

TEST_F(Clock, ANewShareWaitsForTheNextRepaint)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const int paints = clock->paints;
    clock->SetValue(50);
    QTest::qWait(200);
    EXPECT_EQ(clock->paints, paints) << "a value alone does not repaint";
    EXPECT_EQ(Access::Angle(*clock), 0);
    clock->repaint();
    EXPECT_GT(clock->paints, paints);
    const QList<int> angles = GreenAngles(Grab());
    EXPECT_TRUE(angles.contains(90) && angles.contains(178) && !angles.contains(185)) << angles.size();
}

TEST_F(Clock, WithoutStartTheRingStands)
{
    clock->SetValue(10);
    QTest::qWait(700);
    EXPECT_EQ(Access::Angle(*clock), 0);
}

TEST_F(Clock, TurnsUntilEndThenOneMoreTick)
{
    clock->Start();
    EXPECT_TRUE(Access::Running(*clock));
    ASSERT_TRUE(WaitUntil([&] { return Access::Angle(*clock) >= 30; }));
    clock->End();
    ExpectOneMoreTickThenStill(*clock, Access::Angle(*clock));
}

TEST_F(Clock, TheWholeStopsTheTurningAfterOneMoreTick)
{
    clock->Start();
    ASSERT_TRUE(WaitUntil([&] { return Access::Angle(*clock) != 0; }));
    clock->SetValue(100);
    EXPECT_FALSE(Access::Running(*clock));
    ExpectOneMoreTickThenStill(*clock, Access::Angle(*clock));
}

TEST_F(Clock, ASecondStartKeepsOneChainOfTicks)
{
    // Each chain still armed at the end gives one more tick: one chain one,
    // three chains at least two more.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int before = Access::Angle(*clock);
        clock->Start();
        clock->Start();
        clock->Start();
        ASSERT_TRUE(WaitUntil([&] { return Access::Angle(*clock) != before; }));
        clock->End();
        ExpectOneMoreTickThenStill(*clock, Access::Angle(*clock));
    }
}

TEST_F(Clock, APendingTickOfADestroyedClockGoesNowhere)
{
    auto* doomed = new GZUSClockProgressor(&window);
    QPointer<GZUSClockProgressor> watch(doomed);
    doomed->Start();
    clock->Start();  // armed at the same time: its tick shows the time passed
    delete doomed;
    ASSERT_TRUE(WaitUntil([&] { return Access::Angle(*clock) != 0; }));
    clock->End();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(Clock, WorkerThreadReportsWhileThePaintingRuns)
{
    clock->SetMaximum(100000);
    std::atomic<bool> done(false);
    std::thread worker([this, &done] {
        for (int value = 1; value <= 100000; ++value)
            clock->SetValue(value);
        done = true;
    });
    int grabs = 0;
    while (!done || grabs == 0) {
        Grab();
        ++grabs;
    }
    worker.join();
    EXPECT_DOUBLE_EQ(Access::Fraction(*clock), 1.0);
    EXPECT_EQ(GreenAngles(Grab()).size(), 360);
}

// A centre that only holds its progressor.
class HoldingCenter : public GProgressCenter {
public:
    void Start(double) override {}
    void Stop() override {}
    void ThrowIfAborted() override {}
    GProgressor* Held() const { return mProgressor; }
};

TEST(GZUSClockProgressor, DestroyedByItsParentTheCentreForgetsIt)
{
    auto* center = new HoldingCenter;
    GProgressCenter::SetInstance(center);
    auto* parent = new QWidget;
    auto* clock = new GZUSClockProgressor(parent);
    center->SetProgressor(clock);
    EXPECT_EQ(center->Held(), static_cast<GProgressor*>(clock));
    delete parent;
    EXPECT_EQ(center->Held(), nullptr);
    // Deleting the centre deletes nothing more (a second delete would crash).
    GProgressCenter::SetInstance(nullptr);

    // Without a Qt parent the centre owns and deletes it.
    auto* owner = new HoldingCenter;
    GProgressCenter::SetInstance(owner);
    QPointer<GZUSClockProgressor> owned = new GZUSClockProgressor(nullptr);
    owner->SetProgressor(owned.data());
    GProgressCenter::SetInstance(nullptr);
    EXPECT_TRUE(owned.isNull());
}

}  // namespace
