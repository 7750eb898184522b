// The nine-point control: what it paints where its geometry says, drags
// read from the global cursor (moved with QCursor::setPos, as a user's mouse
// moves it) that snap to the closest allowed pair, and one announcement per
// committed change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include "GQUINinePointControl.h"
#include "TestScreenshot.h"

namespace {

constexpr int cAll = 511;
constexpr int cCentre = 1;
constexpr int cTopRight = 8;
constexpr int cTopLeft = 2;

class NinePointTest : public ::testing::Test {
protected:
    void Build(int targetMask, int markerMask, int target, int marker, bool linked)
    {
        mControl = std::make_unique<GQUINinePointControl>(nullptr, targetMask, markerMask, target,
                                                          marker, linked);
        mControl->resize(100, 100);
        mControl->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mControl.get()));
        QApplication::processEvents();
        mWindow = mControl->windowHandle();
        mSpy = std::make_unique<QSignalSpy>(mControl.get(), SIGNAL(ValueChanged()));
    }
    void TearDown() override
    {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            QTest::mouseRelease(mWindow, Qt::LeftButton, {}, mAt);
        mSpy.reset();
        mControl.reset();
    }

    // The cursor to the control's point, then the event there.
    void Press(const QPoint& at)
    {
        mAt = at;
        QCursor::setPos(mControl->mapToGlobal(at));
        QTest::mousePress(mWindow, Qt::LeftButton, {}, at);
    }
    void Move(const QPoint& at)
    {
        mAt = at;
        QCursor::setPos(mControl->mapToGlobal(at));
        QTest::mouseMove(mWindow, at);
        QApplication::processEvents();  // the marker as last painted
    }
    void Release() { QTest::mouseRelease(mWindow, Qt::LeftButton, {}, mAt); }

    std::pair<int, int> Value() const
    {
        int target = 0, marker = 0;
        mControl->GetValue(target, marker);
        return {target, marker};
    }

    QImage Grab() { return mControl->grab().toImage(); }

    std::unique_ptr<GQUINinePointControl> mControl;
    QWindow* mWindow = nullptr;
    QPoint mAt{50, 50};
    std::unique_ptr<QSignalSpy> mSpy;
};

