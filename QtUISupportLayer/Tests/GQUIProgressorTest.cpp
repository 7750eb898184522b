// The progress window and the undetermined centre: the next-step rule on
// small and large maxima, the moving bar by OS code, the place on the
// screen, the centre's pulse on its clock, and who deletes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "GProgressCenter.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUIProgressor.h"
#include "GQUIUndetermentProgressCenter.h"
#include "GString.h"
#include "KitRunTest.h"
#include "KitTestSupport.h"
#include "PSystem.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HookLetters;

QProgressBar* BarOf(GQUIProgressor& window)
{
    return window.findChild<QProgressBar*>();
}

// The values the bar was set to, in order.
class BarRecorder {
public:
    explicit BarRecorder(QProgressBar* bar)
    {
        QObject::connect(bar, &QProgressBar::valueChanged, [this](int value) { values.push_back(value); });
    }
    std::vector<int> values;
};

// The kit started on the Windows version given (the OS code is kept once
// computed, so it is set before anything asks; ctest runs each test in a
// process of its own).
template <int Major, int Minor>
class ProgressorOn : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        const std::string version = std::to_string(Major) + "." + std::to_string(Minor) + ".0";
        setenv("STANDIN_WINVER", version.c_str(), 1);
        KitTest::RunningKitTest::SetUp();
        ASSERT_EQ(PSystem::GetOSCode(), Major == 5 && Minor == 0 ? 3003 : 3005)
            << "the OS code was computed before this test: run it in a process of its own";
    }

    void TearDown() override
    {
        KitTest::RunningKitTest::TearDown();
        unsetenv("STANDIN_WINVER");
    }
};

using GQUIProgressorTest = ProgressorOn<5, 1>;
using GQUIProgressorOnOldSystemTest = ProgressorOn<5, 0>;

TEST_F(GQUIProgressorTest, ASmallMaximumMovesTheBarAtEveryIncrement)
{
    GQUIProgressor window(false, GString("Copying"));
    QProgressBar* bar = BarOf(window);
    ASSERT_NE(bar, nullptr);
    window.SetMaximum(10);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_TRUE(bar->isTextVisible());
    for (int value = 1; value <= 10; ++value) {
        window.SetValue(value);
        EXPECT_EQ(bar->value(), value);
    }
}

struct StepCase {
    int32_t maximum;
    int first;
    int second;
    int last;
};

// The bar changes once per thousandth of the maximum: 999 times over a whole
// run, first one thousandth past the first step.
TEST_F(GQUIProgressorTest, LargeMaximaSetTheBarOncePerThousandth)
{
    const StepCase cases[] = {
        {1000000, 1001, 2001, 999001},
        {100000000, 100001, 200001, 99900001},  // (k + 1) x m passes 32 bits
    };
    for (const StepCase& c : cases) {
        GQUIProgressor window(false, GString("Counting"));
        window.SetMaximum(c.maximum);
        BarRecorder recorder(BarOf(window));
        for (int32_t value = 1; value <= c.maximum; ++value)
            window.SetValue(value);
        ASSERT_EQ(recorder.values.size(), 999u) << c.maximum;
        EXPECT_EQ(recorder.values[0], c.first);
        EXPECT_EQ(recorder.values[1], c.second);
        EXPECT_EQ(recorder.values.back(), c.last);
        EXPECT_EQ(BarOf(window)->maximum(), c.maximum);
    }
}

// Far beyond the maximum the next step passes the largest 32-bit value: it
// stays there, so lower values leave the bar alone as the rule says.
TEST_F(GQUIProgressorTest, AStepBeyondTheLargestValueStaysThere)
{
    GQUIProgressor window(false, GString("Counting"));
    window.SetMaximum(2000000000);
    BarRecorder recorder(BarOf(window));
    window.ForceValue(2147483000);  // the step would be 2,148,000,000
    window.ForceValue(1999999999);
    window.SetValue(2147483647);
    EXPECT_EQ(window.GetValue(), 2147483647);
    EXPECT_TRUE(recorder.values.empty()) << recorder.values.front();
}

