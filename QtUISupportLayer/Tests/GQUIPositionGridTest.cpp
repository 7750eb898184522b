// The position grid: nine anchor buttons from the kit's artwork, their
// codes, one checked at a time, and the signal only for the user's choice.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUIPositionGrid.h"
#include "KitRunTest.h"
#include "PWin32FileSystemImp.h"
#include "TestScreenshot.h"

namespace {

class PositionGridTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // Registers the kit's artwork directory as special path 54 before the grid is constructed,
        // so the path exists when the buttons are made.
        GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(
            54, GQStringSupport::ToGPathName(QString::fromUtf8(KIT_ARTWORK_DIR), true));
        mGrid = std::make_unique<GQUIPositionGrid>(nullptr);
        mLayout = qobject_cast<QGridLayout*>(mGrid->layout());
        ASSERT_NE(mLayout, nullptr);
        // The spy records only PositionGridChanged. The setter test shows that programmatic
        // changes never add to it.
        mSpy = std::make_unique<QSignalSpy>(mGrid.get(), SIGNAL(PositionGridChanged()));
        mGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mGrid.get()));
    }
    void TearDown() override
    {
        mSpy.reset();
        mGrid.reset();
        KitTest::RunningKitTest::TearDown();
    }

    QToolButton* At(int row, int column)
    {
        // Reads the button from the layout's cell, so the tests follow the grid's layout positions
        // and not the order in which the buttons were created.
        return qobject_cast<QToolButton*>(mLayout->itemAtPosition(row, column)->widget());
    }

    // The grid's checked buttons, row by row, as 0/1.
    std::vector<int> Checked()
    {
        // Index row * 3 + column. For example, the bottom-left button is index 6.
        std::vector<int> checked;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                checked.push_back(At(row, column)->isChecked() ? 1 : 0);
        return checked;
    }

    std::unique_ptr<GQUIPositionGrid> mGrid;
    QGridLayout* mLayout = nullptr;
    std::unique_ptr<QSignalSpy> mSpy;
};

using Checks = std::vector<int>;

TEST_F(PositionGridTest, NewGridAtLowerLeft)
{
    // A new grid reports anchor 1, with only the bottom-left button checked.
    EXPECT_EQ(mGrid->GetAnchorPoint(), 1);
    EXPECT_EQ(Checked(), (Checks{0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(mLayout->spacing(), 0);
    EXPECT_EQ(mLayout->contentsMargins(), QMargins());
    QToolButton* corner = At(0, 0);
    EXPECT_TRUE(corner->isCheckable());
    // The style sheet removes all borders, padding, spacing and margins from each button, and the
    // layout adds no spacing of its own.
    EXPECT_EQ(corner->styleSheet(), "QToolButton { border:0;padding:0;spacing:0;margin:0; }");
    // No larger than its drawn image, with both states drawn.
    EXPECT_EQ(corner->maximumSize(), QSize(16, 16));
    const QIcon icon = corner->icon();
    EXPECT_FALSE(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).isNull());
    // The checked and unchecked states draw different images.
    EXPECT_NE(icon.pixmap(16, 16, QIcon::Normal, QIcon::On).toImage(),
              icon.pixmap(16, 16, QIcon::Normal, QIcon::Off).toImage());
    EXPECT_FALSE(SaveScreenshot(mGrid.get()).isEmpty());
}

TEST_F(PositionGridTest, EachButtonReportsItsCode)
{
    // The anchor code for each cell, row by row. For example, row 1, column 2 reports 7, and its
    // checked index is 1 * 3 + 2 = 5.
    const int codes[3][3] = {{2, 6, 4}, {5, 0, 7}, {1, 8, 3}};
    int clicks = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            QTest::mouseClick(At(row, column), Qt::LeftButton);
            ++clicks;
            EXPECT_EQ(mGrid->GetAnchorPoint(), codes[row][column]);
            // Each real click emits one signal, so after all nine the count is 9.
            EXPECT_EQ(mSpy->count(), clicks);
            Checks expected(9, 0);
            expected[size_t(row * 3 + column)] = 1;
            EXPECT_EQ(Checked(), expected);
        }
    }
    // The checked one clicked again stays checked and is reported again.
    QTest::mouseClick(At(2, 2), Qt::LeftButton);
    // Re-clicking the checked button keeps it checked and emits again, bringing the total to 10.
    EXPECT_TRUE(At(2, 2)->isChecked());
    EXPECT_EQ(mSpy->count(), clicks + 1);
}

TEST_F(PositionGridTest, CentreClickThenSilentSetter)
{
    QTest::mouseClick(At(1, 1), Qt::LeftButton);
    EXPECT_EQ(mGrid->GetAnchorPoint(), 0);
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(Checked(), (Checks{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // The setter checks the matching button without any signal. Code 4 is the top-right cell.
    mGrid->SetAnchorPoint(4);
    EXPECT_EQ(Checked(), (Checks{0, 0, 1, 0, 0, 0, 0, 0, 0}));
    // Code 9 matches no button, so every button ends up unchecked. GetAnchorPoint still returns 9.
    mGrid->SetAnchorPoint(9);
    EXPECT_EQ(Checked(), (Checks{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mGrid->GetAnchorPoint(), 9);
    EXPECT_EQ(mSpy->count(), 1);
}

}  // namespace
