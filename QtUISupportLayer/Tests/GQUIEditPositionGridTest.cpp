// The edit position grid: a rectangle shown by its anchor, the anchor's
// coordinates after another anchor is chosen, typed coordinates and sizes
// (with the size lock), and the lock kept in the preference bridge.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "GFileSystemBase.h"
#include "GQStringSupport.h"
#include "GQUIEditPositionGrid.h"
#include "GQUIPreferenceBridge.h"
#include "GQUIUnitSpinBox.h"
#include "KitRunTest.h"
#include "PWin32FileSystemImp.h"
#include "TestScreenshot.h"

namespace {

// Fixture for the edit position grid tests. Each test calls Build itself, and TearDown puts the
// size lock back to true in the preference bridge, because the bridge's flag outlives any one grid
// and a test that unlocks it would otherwise change how the next grid starts.
class EditPositionGridTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // Registers the kit's artwork folder as special path 54 before any grid is built in a
        // test.
        GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(
            54, GQStringSupport::ToGPathName(QString::fromUtf8(KIT_ARTWORK_DIR), true));
    }
    void TearDown() override
    {
        // The spy is attached to the grid, so it is destroyed first.
        mSpy.reset();
        mGrid.reset();
        GQUIPreferenceBridge::SetSizeLock(true);
        KitTest::RunningKitTest::TearDown();
    }
    void Build()
    {
        mGrid = std::make_unique<GQUIEditPositionGrid>(nullptr);
        mLayout = qobject_cast<QGridLayout*>(mGrid->layout());
        ASSERT_NE(mLayout, nullptr);
        // Cell (1, 0) of the grid's layout holds a nested layout with the nine anchor buttons.
        // Anchor casts it to a QGridLayout to reach them by row and column.
        mAnchors = mLayout->itemAtPosition(1, 0)->layout();
        // X and Y sit in column 2 and W and H in column 5, on rows 1 and 2. The lock button is at
        // (1, 6).
        mX = Field(1, 2);
        mY = Field(2, 2);
        mW = Field(1, 5);
        mH = Field(2, 5);
        mLock = qobject_cast<QToolButton*>(mLayout->itemAtPosition(1, 6)->widget());
        ASSERT_TRUE(mAnchors && mX && mY && mW && mH && mLock);
        // Counts PositionGridChanged emissions from here on, so tests can check that SetRect and
        // anchor clicks stay silent while typed values emit the signal.
        mSpy = std::make_unique<QSignalSpy>(mGrid.get(), SIGNAL(PositionGridChanged()));
        mGrid->show();
        // Key and mouse events sent by the tests only reach the fields once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mGrid.get()));
    }
    GQUIUnitSpinBox* Field(int row, int column)
    {
        return qobject_cast<GQUIUnitSpinBox*>(mLayout->itemAtPosition(row, column)->widget());
    }
    QToolButton* Anchor(int row, int column)
    {
        auto* grid = qobject_cast<QGridLayout*>(mAnchors);
        return qobject_cast<QToolButton*>(grid->itemAtPosition(row, column)->widget());
    }
    void Type(GQUIUnitSpinBox* field, const QString& text)
    {
        // Focusing and selecting all makes the typed text replace the old value. Return commits
        // it, which is when the grid emits its signal.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void ExpectFields(double x, double y, double w, double h)
    {
        EXPECT_NEAR(mX->value(), x, 1e-9);
        EXPECT_NEAR(mY->value(), y, 1e-9);
        EXPECT_NEAR(mW->value(), w, 1e-9);
        EXPECT_NEAR(mH->value(), h, 1e-9);
    }
    void ExpectRect(double minX, double minY, double maxX, double maxY)
    {
        const GRectBase<double>& r = mGrid->GetRect();
        EXPECT_NEAR(r.GetMinX(), minX, 1e-9);
        EXPECT_NEAR(r.GetMinY(), minY, 1e-9);
        EXPECT_NEAR(r.GetMaxX(), maxX, 1e-9);
        EXPECT_NEAR(r.GetMaxY(), maxY, 1e-9);
    }

    std::unique_ptr<GQUIEditPositionGrid> mGrid;
    QGridLayout* mLayout = nullptr;
    QLayout* mAnchors = nullptr;
    GQUIUnitSpinBox* mX = nullptr;
    GQUIUnitSpinBox* mY = nullptr;
    GQUIUnitSpinBox* mW = nullptr;
    GQUIUnitSpinBox* mH = nullptr;
    QToolButton* mLock = nullptr;
    std::unique_ptr<QSignalSpy> mSpy;
};