TEST_F(GQUIProgressorTest, MaximaOfZeroAndBelowSetTheBarAtEveryChange)
{
    struct {
        int32_t maximum;
        std::vector<int> bar;
    } const cases[] = {
        {0, {1, 2, 3, 4, 5, 2}},  // Qt's busy bar takes any value
        {-5, {}},                 // Qt ignores values outside -5..-5
    };
    for (const auto& c : cases) {
        GQUIProgressor window(false, GString("Busy"));
        window.SetMaximum(c.maximum);
        EXPECT_EQ(BarOf(window)->maximum(), c.maximum);
        BarRecorder recorder(BarOf(window));
        for (int32_t value = 1; value <= 5; ++value)
            window.SetValue(value);
        window.ForceValue(2);
        EXPECT_EQ(recorder.values, c.bar) << c.maximum;
    }
    // Never given a maximum (-1): every value reaches the bar's own range.
    GQUIProgressor window(false, GString("Busy"));
    for (int32_t value = 1; value <= 5; ++value) {
        window.SetValue(value * 10);
        EXPECT_EQ(BarOf(window)->value(), value * 10);
    }
}

TEST_F(GQUIProgressorTest, AnUndeterminedBarPulsesThroughAHundredSteps)
{
    GQUIProgressor window(true, GString("Working"));
    QProgressBar* bar = BarOf(window);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    window.SetMaximum(10);  // the bar keeps its own range
    EXPECT_EQ(bar->maximum(), 100);
    std::vector<int> seen;
    for (int call = 0; call < 250; ++call) {
        window.ForceValue(1);
        seen.push_back(bar->value());
    }
    std::vector<int> expected;
    for (int round = 0; round < 2; ++round)
        for (int pulse = 0; pulse < 100; ++pulse)
            expected.push_back(pulse);
    for (int pulse = 0; pulse <= 49; ++pulse)
        expected.push_back(pulse);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(SaveScreenshot(&window, QStringLiteral("undetermined")).isEmpty());
}

TEST_F(GQUIProgressorOnOldSystemTest, AnUndeterminedBarShowsTheValueBelowOSCode3005)
{
    GQUIProgressor window(true, GString("Working"));
    QProgressBar* bar = BarOf(window);
    EXPECT_TRUE(bar->isTextVisible());
    window.SetMaximum(10);
    EXPECT_EQ(bar->maximum(), 10);
    for (int32_t value = 1; value <= 10; ++value) {
        window.SetValue(value);
        EXPECT_EQ(bar->value(), value);
    }
    window.ForceValue(3);
    window.ForceValue(3);
    EXPECT_EQ(bar->value(), 10) << "at or below the next step nothing moves";
}

TEST_F(GQUIProgressorTest, TheWindowStandsNearTheBottomRightOfTheCursorsScreen)
{
    QSettings(mSettingsFile, QSettings::IniFormat)
        .setValue(QStringLiteral("Geometry/GQUIWindow"), QByteArray("never restored"));
    GQUIProgressor window(false, GString("Exporting"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(250, 70));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.pos(), QPoint(screen.right() - 250 - 30, screen.bottom() - 70 - 120));
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.parentWidget(), GQUILayer::GetHostParentWidget());
    EXPECT_EQ(HookLetters(), "s") << "shown through the kit's show";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Exporting"));

    window.SetText(GString("Page 3 of 12"));
    EXPECT_EQ(window.findChild<QLabel*>()->text(), QStringLiteral("Page 3 of 12"));
    window.SetMaximum(12);
    window.SetValue(3);
    EXPECT_EQ(BarOf(window)->value(), 3);
    EXPECT_FALSE(SaveScreenshot(&window, QStringLiteral("determined")).isEmpty());
}

// Counts paint events of one widget and posted events of another kind.
class EventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++posted;
            return true;
        }
        return QObject::event(event);
    }
    int paints = 0;
    int posted = 0;
};

