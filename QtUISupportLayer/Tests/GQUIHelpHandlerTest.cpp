// Hover help: texts pushed and popped as the pointer moves over registered
// widgets, shown after the delay on a clock the test moves (or at once in a
// modal window), widgets that go away, and the disclosable help pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

#include "GBasicSignals.h"
#include "GQBasicSignalSenderHelpers.h"
#include "GQStringSupport.h"
#include "GQUIDisclosableHelpPane.h"
#include "GQUIHelpHandler.h"
#include "GStringPoolSupport.h"
#include "KitCoreTest.h"
#include "TestScreenshot.h"
#include "../Sources/GQUITexts.h"

namespace {

// The test's clock counts ticks of 1/1024 s, so that every time and every
// difference is exact: 512 ticks are 500 ms, 511 ticks just under.
int64_t gTicks = 0;
double TestClock()
{
    return double(gTicks) / 1024.0;
}
constexpr int64_t cDelay = 512;
constexpr int64_t cJustUnder = 511;

void Idle()
{
    GBasicSignals::DevoteTimeToIdlers();
}

void Advance(int64_t ticks)
{
    gTicks += ticks;
}

// A window that owns a help pane, with help widget A holding help widget B,
// and room outside both.
class HelpWindow {
public:
    explicit HelpWindow(bool modal = false)
    {
        window = std::make_unique<QWidget>();
        if (modal)
            window->setWindowModality(Qt::ApplicationModal);
        window->setGeometry(120, 80, 400, 300);
        a = new QFrame(window.get());
        a->setGeometry(10, 10, 200, 100);
        b = new QLabel("B", a);
        b->setGeometry(20, 20, 60, 40);
        pane = new QTextEdit(window.get());
        pane->setReadOnly(true);
        pane->setGeometry(10, 180, 380, 100);
        GQUIHelpHandler::RegisterHelpPane(window.get(), pane);
    }

    bool Show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    QPoint InA() const { return a->mapToGlobal(QPoint(150, 80)); }
    QPoint InB() const { return b->mapToGlobal(QPoint(30, 20)); }
    QPoint Outside() const { return window->mapToGlobal(QPoint(300, 140)); }
    QString Shown() const { return pane->toPlainText(); }

    std::unique_ptr<QWidget> window;
    QFrame* a;
    QLabel* b;
    QTextEdit* pane;
};

class HelpHandlerTest : public KitTest::CoreTest {
protected:
    void SetUp() override
    {
        KitTest::CoreTest::SetUp();
        GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding",
                                              GQUITexts::cTable, GQUITexts::cCount, false);
        gTicks = 4096;
        GQUIHelpHandler::SetClock(&TestClock);
        GQUIHelpHandler::Start();
    }

    void TearDown() override
    {
        GQUIHelpHandler::Stop();
        GQUIHelpHandler::SetClock(nullptr);
        KitTest::CoreTest::TearDown();
    }

    // The pointer at a place, one idle signal.
    static void PointAt(const QPoint& place)
    {
        QCursor::setPos(place);
        Idle();
    }
};

}  // namespace

TEST_F(HelpHandlerTest, TextShowsOnceThePointerRestedForTheDelay)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("Help for A"));
    ASSERT_TRUE(help.Show());
    PointAt(help.InA());
    ASSERT_EQ(QCursor::pos(), help.InA());
    EXPECT_EQ(help.Shown(), QString());
    EXPECT_TRUE(GQUIHelpHandler::HasPendingHelp());

    Advance(cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QString());
    Advance(cDelay - cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("Help for A"));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
}

TEST_F(HelpHandlerTest, ModalWindowShowsAtOnceAndKeepsTheTextAfterLeaving)
{
    HelpWindow help(true);
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("Modal help"));
    ASSERT_TRUE(help.Show());
    ASSERT_TRUE(help.window->isModal());
    PointAt(help.InA());
    EXPECT_EQ(help.Shown(), QStringLiteral("Modal help"));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());

    PointAt(help.Outside());
    Advance(4 * cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("Modal help"));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
}

