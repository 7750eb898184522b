// The cross list: its two columns, the "+" mark toggled by the user's double
// click while marks are editable, and the current-row operations with and
// without a current row.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

#include "GQUICrossListBox.h"
#include "GString.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

// Each test starts with three shown rows of which only the middle one is crossed, inside the kit
// that RunningKitTest sets up and tears down.
class CrossListBoxTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        mList = std::make_unique<GQUICrossListBox>(nullptr);
        mList->AddItem(GString("Cyan plate"), false);
        mList->AddItem(GString("Magenta plate"), true);
        mList->AddItem(GString("Yellow plate"), false);
        mList->resize(240, 140);
        mList->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mList.get()));
        // The spy is made after the rows are added and the window is exposed, so its count holds
        // only what each test causes.
        mSpy = std::make_unique<QSignalSpy>(mList.get(), SIGNAL(CrossStateChanged()));
    }
    void TearDown() override
    {
        // The spy goes first because it watches the list, and the list goes before the kit's own
        // tear-down.
        mSpy.reset();
        mList.reset();
        KitTest::RunningKitTest::TearDown();
    }

    // Column 0 holds the mark, "+" when crossed and empty otherwise; column 1 holds the row's
    // text.
    QString Mark(int row) const { return mList->topLevelItem(row)->text(0); }

    // What a user does to open a row: a click, then a double click at the
    // same place (Qt's view opens only the row the press went to).
    void DoubleClickRow(int row)
    {
        // The centre of the row's visible rectangle, in viewport coordinates, where the mouse
        // events are sent.
        const QPoint at = mList->visualItemRect(mList->topLevelItem(row)).center();
        QTest::mouseClick(mList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(mList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::unique_ptr<GQUICrossListBox> mList;
    std::unique_ptr<QSignalSpy> mSpy;
};

TEST_F(CrossListBoxTest, RowsShowTheMarkBesideTheirText)
{
    ASSERT_EQ(mList->topLevelItemCount(), 3);
    EXPECT_EQ(mList->columnCount(), 2);
    // No header and no indentation, a 20-pixel mark column, one selected row at a time, and a
    // centred mark.
    EXPECT_TRUE(mList->isHeaderHidden());
    EXPECT_EQ(mList->indentation(), 0);
    EXPECT_EQ(mList->columnWidth(0), 20);
    EXPECT_EQ(mList->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Mark(0), QString());
    EXPECT_EQ(Mark(1), QStringLiteral("+"));
    EXPECT_EQ(mList->topLevelItem(1)->text(1), QStringLiteral("Magenta plate"));
    EXPECT_TRUE(mList->topLevelItem(1)->textAlignment(0) & Qt::AlignHCenter);
    EXPECT_EQ(QString::fromLatin1(mList->metaObject()->className()),
              QStringLiteral("GQUICrossListBox"));
    SaveScreenshot(mList.get());
}

TEST_F(CrossListBoxTest, ADoubleClickTogglesTheRowsMarkAndSaysSoOnce)
{
    // The double click also makes the row current, and each toggle emits CrossStateChanged exactly
    // once.
    DoubleClickRow(0);
    EXPECT_EQ(mList->GetCurrentRow(), 0);
    EXPECT_EQ(Mark(0), QStringLiteral("+"));
    EXPECT_TRUE(mList->IsCurrentCrossed());
    EXPECT_EQ(mSpy->count(), 1);

    DoubleClickRow(1);
    EXPECT_EQ(Mark(1), QString());
    EXPECT_FALSE(mList->IsCurrentCrossed());
    EXPECT_EQ(mSpy->count(), 2);
    EXPECT_EQ(Mark(0), QStringLiteral("+"));
    EXPECT_EQ(Mark(2), QString());
}

TEST_F(CrossListBoxTest, MarksThatAreNotEditableStayAsTheyAre)
{
    // While marks are not editable, double clicks and SetCurrentCrossed leave every mark and emit
    // nothing, unlike the editable case where setting the same mark still emits; making marks
    // editable again restores the toggle.
    mList->SetCrossEditable(false);
    DoubleClickRow(0);
    DoubleClickRow(1);
    EXPECT_EQ(Mark(0), QString());
    EXPECT_EQ(Mark(1), QStringLiteral("+"));
    mList->SetCurrentCrossed(true);
    EXPECT_EQ(Mark(1), QStringLiteral("+"));
    EXPECT_EQ(mSpy->count(), 0);

    mList->SetCrossEditable(true);
    DoubleClickRow(1);
    EXPECT_EQ(Mark(1), QString());
    EXPECT_EQ(mSpy->count(), 1);
}

TEST_F(CrossListBoxTest, SettingTheMarkActsOnTheCurrentRowAndAlwaysSaysSo)
{
    // SetCurrentCrossed acts only on the current row; row 1 keeps its mark throughout.
    mList->SetCurrentRow(2);
    EXPECT_EQ(mList->GetCurrentRow(), 2);
    EXPECT_FALSE(mList->IsCurrentCrossed());
    mList->SetCurrentCrossed(true);
    EXPECT_EQ(Mark(2), QStringLiteral("+"));
    // Setting the mark it already has is still announced.
    mList->SetCurrentCrossed(true);
    EXPECT_EQ(mSpy->count(), 2);
    mList->SetCurrentCrossed(false);
    EXPECT_EQ(Mark(2), QString());
    EXPECT_EQ(Mark(1), QStringLiteral("+"));
    EXPECT_EQ(mSpy->count(), 3);
}

TEST_F(CrossListBoxTest, WithoutACurrentRowTheMarkOperationsDoNothing)
{
    mList->SetCurrentRow(1);
    ASSERT_EQ(mList->GetCurrentRow(), 1);
    // An index without a row clears the current row.
    mList->SetCurrentRow(3);
    EXPECT_EQ(mList->GetCurrentRow(), -1);
    EXPECT_EQ(mList->currentItem(), nullptr);
    EXPECT_FALSE(mList->IsCurrentCrossed());
    // Without a current row, SetCurrentCrossed changes no mark and emits nothing.
    mList->SetCurrentCrossed(true);
    EXPECT_EQ(mSpy->count(), 0);
    EXPECT_EQ(Mark(0), QString());
    EXPECT_EQ(Mark(2), QString());

    // An empty list has no row 0, so the current row stays -1.
    GQUICrossListBox empty(nullptr);
    empty.SetCurrentRow(0);
    EXPECT_EQ(empty.GetCurrentRow(), -1);
    EXPECT_FALSE(empty.IsCurrentCrossed());
}

}  // namespace