// A moved bar is painted before the call returns, without an event loop; a
// new text or maximum lets pending events through.
TEST_F(GQUIProgressorTest, AMovedBarIsPaintedAtOnceAndTextsLetEventsThrough)
{
    GQUIProgressor window(false, GString("Painting"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EventCounter counter;
    BarOf(window)->installEventFilter(&counter);
    window.SetMaximum(1000000);
    counter.paints = 0;  // what the new maximum left was painted meanwhile
    window.SetValue(500);
    EXPECT_EQ(counter.paints, 0) << "a bar that does not move is not painted again";
    window.SetValue(1500);
    EXPECT_GE(counter.paints, 1);

    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    window.SetValue(1600);
    EXPECT_EQ(counter.posted, 0) << "a value change processes no events";
    window.SetText(GString("Halfway"));
    EXPECT_EQ(counter.posted, 1);
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    window.SetMaximum(2000000);
    EXPECT_EQ(counter.posted, 2);
}

// The centre's clock, moved by hand (seconds).
double gNow = 0;
double Now()
{
    return gNow;
}

// Logs every value notification.
class RecordingProgressor : public GProgressor {
public:
    explicit RecordingProgressor(std::vector<int>& log) : mLog(log) {}

protected:
    void ValueChangedSelf() override { mLog.push_back(GetValue()); }

private:
    std::vector<int>& mLog;
};

TEST_F(GQUIProgressorTest, TheCentrePulsesAtMostEveryFiftiethOfASecond)
{
    gNow = 10;
    auto* center = new GQUIUndetermentProgressCenter(&Now);
    GProgressCenter::SetInstance(center);
    center->Stop();  // no progressor yet: nothing to nudge
    std::vector<int> log;
    center->SetProgressor(new RecordingProgressor(log));
    gNow = 10.03125;
    center->Stop();
    EXPECT_TRUE(log.empty()) << "within 0.05 s of the start";
    gNow = 10.0625;
    center->Stop();
    gNow = 10.09375;
    center->Stop();
    EXPECT_EQ(log, std::vector<int>{1}) << "twice within 0.05 s: one pulse";
    gNow = 10.125;
    center->Stop();
    EXPECT_EQ(log, (std::vector<int>{1, 1})) << "0.0625 s after the last pulse";

    // Ranges only check for cancellation, which never comes.
    center->Start(0.5);
    center->ThrowIfAborted();
    EXPECT_EQ(log.size(), 2u);
    GProgressCenter::SetInstance(nullptr);
}

TEST_F(GQUIProgressorTest, TheCentreKeepsAnUndeterminedWindowMoving)
{
    gNow = 0;
    auto* center = new GQUIUndetermentProgressCenter(&Now);
    GProgressCenter::SetInstance(center);
    auto* window = new GQUIProgressor(true, GString("Working"));
    center->SetProgressor(window);
    QProgressBar* bar = BarOf(*window);
    std::vector<int> seen;
    for (int step = 1; step <= 4; ++step) {
        gNow = step * 0.0625;
        center->Stop();
        seen.push_back(bar->value());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    GProgressCenter::SetInstance(nullptr);
}

// The window is a child of the host's wrapper and may belong to a centre:
// whichever goes first leaves the other nothing dangling (ASan checks).
TEST_F(GQUIProgressorTest, AWindowDeletedWithTheHostWrapperLeavesTheCentre)
{
    static HWND host = KitTest::MakeHostWindow();
    GQUILayer::SetHostWindowProvider([] { return host; });
    gNow = 0;
    auto* center = new GQUIUndetermentProgressCenter(&Now);
    GProgressCenter::SetInstance(center);
    QPointer<GQUIProgressor> window = new GQUIProgressor(true, GString("Working"));
    ASSERT_EQ(window->parentWidget(), GQUILayer::GetHostParentWidget());
    center->SetProgressor(window.data());

    GQUILayer::SetHostWindowProvider(nullptr);  // deletes the wrapper and its children
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(HookLetters(), "sh");
    gNow = 1;
    center->Stop();  // a dangling progressor would be nudged here
    GProgressCenter::SetInstance(nullptr);
}

TEST_F(GQUIProgressorTest, TheKitsLastStopDeletesTheWindowBeforeTheCentre)
{
    static HWND host = KitTest::MakeHostWindow();
    GQUILayer::SetHostWindowProvider([] { return host; });
    GProgressCenter::SetInstance(new GQUIUndetermentProgressCenter);
    QPointer<GQUIProgressor> window = new GQUIProgressor(false, GString("Working"));
    GProgressCenter::GetInstance()->SetProgressor(window.data());
    StopKit();  // the wrapper first, then the core with its centre
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(GProgressCenter::GetInstance(), nullptr);
}

TEST_F(GQUIProgressorTest, ACentreDeletesItsWindowWhileItShows)
{
    static HWND host = KitTest::MakeHostWindow();
    GQUILayer::SetHostWindowProvider([] { return host; });
    auto* center = new GQUIUndetermentProgressCenter;
    GProgressCenter::SetInstance(center);
    QPointer<GQUIProgressor> window = new GQUIProgressor(false, GString("Working"));
    center->SetProgressor(window.data());
    ASSERT_TRUE(window->isVisible());
    QWidget* wrapper = GQUILayer::GetHostParentWidget();
    GProgressCenter::SetInstance(nullptr);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(HookLetters(), "sh") << "the hide hook ran as the window went";
    EXPECT_TRUE(wrapper->findChildren<GQUIProgressor*>().isEmpty());
    GQUILayer::SetHostWindowProvider(nullptr);  // the wrapper no longer holds it
}

}  // namespace