TEST_F(NinePointTest, PaintedAtTheCommittedValueUnlinked)
{
    Build(cAll, cAll, cCentre, cCentre, false);
    EXPECT_GE(mControl->minimumSize().width(), 100);
    EXPECT_GE(mControl->minimumSize().height(), 100);
    const QImage image = Grab();
    // Outer square (2, 2, 96, 96): black outline, white inside.
    EXPECT_EQ(image.pixel(2, 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(97, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 90), qRgb(255, 255, 255));
    // Inner square inset by 23, (25, 25, 50, 50), outlined in (50, 50, 50)
    // on its left and top edges and one pixel past its right and bottom ones.
    EXPECT_EQ(image.pixel(25, 30), qRgb(50, 50, 50));
    EXPECT_EQ(image.pixel(30, 75), qRgb(50, 50, 50));
    // Marker 18 wide centred on the inner centre (49, 49): origin (40, 40).
    EXPECT_EQ(image.pixel(40, 44), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(44, 40), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(58, 44), qRgb(0, 0, 128));
    EXPECT_FALSE(SaveScreenshot(mControl.get(), QStringLiteral("unlinked")).isEmpty());
}

TEST_F(NinePointTest, LinkedSizesAndDisabledGround)
{
    Build(cAll, cAll, cTopLeft, cTopLeft, true);
    const QImage image = Grab();
    // Inner square inset by 10, (12, 12, 76, 76); marker 30 wide at its
    // top-left corner.
    EXPECT_EQ(image.pixel(88, 50), qRgb(50, 50, 50));
    EXPECT_EQ(image.pixel(12, 60), qRgb(50, 50, 50));
    EXPECT_EQ(image.pixel(42, 20), qRgb(0, 0, 128));  // the marker's right side
    EXPECT_EQ(image.pixel(20, 42), qRgb(0, 0, 128));  // its bottom
    EXPECT_FALSE(SaveScreenshot(mControl.get(), QStringLiteral("linked")).isEmpty());
    mControl->setEnabled(false);
    const QImage disabled = Grab();
    EXPECT_EQ(disabled.pixel(90, 90), qRgb(192, 192, 192));
    EXPECT_EQ(disabled.pixel(2, 50), qRgb(0, 0, 0));
    EXPECT_FALSE(SaveScreenshot(mControl.get(), QStringLiteral("disabled")).isEmpty());
}

TEST_F(NinePointTest, DragToTopRightCommitsOnce)
{
    Build(cAll, cAll, cCentre, cCentre, false);
    Press({49, 49});
    // The marker's top-right corner (57, 40) onto the inner top right
    // (74, 25).
    Move({49 + 17, 49 - 15});
    EXPECT_EQ(mSpy->count(), 0);
    EXPECT_EQ(Value(), std::make_pair(cCentre, cCentre));  // shown, not committed
    Release();
    EXPECT_EQ(Value(), std::make_pair(cTopRight, cTopRight));
    EXPECT_EQ(mSpy->count(), 1);
    // Painted there: marker origin (74 - 18, 25).
    EXPECT_EQ(Grab().pixel(56, 30), qRgb(0, 0, 128));
}

TEST_F(NinePointTest, LinkedAcceptsOnlyEqualPairs)
{
    Build(cAll, cAll, cCentre, cCentre, true);
    Press({50, 50});
    // Centre marker (35, 35, 30, 30) moved so that its top-left corner meets
    // the inner centre: the pair (centre, top left) is not equal.
    Move({50 + 15, 50 + 15});
    Release();
    EXPECT_EQ(mSpy->count(), 0);
    EXPECT_EQ(Value(), std::make_pair(cCentre, cCentre));
    // Onto the inner top-left corner with its own top-left corner: equal.
    Press({50, 50});
    Move({50 - 22, 50 - 22});
    Release();
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(Value(), std::make_pair(cTopLeft, cTopLeft));
}

TEST_F(NinePointTest, PressOutsideOrNoChangeAnnouncesNothing)
{
    Build(cAll, cAll, cCentre, cCentre, false);
    Press({99, 99});  // outside the outer square
    Move({10, 10});
    Release();
    EXPECT_EQ(mSpy->count(), 0);
    EXPECT_EQ(Value(), std::make_pair(cCentre, cCentre));
    Press({49, 49});
    Move({50, 50});  // still closest to centre on centre
    Release();
    EXPECT_EQ(mSpy->count(), 0);
}

TEST_F(NinePointTest, EmptyMaskAcceptsNothingAndSetValueIsSilent)
{
    Build(0, cAll, cCentre, cCentre, false);
    Press({49, 49});
    Move({49 + 17, 49 - 15});
    Release();
    EXPECT_EQ(mSpy->count(), 0);
    EXPECT_EQ(Value(), std::make_pair(cCentre, cCentre));
    mControl->SetValue(cTopRight, cTopLeft);
    EXPECT_EQ(Value(), std::make_pair(cTopRight, cTopLeft));
    EXPECT_EQ(mSpy->count(), 0);
    // Inner top right (74, 25) with the marker's top left there.
    EXPECT_EQ(Grab().pixel(74 + 18, 35), qRgb(0, 0, 128));  // its right side
    EXPECT_TRUE(mControl->IsValidValue(cTopLeft, cTopRight) == false);  // target mask 0
}

TEST(GQUINinePointControl, ValidValuesByMaskOrLink)
{
    GQUINinePointControl unlinked(nullptr, 1 | 8, 2, 1, 2, false);
    EXPECT_TRUE(unlinked.IsValidValue(2, 8));
    EXPECT_FALSE(unlinked.IsValidValue(4, 8));
    EXPECT_FALSE(unlinked.IsValidValue(2, 64));
    GQUINinePointControl linked(nullptr, 0, 0, 1, 1, true);
    EXPECT_TRUE(linked.IsValidValue(64, 64));
    EXPECT_FALSE(linked.IsValidValue(64, 32));
}

}  // namespace