TEST_F(HelpHandlerTest, NestedWidgetPushesOverItsParentAndPopsBackAfterTheDelay)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
    GQUIHelpHandler::SetWidgetHelp(help.b, GString("B"));
    ASSERT_TRUE(help.Show());
    PointAt(help.InA());
    Advance(cDelay);
    Idle();
    ASSERT_EQ(help.Shown(), QStringLiteral("A"));

    PointAt(help.InB());
    Advance(cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("A"));
    Advance(cDelay - cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("B"));

    PointAt(help.InA());
    EXPECT_EQ(help.Shown(), QStringLiteral("B"));
    Advance(cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("B"));
    Advance(cDelay - cJustUnder);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("A"));

    // Leaving everything keeps the last text.
    PointAt(help.Outside());
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
    Advance(4 * cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("A"));
}

TEST_F(HelpHandlerTest, AWidgetKeepsItsFirstTextAndNothingIsRegisteredBeforeStart)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("first"));
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("second"));
    GQUIHelpHandler::Stop();
    GQUIHelpHandler::SetWidgetHelp(help.b, GString("before start"));
    GQUIHelpHandler::Start();
    ASSERT_TRUE(help.Show());

    PointAt(help.InB());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QString());

    // Stop forgot A's text as well; registered again from the string pool.
    GQUIHelpHandler::SetWidgetHelp(help.a, int32_t(11010050));
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("later"));
    PointAt(help.InA());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("Show Help"));
}

TEST_F(HelpHandlerTest, TheFirstTextOfARegisteredWidgetStays)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("first"));
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("second"));
    ASSERT_TRUE(help.Show());
    PointAt(help.InA());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("first"));
}

TEST_F(HelpHandlerTest, UnregisteringTheOnlyActiveOwnerRemovesTheIdler)
{
    HelpWindow first;
    HelpWindow second;
    second.window->move(600, 80);
    QCursor::setPos(QPoint(0, 0));
    GQUIHelpHandler::PushHelp(first.a, GString("first"));
    GQUIHelpHandler::PushHelp(second.b, GString("second"));
    EXPECT_TRUE(GQUIHelpHandler::HasPendingHelp());

    GQUIHelpHandler::UnregisterHelpPane(first.window.get());
    EXPECT_TRUE(GQUIHelpHandler::HasPendingHelp());
    GQUIHelpHandler::UnregisterHelpPane(second.window.get());
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
    GQUIHelpHandler::UnregisterHelpPane(second.window.get());  // unregistered: nothing

    Advance(cDelay);
    Idle();
    EXPECT_EQ(first.Shown(), QString());
    EXPECT_EQ(second.Shown(), QString());
}

// A second pane for an owner replaces the first, whose pending text is
// dropped with its state.
TEST_F(HelpHandlerTest, ASecondPaneReplacesTheFirstAndItsPendingText)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
    ASSERT_TRUE(help.Show());
    PointAt(help.InA());
    ASSERT_TRUE(GQUIHelpHandler::HasPendingHelp());

    auto* replacement = new QTextEdit(help.window.get());
    GQUIHelpHandler::RegisterHelpPane(help.window.get(), replacement);
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QString());

    PointAt(help.Outside());
    PointAt(help.InA());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(replacement->toPlainText(), QStringLiteral("A"));
    EXPECT_EQ(help.Shown(), QString());
}

TEST_F(HelpHandlerTest, DirectPushPopAndShowNow)
{
    HelpWindow help;
    QWidget stranger;
    GQUIHelpHandler::PushHelp(&stranger, GString("nobody's"));
    GQUIHelpHandler::PopHelp(&stranger);
    GQUIHelpHandler::ShowHelpNow(&stranger, GString("nobody's"));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());

    GQUIHelpHandler::PopHelp(help.b);  // empty stack: nothing
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());

    GQUIHelpHandler::PushHelp(help.b, GString("one"));
    GQUIHelpHandler::PushHelp(help.a, int32_t(11010051));
    EXPECT_TRUE(GQUIHelpHandler::HasPendingHelp());
    GQUIHelpHandler::ShowHelpNow(help.b, GString("now"));
    EXPECT_EQ(help.Shown(), QStringLiteral("now"));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
    GQUIHelpHandler::ShowHelpNow(help.b, int32_t(11010050));
    EXPECT_EQ(help.Shown(), QStringLiteral("Show Help"));

    // The stack is intact: popping the top ("Hide Help") brings "one" back.
    GQUIHelpHandler::PopHelp(help.a);
    EXPECT_TRUE(GQUIHelpHandler::HasPendingHelp());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("one"));
    GQUIHelpHandler::PopHelp(help.a);
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
}

