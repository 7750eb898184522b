// The colour patch: its colour and announcements, its size hints in a
// layout, and the colour dialog played through the modal driver over the
// host's parent widget between the kit's hooks.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "GQUIColorPatch.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GScreenColor.h"
#include "GString.h"
#include "KitRunTest.h"
#include "KitTestSupport.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HeardHooks;
using KitTest::HookLetters;

// Each test gets a running kit, a host window provider, and a shown 60×40 patch that already holds
// (0.2, 0.4, 0.6). The hook record is emptied, so only hooks from the test itself are counted.
class ColorPatchTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // The static makes every test in the process share one host window. The lambda can return
        // it without capturing anything.
        static HWND host = KitTest::MakeHostWindow();
        GQUILayer::SetHostWindowProvider([] { return host; });
        mPatch = new GQUIColorPatch(GString("Pick a colour"), 30, 20);
        mPatch->SetColor(GScreenColor(0.2, 0.4, 0.6));
        mPatch->resize(60, 40);
        mPatch->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mPatch));
        // Hooks heard while the patch was being set up are dropped, so only the dialog's hooks are
        // counted.
        HeardHooks().clear();
    }
    void TearDown() override
    {
        delete mPatch;
        KitTest::RunningKitTest::TearDown();
    }

    // Returns nullptr when the dialog has no button box or lacks that button.
    QPushButton* ButtonOf(QWidget* dialog, QDialogButtonBox::StandardButton which)
    {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    }

    // The dialog as the user sees it: ours, over the host, in one open hook.
    void ExpectDialog(QWidget* modal, HWND& shown)
    {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The native handle is kept so that both hooks can later be checked against this window.
        shown = GQUINativeWindow::GetHandle(dialog);
        // While the dialog is up, exactly one hook has been heard.
        EXPECT_EQ(HookLetters(), "b");
        EXPECT_EQ(dialog->windowTitle(), "Pick a colour");
        EXPECT_EQ(dialog->parentWidget(), GQUILayer::GetHostParentWidget());
        EXPECT_NE(dialog->parentWidget(), nullptr);
        EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        // The dialog opens on the patch's current colour, set up as (0.2, 0.4, 0.6).
        EXPECT_EQ(dialog->currentColor(), QColor::fromRgbF(0.2, 0.4, 0.6));
    }

    void ExpectOneHookPair(HWND shown)
    {
        // After the dialog closes, a second hook follows the first, and both name the dialog's own
        // window.
        EXPECT_EQ(HookLetters(), "be");
        ASSERT_EQ(HeardHooks().size(), 2u);
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(HeardHooks()[0].window, shown);
        EXPECT_EQ(HeardHooks()[1].window, shown);
    }

    GQUIColorPatch* mPatch = nullptr;
};

TEST(GQUIColorPatch, NewPatchIsBlackAndSetColorAnnouncesOnlyChanges)
{
    GQUIColorPatch patch(GString("t"), 10, 10);
    EXPECT_TRUE(patch.GetColor() == GScreenColor(0.0, 0.0, 0.0));
    QSignalSpy spy(&patch, SIGNAL(ColorChanged()));
    patch.SetColor(GScreenColor(0.0, 0.0, 0.0));
    // Setting the colour the patch already holds announces nothing.
    EXPECT_EQ(spy.count(), 0);
    // Unset, it paints as it reports: black.
    patch.resize(20, 20);
    // A new patch paints black at its centre, matching what GetColor reports.
    EXPECT_EQ(patch.grab().toImage().pixel(10, 10), qRgb(0, 0, 0));
    patch.SetColor(GScreenColor(1.0, 1.0, 1.0));
    EXPECT_EQ(spy.count(), 1);
    patch.SetColor(GScreenColor(1.0, 1.0, 1.0));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(patch.grab().toImage().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(patch.parent(), nullptr);
}

TEST(GQUIColorPatch, SizeHintsInALayout)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* patch = new GQUIColorPatch(GString("t"), 40, 25);
    column->addWidget(patch);
    column->addStretch();
    // No size hint is given until SetSizeHint is called. The layout then falls back to the minimum
    // of 40×25, so the patch is laid out 25 high.
    EXPECT_EQ(patch->sizeHint(), QSize(-1, -1));
    EXPECT_EQ(patch->minimumSizeHint(), QSize(40, 25));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(patch->height(), 25);
    patch->SetSizeHint(QSize(80, 60));
    EXPECT_EQ(patch->sizeHint(), QSize(80, 60));
    QApplication::processEvents();  // the layout re-reads the hints
    // activate makes the layout apply the new 80×60 hint now instead of on a later event.
    column->activate();
    EXPECT_EQ(patch->height(), 60);
}

TEST_F(ColorPatchTest, CancelAnnouncesOnceAndKeepsTheColour)
{
    QSignalSpy spy(mPatch, SIGNAL(ColorChanged()));
    HWND shown = nullptr;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        ExpectDialog(modal, shown);
        QPushButton* cancel = ButtonOf(modal, QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // A double click opens the colour dialog. The driver's callback runs while it is modal and
    // closes it, so the call returns only after the dialog has gone.
    QTest::mouseDClick(mPatch, Qt::LeftButton);
    EXPECT_TRUE(driver.Finished());
    // Cancelling still announces once, even though the colour stays (0.2, 0.4, 0.6).
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(mPatch->GetColor() == GScreenColor(0.2, 0.4, 0.6));
    ExpectOneHookPair(shown);
}

TEST_F(ColorPatchTest, ATypedNewColourIsAnnouncedTwice)
{
    QSignalSpy spy(mPatch, SIGNAL(ColorChanged()));
    HWND shown = nullptr;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        ExpectDialog(modal, shown);
        QLineEdit* html = nullptr;
        // The HTML field is the only line edit whose text starts with '#'.
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->text().startsWith(u'#'))
                html = edit;
        ASSERT_NE(html, nullptr);
        html->selectAll();
        // #ff8000 gives red 255 → 1.0, green 0x80 = 128 → 128/255, and blue 0 → 0.0. That is the
        // colour checked below.
        QTest::keyClicks(html, "#ff8000");
        EXPECT_FALSE(SaveScreenshot(modal, QStringLiteral("dialog")).isEmpty());
        QPushButton* ok = ButtonOf(modal, QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseDClick(mPatch, Qt::LeftButton);
    EXPECT_TRUE(driver.Finished());
    // A new colour chosen with OK is announced twice; cancel, above, announces once.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(mPatch->GetColor() == GScreenColor(1.0, 128.0 / 255.0, 0.0));
    ExpectOneHookPair(shown);
    // The patch then paints the chosen colour as (255, 128, 0).
    EXPECT_EQ(mPatch->grab().toImage().pixel(5, 5), qRgb(255, 128, 0));
    EXPECT_FALSE(SaveScreenshot(mPatch, QStringLiteral("patch")).isEmpty());
}

}  // namespace