// Checks the labels, field limits and icon sizes, and that the anchor at (2, 0) starts checked.
TEST_F(EditPositionGridTest, LaidOutWithTheKitsTexts)
{
    Build();
    auto text = [this](int row, int column) {
        return qobject_cast<QLabel*>(mLayout->itemAtPosition(row, column)->widget())->text();
    };
    EXPECT_EQ(text(0, 0), "Anchor Point");
    EXPECT_EQ(text(1, 1), "X:");
    EXPECT_EQ(text(2, 1), "Y:");
    EXPECT_EQ(text(0, 5), "Size");
    EXPECT_EQ(text(1, 4), "W:");
    EXPECT_EQ(text(2, 4), "H:");
    EXPECT_EQ(mW->minimum(), 0.0001);
    EXPECT_EQ(mX->maximumWidth(), 100);
    EXPECT_EQ(mLayout->columnStretch(7), 1);
    EXPECT_TRUE(Anchor(2, 0)->isChecked());
    EXPECT_TRUE(mLock->isChecked());  // the bridge's flag starts true
    EXPECT_EQ(mLock->iconSize(), QSize(20, 20));
    EXPECT_EQ(Anchor(0, 0)->iconSize(), QSize(16, 16));
}

TEST_F(EditPositionGridTest, SetRectShowsTheAnchorSilently)
{
    Build();
    // The rectangle is 100 wide and 50 high. The default anchor (2, 0) shows the min corner (10,
    // 20). Top right (0, 2) shows the max corner (110, 70), and the centre shows (60, 45). No
    // click emits the signal.
    mGrid->SetRect(GRectBase<double>(10, 20, 110, 70));
    ExpectFields(10, 20, 100, 50);
    EXPECT_EQ(mSpy->count(), 0);
    QTest::mouseClick(Anchor(0, 2), Qt::LeftButton);  // top right
    ExpectFields(110, 70, 100, 50);
    QTest::mouseClick(Anchor(1, 1), Qt::LeftButton);  // centre
    ExpectFields(60, 45, 100, 50);
    EXPECT_TRUE(Anchor(1, 1)->isChecked());
    EXPECT_FALSE(Anchor(0, 2)->isChecked());
    EXPECT_EQ(mSpy->count(), 0);
    // The checked one clicked again: none is checked, Y stays.
    QTest::mouseClick(Anchor(1, 1), Qt::LeftButton);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(Anchor(i / 3, i % 3)->isChecked());
    EXPECT_NEAR(mX->value(), 10, 1e-9);  // left column
    EXPECT_NEAR(mY->value(), 45, 1e-9);
    EXPECT_FALSE(SaveScreenshot(mGrid.get()).isEmpty());
}

TEST_F(EditPositionGridTest, TypedXAtTheCentreMovesTheRectangle)
{
    Build();
    mGrid->SetRect(GRectBase<double>(10, 20, 110, 70));
    QTest::mouseClick(Anchor(1, 1), Qt::LeftButton);
    // Typing X = 0 with the centre anchor moves the centre to x 0: the 100-wide rectangle spans
    // -50 to 50, and Y is unchanged.
    Type(mX, "0 pt");
    EXPECT_EQ(mSpy->count(), 1);
    ExpectRect(-50, 20, 50, 70);
}

TEST_F(EditPositionGridTest, LockedWidthScalesTheHeight)
{
    Build();
    mGrid->SetRect(GRectBase<double>(10, 20, 110, 70));
    // The lock keeps the 50/100 ratio, so width 200 gives height 100. The default min-corner
    // anchor stays at (10, 20), so the rectangle becomes (10, 20, 210, 120).
    Type(mW, "200 pt");
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_NEAR(mH->value(), 100, 1e-9);
    ExpectRect(10, 20, 210, 120);
    // Unlocked: the height stays.
    QTest::mouseClick(mLock, Qt::LeftButton);
    EXPECT_FALSE(GQUIPreferenceBridge::GetInstance()->GetSizeLock());
    Type(mW, "100 pt");
    EXPECT_EQ(mSpy->count(), 2);
    EXPECT_NEAR(mH->value(), 100, 1e-9);
    // A new grid starts unlocked now.
    GQUIEditPositionGrid other(nullptr);
    EXPECT_FALSE(other.findChildren<QToolButton*>().last()->isChecked());
    EXPECT_FALSE(SaveScreenshot(mGrid.get(), QStringLiteral("unlocked")).isEmpty());
}

TEST_F(EditPositionGridTest, NewGridHasNoRatioYet)
{
    Build();
    // A fresh grid's width and height sit at the 0.0001 minimum, so there is no earlier width to
    // scale from and H keeps its minimum.
    Type(mW, "40 pt");  // last width 0: the height is left alone
    EXPECT_NEAR(mH->value(), 0.0001, 1e-9);
    EXPECT_EQ(mSpy->count(), 1);
}

}  // namespace