// Offscreen, QCursor::setPos moves the position the handler reads, and so
// does QTest::mouseMove on a shown widget; a move sent to the window handle
// leaves it where it was and never reaches the handler.
TEST_F(HelpHandlerTest, OnlyMovesOfTheCursorPositionReachTheHandler)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
    ASSERT_TRUE(help.Show());
    QCursor::setPos(help.Outside());

    const QPoint local = help.window->mapFromGlobal(help.InA());
    QTest::mouseMove(help.window->windowHandle(), local);
    EXPECT_EQ(QCursor::pos(), help.Outside());
    Idle();
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QString());

    QTest::mouseMove(help.a, QPoint(150, 80));
    EXPECT_EQ(QCursor::pos(), help.InA());
    Idle();
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("A"));
}

TEST_F(HelpHandlerTest, RemovedAndHiddenWidgetsGetNoHelp)
{
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
    GQUIHelpHandler::SetWidgetHelp(help.b, GString("B"));
    ASSERT_TRUE(help.Show());
    GQUIHelpHandler::RemoveWidgetHelp(help.a);
    help.b->hide();
    PointAt(help.InB());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QString());
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
}

// Widgets that go away while the handler holds them, then more idle time.
TEST_F(HelpHandlerTest, DestroyedHelpWidgetPaneAndOwnerAreForgotten)
{
    {
        HelpWindow help;
        GQUIHelpHandler::SetWidgetHelp(help.b, GString("B"));
        ASSERT_TRUE(help.Show());
        PointAt(help.InB());
        delete help.b;
        for (int i = 0; i < 3; ++i) {
            Advance(cDelay);
            Idle();
        }
        PointAt(help.Outside());
        // The text it pushed stays on the stack and shows.
        EXPECT_EQ(help.Shown(), QStringLiteral("B"));
    }
    {
        HelpWindow help;
        GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
        ASSERT_TRUE(help.Show());
        PointAt(help.InA());
        ASSERT_TRUE(GQUIHelpHandler::HasPendingHelp());
        delete help.pane;
        Advance(cDelay);
        Idle();
        EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
        PointAt(help.Outside());
        PointAt(help.InA());
        Advance(cDelay);
        Idle();
    }
    {
        HelpWindow help;
        GQUIHelpHandler::SetWidgetHelp(help.a, GString("A"));
        ASSERT_TRUE(help.Show());
        PointAt(help.InA());
        ASSERT_TRUE(GQUIHelpHandler::HasPendingHelp());
        help.window.reset();
        EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
        Advance(cDelay);
        Idle();
        PointAt(QPoint(0, 0));
        Idle();
    }
    // A later window gets help as usual.
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("again"));
    ASSERT_TRUE(help.Show());
    PointAt(help.InA());
    Advance(cDelay);
    Idle();
    EXPECT_EQ(help.Shown(), QStringLiteral("again"));
}

TEST_F(HelpHandlerTest, RealClockAndIdleSenderShowTheTextUnderAnEventLoop)
{
    GQUIHelpHandler::SetClock(nullptr);
    HelpWindow help;
    GQUIHelpHandler::SetWidgetHelp(help.a, GString("Shown by the idle sender"));
    ASSERT_TRUE(help.Show());
    QCursor::setPos(help.InA());
    StartIdleSenderHelper(0.02);
    QElapsedTimer waited;
    waited.start();
    while (help.Shown().isEmpty() && waited.elapsed() < 20000)
        QTest::qWait(20);
    StopIdleSenderHelper();
    EXPECT_EQ(help.Shown(), QStringLiteral("Shown by the idle sender"));
    EXPECT_GE(waited.elapsed(), 500);
}

