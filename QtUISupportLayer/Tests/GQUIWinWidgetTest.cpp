/*
 * Tests GQUIWinWidget, a Qt widget whose own native window is embedded under a native parent HWND.
 * The tests check four things: what construction does to that window, how window children shown
 * under the widget disable, re-enable, activate or raise the host, how focus crosses between Qt
 * and the host on Tab, Backtab and WM_SETFOCUS, and where center() places the widget.
 * GQUIWinWidgetTest builds a fresh host through MakeHostWindow and a GQUIWidgetWrapper over it for
 * each test, and GQUIWinWidgetFocusTest adds a panel of two line edits whose focus-ins are
 * recorded. Native state is read back through Win32 calls and through RecordOf.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWizardPage>

#include <memory>

#include "GQUINativeWindow.h"
#include "GQUIWidgetWrapper.h"
#include "GQUIWinWidget.h"
#include "KitTestSupport.h"

namespace {

using KitTest::MakeHostWindow;
using KitTest::RecordOf;
using KitTest::TopLevelWindows;

// A window child of the wrapper, modal or not, as the kit's windows are.
QDialog* MakeChildWindow(QWidget* wrapper, bool modal)
{
    // The wrapper is the dialog's Qt parent, so the dialog is a window child that the wrapper can
    // see, and deleting the wrapper deletes the dialog with it.
    auto* dialog = new QDialog(wrapper);
    // Tests choose between ApplicationModal and NonModal here, because only modal children are
    // expected to disable the host.
    dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    return dialog;
}

// Members initialise in declaration order, so the host exists before the wrapper is built over it.
// Each test gets its own pair.
struct GQUIWinWidgetTest : ::testing::Test {
    HWND host = MakeHostWindow();
    // The wrapper is held by unique_ptr so that a test can reset it and watch what destruction
    // does while a child is still shown.
    std::unique_ptr<GQUIWinWidget> wrapper = std::make_unique<GQUIWidgetWrapper>(host);
};

TEST_F(GQUIWinWidgetTest, ConstructionEmbedsTheWidgetsWindowInTheNativeParent)
{
    EXPECT_EQ(wrapper->GetNativeParent(), host);
    // The wrapper's own handle is the native window that gets embedded. The next checks compare
    // its creation record, its live parent and the top-level list against the host.
    HWND own = GQUINativeWindow::GetHandle(wrapper.get());
    const StandIn::WindowRecord record = RecordOf(own);
    // The recorded creation style is compared verbatim with the expected constant.
    EXPECT_EQ(record.style, 0x46000000u);
    EXPECT_EQ(record.parent, host);
    EXPECT_EQ(GetParent(own), host);
    // No new top-level window appears; the host is still the only one.
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{host});
    // The embedding is native only: to Qt the wrapper is still a top-level window with no Qt
    // parent.
    EXPECT_TRUE(wrapper->isWindow());
    EXPECT_EQ(wrapper->parent(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host));
}

// Sees the embedding event sent during construction.
struct EmbeddingWatch : QObject {
    int embeddings = 0;
    // Counts EmbeddingControl events across the whole application. It returns false so that every
    // event still reaches its target.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EmbeddingControl)
            ++embeddings;
        return false;
    }
};

TEST(GQUIWinWidget, OnlyANativeParentGetsTheEmbedding)
{
    EmbeddingWatch watch;
    // The filter is installed on qApp before construction, so the event sent during construction
    // is seen.
    qApp->installEventFilter(&watch);
    HWND host = MakeHostWindow();
    {
        GQUIWinWidget embedded(host);
        EXPECT_EQ(watch.embeddings, 1);
    }
    // With nullptr the count stays at 1 (checked below), no native window is created, and the
    // top-level list still holds only the host.
    GQUIWinWidget loose(nullptr);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.embeddings, 1);
    EXPECT_FALSE(loose.testAttribute(Qt::WA_WState_Created));
    EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{host});
}

TEST_F(GQUIWinWidgetTest, AQtParentOwnsTheWidgetWhichStaysAWindow)
{
    auto owner = std::make_unique<QWidget>();
    // QPointer clears itself when the widget is deleted, which lets the test see that deleting the
    // owner took the widget with it.
    QPointer<GQUIWinWidget> owned = new GQUIWinWidget(host, owner.get());
    EXPECT_EQ(owned->parent(), owner.get());
    EXPECT_TRUE(owned->isWindow());
    // A Qt parent does not change the native parent; the record still names the host.
    EXPECT_EQ(RecordOf(GQUINativeWindow::GetHandle(owned)).parent, host);
    owner.reset();
    EXPECT_TRUE(owned.isNull());

    auto plainOwner = std::make_unique<QObject>();
    // Any QObject parent takes ownership, not only a QWidget, and the widget stays a window.
    QPointer<GQUIWinWidget> ownedByObject = new GQUIWinWidget(host, plainOwner.get());
    EXPECT_TRUE(ownedByObject->isWindow());
    plainOwner.reset();
    EXPECT_TRUE(ownedByObject.isNull());
}

TEST_F(GQUIWinWidgetTest, AModalChildDisablesTheNativeParentWhileShown)
{
    // Both modalities go through the same steps. Only the modal child disables the host, and
    // hiding gives the host back in both cases.
    for (bool modal : {true, false}) {
        QDialog* child = MakeChildWindow(wrapper.get(), modal);
        child->show();
        EXPECT_EQ(IsWindowEnabled(host), modal ? FALSE : TRUE) << modal;
        child->hide();
        EXPECT_TRUE(IsWindowEnabled(host)) << modal;
        // Each child is deleted before the next round, so no watched child is left over.
        delete child;
    }
}

// The host comes back only when the last shown modal child hides, whichever one hides first. With
// two shown and one hidden, the host is still disabled.
TEST_F(GQUIWinWidgetTest, TwoModalChildrenGiveTheNativeParentBackWhenBothHid)
{
    for (bool firstHidesFirst : {true, false}) {
        QDialog* first = MakeChildWindow(wrapper.get(), true);
        QDialog* second = MakeChildWindow(wrapper.get(), true);
        first->show();
        second->show();
        EXPECT_FALSE(IsWindowEnabled(host));
        (firstHidesFirst ? first : second)->hide();
        EXPECT_FALSE(IsWindowEnabled(host)) << firstHidesFirst;
        (firstHidesFirst ? second : first)->hide();
        EXPECT_TRUE(IsWindowEnabled(host)) << firstHidesFirst;
        // Shown again, the host is disabled again.
        first->show();
        EXPECT_FALSE(IsWindowEnabled(host));
        first->hide();
        EXPECT_TRUE(IsWindowEnabled(host));
        delete first;
        delete second;
    }
}

TEST_F(GQUIWinWidgetTest, AModalChildThatLeavesGivesTheNativeParentBack)
{
    QDialog* deleted = MakeChildWindow(wrapper.get(), true);
    deleted->show();
    ASSERT_FALSE(IsWindowEnabled(host));
    // Deleting a shown modal child without hiding it still re-enables the host.
    delete deleted;
    EXPECT_TRUE(IsWindowEnabled(host));

    QDialog* moved = MakeChildWindow(wrapper.get(), true);
    QDialog* staying = MakeChildWindow(wrapper.get(), true);
    moved->show();
    staying->show();
    QWidget elsewhere;
    // Reparenting moved away from the wrapper, keeping its flags, takes it out of what the wrapper
    // watches. The host stays disabled because staying is still shown.
    moved->setParent(&elsewhere, moved->windowFlags());
    EXPECT_FALSE(IsWindowEnabled(host));  // staying still holds it
    staying->hide();
    EXPECT_TRUE(IsWindowEnabled(host));
    // The child that left is no longer watched.
    moved->setWindowModality(Qt::ApplicationModal);
    moved->show();
    EXPECT_TRUE(IsWindowEnabled(host));
    moved->hide();
}

TEST_F(GQUIWinWidgetTest, DeletingTheWidgetUnderAShownModalChildGivesTheNativeParentBack)
{
    QDialog* child = MakeChildWindow(wrapper.get(), true);
    child->show();
    ASSERT_FALSE(IsWindowEnabled(host));
    // Destroying the wrapper while its modal child is shown re-enables the host. The child, a Qt
    // child of the wrapper, is deleted along with it.
    wrapper.reset();
    EXPECT_TRUE(IsWindowEnabled(host));
}

// A QWizardPage turned into a modal window is exempt from both rules: the wrapper stays visible
// and the host stays enabled.
TEST_F(GQUIWinWidgetTest, AWizardPageNeitherHidesTheWidgetNorTouchesTheNativeParent)
{
    wrapper->show();
    auto* page = new QWizardPage(wrapper.get());
    page->setWindowFlags(Qt::Window);
    page->setWindowModality(Qt::ApplicationModal);
    page->show();
    EXPECT_TRUE(wrapper->isVisible());
    EXPECT_TRUE(IsWindowEnabled(host));
    page->hide();
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_TRUE(wrapper->isVisible());
}

TEST_F(GQUIWinWidgetTest, AWindowChildShownHidesTheWidget)
{
    auto* label = new QLabel(QStringLiteral("inside"), wrapper.get());
    wrapper->show();
    label->hide();
    label->show();  // a child that is no window leaves it shown
    EXPECT_TRUE(wrapper->isVisible());
    // A window child, even a non-modal one, hides the wrapper itself when shown, while the child
    // stays visible.
    QDialog* child = MakeChildWindow(wrapper.get(), false);
    child->show();
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_TRUE(child->isVisible());
}

TEST_F(GQUIWinWidgetTest, ClosingAChildActivatesTheNativeParent)
{
    HWND other = MakeHostWindow();
    QDialog* child = MakeChildWindow(wrapper.get(), false);
    child->show();
    // Another native window is made active first, so the check shows that close() moved activation
    // to the host rather than leaving it where it was.
    SetActiveWindow(other);
    child->close();
    EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(GQUIWinWidgetTest, AHiddenModalChildDeactivatedBringsTheNativeParentToTop)
{
    QDialog* modal = MakeChildWindow(wrapper.get(), true);
    QDialog* plain = MakeChildWindow(wrapper.get(), false);
    // One event object is reused for all three sends. Deactivating the non-modal child, or the
    // modal child while it is shown, leaves the count at 0.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(plain, &deactivate);
    modal->show();
    QCoreApplication::sendEvent(modal, &deactivate);
    EXPECT_EQ(RecordOf(host).broughtToTop, 0u);
    modal->hide();
    // Only a modal child that is hidden when it is deactivated brings the host to the top, once
    // for this one event.
    QCoreApplication::sendEvent(modal, &deactivate);
    EXPECT_EQ(RecordOf(host).broughtToTop, 1u);
}

// A panel of two line edits embedded in the wrapper, the wrapper active.
struct GQUIWinWidgetFocusTest : GQUIWinWidgetTest {
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    // Records each focus-in on the line edits with its reason, in order. It returns false so that
    // focus handling goes on as usual.
    struct Recorder : QObject {
        QList<QPair<QObject*, Qt::FocusReason>> focusIns;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn)
                focusIns.append({watched, static_cast<QFocusEvent*>(event)->reason()});
            return false;
        }
    } recorder;

    void SetUp() override
    {
        auto* panel = new QWidget(wrapper.get());
        auto* layout = new QVBoxLayout(panel);
        first = new QLineEdit(panel);
        last = new QLineEdit(panel);
        layout->addWidget(first);
        layout->addWidget(last);
        first->installEventFilter(&recorder);
        last->installEventFilter(&recorder);
        wrapper->show();
        // The wrapper must be Qt's active window for key clicks to move focus; the ASSERT stops
        // the test if activation never arrives.
        QApplication::setActiveWindow(wrapper.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(wrapper.get()));
    }
    // Clears key states a test has set, such as Shift, so they do not leak into the next test.
    void TearDown() override { StandIn::ResetKeyStates(); }
};

TEST_F(GQUIWinWidgetFocusTest, TabPastTheLastWidgetHandsTheFocusToTheNativeParent)
{
    first->setFocus(Qt::OtherFocusReason);
    // A Tab inside the panel stays in Qt and native focus is untouched (GetFocus is null). A Tab
    // from the last edit hands native focus to the host.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(last->hasFocus());
    EXPECT_EQ(GetFocus(), nullptr);
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), host);
}

TEST_F(GQUIWinWidgetFocusTest, BacktabPastTheFirstWidgetHandsTheFocusToTheNativeParent)
{
    last->setFocus(Qt::OtherFocusReason);
    // Mirrors the Tab test: a Backtab from the first edit hands native focus to the host.
    QTest::keyClick(last, Qt::Key_Backtab);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(GetFocus(), nullptr);
    QTest::keyClick(first, Qt::Key_Backtab);
    EXPECT_EQ(GetFocus(), host);
}

TEST_F(GQUIWinWidgetFocusTest, TheNativeFocusMessageFocusesTheFirstTabFocusWidget)
{
    HWND own = GQUINativeWindow::GetHandle(wrapper.get());
    last->setFocus(Qt::OtherFocusReason);
    recorder.focusIns.clear();
    // WM_SETFOCUS on the wrapper's own handle returns 0. It moves focus to the first tab widget
    // with TabFocusReason even though last had focus, giving exactly one focus-in.
    EXPECT_EQ(SendMessageW(own, WM_SETFOCUS, 0, 0), 0);
    ASSERT_EQ(recorder.focusIns.size(), 1);
    EXPECT_EQ(recorder.focusIns[0].first, first);
    EXPECT_EQ(recorder.focusIns[0].second, Qt::TabFocusReason);
    EXPECT_TRUE(first->hasFocus());
    // Both the edit and the wrapper get WA_KeyboardFocusChange, as after a focus change made from
    // the keyboard.
    EXPECT_TRUE(first->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_TRUE(wrapper->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(GetFocus(), nullptr);

    // With Shift down: the Backtab reason, then a step backwards, which from
    // the first widget leaves for the native parent.
    last->setFocus(Qt::OtherFocusReason);
    recorder.focusIns.clear();
    // Shift, read while WM_SETFOCUS is handled, turns the reason into Backtab. ASSERT_GE allows
    // further focus-ins from the backward step that follows.
    StandIn::SetKeyState(VK_SHIFT, true);
    EXPECT_EQ(SendMessageW(own, WM_SETFOCUS, 0, 0), 0);
    ASSERT_GE(recorder.focusIns.size(), 1);
    EXPECT_EQ(recorder.focusIns[0].first, first);
    EXPECT_EQ(recorder.focusIns[0].second, Qt::BacktabFocusReason);
    EXPECT_EQ(GetFocus(), host);
}

TEST_F(GQUIWinWidgetFocusTest, OtherMessagesAndReasonsLeaveTheFocusAlone)
{
    HWND own = GQUINativeWindow::GetHandle(wrapper.get());
    last->setFocus(Qt::OtherFocusReason);
    recorder.focusIns.clear();
    // Neither WM_KILLFOCUS nor a FocusIn with MouseFocusReason sent to the wrapper moves focus:
    // nothing is recorded and last keeps focus.
    SendMessageW(own, WM_KILLFOCUS, 0, 0);
    QFocusEvent mouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(wrapper.get(), &mouse);
    EXPECT_TRUE(recorder.focusIns.isEmpty());
    EXPECT_TRUE(last->hasFocus());
}

TEST_F(GQUIWinWidgetTest, CenterMovesToTheNativeParentsCentreAndWarnsForPlainChildren)
{
    const QString warning = QStringLiteral(
        "GQUIWinWidget::center: Call this function only for GQUIWinWidgets with toplevel children");
    {
        // With a window child present, center() gives no warning.
        KitTest::WarningCatcher catcher;
        MakeChildWindow(wrapper.get(), false);
        wrapper->center();
        EXPECT_TRUE(catcher.Warnings().isEmpty());
    }
    // The host is 800 x 600 at (100, 50); odd sizes round down.
    HWND odd = MakeHostWindow(-11, 20, 301, 7);
    const struct {
        HWND parent;
        QRect expected;
    } cases[] = {{host, QRect(500, 350, 0, 0)}, {odd, QRect(-11 + 150, 20 + 3, 0, 0)}};
    // Worked numbers: the 800 x 600 host at (100, 50) gives (100 + 400, 50 + 300) = (500, 350).
    // The 301 x 7 host at (-11, 20) gives (-11 + 150, 20 + 3) = (139, 23). The expected geometry
    // has zero size in both cases.
    for (const auto& c : cases) {
        GQUIWinWidget widget(c.parent);
        // With only a plain label child, center() warns once with the exact text but still moves
        // the widget.
        new QLabel(QStringLiteral("plain"), &widget);
        KitTest::WarningCatcher catcher;
        widget.center();
        EXPECT_EQ(catcher.Warnings(), QStringList{warning});
        EXPECT_EQ(widget.geometry(), c.expected);
    }
}

TEST(GQUIWinWidget, ANullNativeParentGivesAWidgetThatIsNotEmbeddedAndDoesNotCrash)
{
    HWND host = MakeHostWindow();
    // A null native parent: modal show and hide, close, deactivation, Tab, Backtab and center all
    // run here without touching the separate host made above.
    GQUIWidgetWrapper wrapper(nullptr);
    EXPECT_EQ(wrapper.GetNativeParent(), nullptr);
    auto* edit = new QLineEdit(&wrapper);
    QDialog* child = MakeChildWindow(&wrapper, true);
    child->show();
    child->hide();
    child->close();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(child, &deactivate);
    wrapper.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Backtab);
    wrapper.center();
    // With no native parent, center() leaves the geometry at the origin with zero size.
    EXPECT_EQ(wrapper.geometry(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(RecordOf(host).broughtToTop, 0u);
    // The host is still first in the top-level list.
    EXPECT_EQ(TopLevelWindows().front(), host);
}

}  // namespace