TEST(GQUIDisclosableHelpPaneMeta, MetaObjectListsTheSignalThenThePrivateSlot)
{
    const QMetaObject& meta = GQUIDisclosableHelpPane::staticMetaObject;
    EXPECT_STREQ(meta.className(), "GQUIDisclosableHelpPane");
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod signal = meta.method(meta.methodOffset());
    EXPECT_EQ(signal.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(signal.methodSignature(), QByteArray("ShowHelpPressed()"));
    const QMetaMethod slot = meta.method(meta.methodOffset() + 1);
    EXPECT_EQ(slot.methodType(), QMetaMethod::Slot);
    EXPECT_EQ(slot.access(), QMetaMethod::Private);
    EXPECT_EQ(slot.methodSignature(), QByteArray("ToggleDisclosed()"));
    EXPECT_EQ(GQUIDisclosableHelpPane::GetHelpHeight(), 60);
}

namespace {

QPushButton* ToggleOf(QWidget* pane)
{
    return pane->findChild<QPushButton*>();
}

QTextEdit* FieldOf(QWidget* pane)
{
    return pane->findChild<QTextEdit*>();
}

}  // namespace

TEST_F(HelpHandlerTest, DisclosablePaneTogglesTheFieldAndTheWindowSizeBothWays)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* extra = new QHBoxLayout;
    extra->addWidget(new QLabel("extra"));
    auto* pane = new GQUIDisclosableHelpPane(&window, extra);
    layout->addWidget(pane);
    pane->SetResizeWindow(&window);
    window.setMinimumSize(200, 90);
    window.resize(320, 200);
    ASSERT_TRUE(FieldOf(pane));
    EXPECT_TRUE(FieldOf(pane)->isReadOnly());
    EXPECT_EQ(FieldOf(pane)->minimumHeight(), 60);
    EXPECT_EQ(FieldOf(pane)->maximumHeight(), 60);
    EXPECT_TRUE(FieldOf(pane)->isHidden());
    EXPECT_EQ(ToggleOf(pane)->text(), QStringLiteral("Show Help"));
    EXPECT_FALSE(pane->IsDisclosed());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.size(), QSize(320, 200));

    QSignalSpy pressed(pane, &GQUIDisclosableHelpPane::ShowHelpPressed);
    QTest::mouseClick(ToggleOf(pane), Qt::LeftButton);
    EXPECT_TRUE(pane->IsDisclosed());
    EXPECT_TRUE(FieldOf(pane)->isVisible());
    EXPECT_EQ(ToggleOf(pane)->text(), QStringLiteral("Hide Help"));
    EXPECT_EQ(window.size(), QSize(320, 266));
    EXPECT_EQ(window.minimumSize(), QSize(200, 156));

    QTest::mouseClick(ToggleOf(pane), Qt::LeftButton);
    EXPECT_FALSE(pane->IsDisclosed());
    EXPECT_FALSE(FieldOf(pane)->isVisible());
    EXPECT_EQ(ToggleOf(pane)->text(), QStringLiteral("Show Help"));
    EXPECT_EQ(window.size(), QSize(320, 200));
    EXPECT_EQ(window.minimumSize(), QSize(200, 90));
    EXPECT_EQ(pressed.count(), 2);

    // SetDisclosed applies only a change.
    pane->SetDisclosed(false);
    EXPECT_EQ(pressed.count(), 2);
    pane->SetDisclosed(true);
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(window.size(), QSize(320, 266));
}

TEST_F(HelpHandlerTest, DisclosablePaneIsTheHelpPaneOfItsParentUntilDestroyed)
{
    QWidget window;
    window.setGeometry(100, 100, 360, 260);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLabel("Bleed");
    auto* marks = new QLabel("Crop marks");
    layout->addWidget(field);
    layout->addWidget(marks);
    auto* pane = new GQUIDisclosableHelpPane(&window, nullptr);
    layout->addWidget(pane);
    pane->SetDisclosed(true);
    GQUIHelpHandler::SetWidgetHelp(field, GString("The bleed around the trimmed page."));
    GQUIHelpHandler::SetWidgetHelp(marks, GString("Marks where the printed sheet is cut."));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    PointAt(field->mapToGlobal(field->rect().center()));
    Advance(cDelay);
    Idle();
    EXPECT_EQ(FieldOf(pane)->toPlainText(), QStringLiteral("The bleed around the trimmed page."));
    EXPECT_FALSE(SaveScreenshot(&window).isEmpty());

    delete pane;
    PointAt(marks->mapToGlobal(marks->rect().center()));
    EXPECT_FALSE(GQUIHelpHandler::HasPendingHelp());
}
