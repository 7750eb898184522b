// The page-range pane: what a new pane offers, the controls each kind
// enables, the signals a choice and a refresh give, and the scope value.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "GQUIIntSpinBox.h"
#include "GQUIPageRangePane.h"
#include "GQUIScope.h"
#include "GQStringSupport.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

// Each test gets a fresh, unparented pane. The fixture finds its controls by type and asserts
// their counts before indexing into them. It attaches both signal spies before the pane is shown,
// so every count a test reads starts from the new pane's state.
class PageRangePaneTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        mPane = std::make_unique<GQUIPageRangePane>(nullptr);
        // The test depends on the order findChildren returns: scope combo before filter combo, and
        // the from-current radio before the range radio. The two count assertions below guard the
        // indexing.
        const auto combos = mPane->findChildren<QComboBox*>();
        const auto radios = mPane->findChildren<QRadioButton*>();
        ASSERT_EQ(combos.size(), 2);
        ASSERT_EQ(radios.size(), 2);
        mScope = combos[0];
        mFilter = combos[1];
        mFromCurrent = radios[0];
        mRange = radios[1];
        mCount = mPane->findChild<GQUIIntSpinBox*>();
        // Only direct children are searched, so a line edit nested inside another child control
        // cannot be found in place of the range text field.
        mText = mPane->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(mCount && mText);
        for (QLabel* label : mPane->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            mLabels.push_back(label);
        // Exactly two labels must sit directly on the pane, because PageRows indexes mLabels[0]
        // and mLabels[1].
        ASSERT_EQ(mLabels.size(), 2u);
        // The spies record every emission from here on. Tests compare their counts as running
        // totals, not as per-step deltas.
        mSelection = std::make_unique<QSignalSpy>(mPane.get(), SIGNAL(SelectionChanged()));
        mRangeSpy = std::make_unique<QSignalSpy>(mPane.get(), SIGNAL(PageRangeModified()));
        mPane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mPane.get()));
    }
    void TearDown() override
    {
        // The spies are dropped first and the pane second, all before the kit's own teardown, so
        // no watched widget outlives the running kit.
        mSelection.reset();
        mRangeSpy.reset();
        mPane.reset();
        KitTest::RunningKitTest::TearDown();
    }

    QStringList Offered() const
    {
        // Lists the scope combo's entries in index order. Tests compare this whole list, so order
        // and spelling both matter.
        QStringList items;
        for (int i = 0; i < mScope->count(); ++i)
            items << mScope->itemText(i);
        return items;
    }
    // radios, count, text, labels: all enabled, all disabled, or mixed (-1)
    int PageRows() const
    {
        // Only the two radios and the two labels are counted. The count and text fields are
        // checked on their own, because which of them is enabled follows the checked radio.
        const std::vector<QWidget*> rows = {mFromCurrent, mRange, mLabels[0], mLabels[1]};
        int enabled = 0;
        for (QWidget* w : rows)
            enabled += w->isEnabled();
        // For example, if the radios are disabled and the labels enabled, enabled is 2, so the
        // result is -1.
        return enabled == 4 ? 1 : enabled == 0 ? 0 : -1;
    }

    std::unique_ptr<GQUIPageRangePane> mPane;
    QComboBox* mScope = nullptr;
    QComboBox* mFilter = nullptr;
    QRadioButton* mFromCurrent = nullptr;
    QRadioButton* mRange = nullptr;
    GQUIIntSpinBox* mCount = nullptr;
    QLineEdit* mText = nullptr;
    std::vector<QLabel*> mLabels;
    std::unique_ptr<QSignalSpy> mSelection;
    std::unique_ptr<QSignalSpy> mRangeSpy;
};

TEST_F(PageRangePaneTest, NewPaneOnTheCompleteDocument)
{
    EXPECT_EQ(Offered(), (QStringList{"Current page", "Pages", "Complete document"}));
    EXPECT_EQ(mScope->currentText(), "Complete document");
    EXPECT_TRUE(mFilter->isEnabled());
    EXPECT_EQ(mFilter->currentText(), "All");
    EXPECT_EQ(PageRows(), 0);
    EXPECT_FALSE(mCount->isEnabled());
    EXPECT_FALSE(mText->isEnabled());
    // The page count already holds 2 while its field is disabled.
    EXPECT_EQ(mCount->value(), 2);
    // Kind 8 is the value that goes with "Complete document".
    EXPECT_EQ(mPane->GetScope().GetKind(), 8);
    EXPECT_EQ(mSelection->count(), 0);
    EXPECT_FALSE(SaveScreenshot(mPane.get(), QStringLiteral("complete")).isEmpty());
}

TEST_F(PageRangePaneTest, ChoosingPagesEnablesTheRowsAndReportsTwice)
{
    mScope->setCurrentIndex(1);  // "Pages"
    // A single index change gives two SelectionChanged emissions, not one.
    EXPECT_EQ(mSelection->count(), 2);
    EXPECT_EQ(PageRows(), 1);
    // Entering "Pages" checks the from-current radio, which is why range mode reads 0.
    EXPECT_TRUE(mFromCurrent->isChecked());
    EXPECT_TRUE(mCount->isEnabled());
    EXPECT_FALSE(mText->isEnabled());
    EXPECT_EQ(mPane->GetScope().GetKind(), 4);
    EXPECT_EQ(mPane->GetScope().GetRangeMode(), 0);

    // A real click on the range radio sets range mode 1 and swaps which field is enabled. It adds
    // one more selection signal, bringing the total to 3.
    QTest::mouseClick(mRange, Qt::LeftButton);
    EXPECT_EQ(mPane->GetScope().GetRangeMode(), 1);
    EXPECT_FALSE(mCount->isEnabled());
    EXPECT_TRUE(mText->isEnabled());
    EXPECT_EQ(mSelection->count(), 3);

    mText->setFocus();
    // Each of the five typed characters emits PageRangeModified once. The text is kept exactly as
    // typed, including the "x".
    QTest::keyClicks(mText, "1-3,x");
    EXPECT_EQ(mRangeSpy->count(), 5);
    EXPECT_EQ(GQStringSupport::ToQString(mPane->GetScope().GetRangeText()), "1-3,x");
    EXPECT_FALSE(SaveScreenshot(mPane.get(), QStringLiteral("pages")).isEmpty());

    // "Current page" disables the filter combo along with all four page rows.
    mScope->setCurrentIndex(0);  // "Current page"
    EXPECT_FALSE(mFilter->isEnabled());
    EXPECT_EQ(PageRows(), 0);
}

TEST_F(PageRangePaneTest, AvailableScopesAndAKindNotOffered)
{
    // With 15 all four scopes are offered, and the current choice stays on "Complete document".
    mPane->SetAvailableScopes(15);
    EXPECT_EQ(Offered(),
              (QStringList{"User selection", "Current page", "Pages", "Complete document"}));
    EXPECT_EQ(mScope->currentText(), "Complete document");
    // With 2 only "User selection" is left at index 0. GetScope still reports kind 8, so the
    // combo's text and the stored kind no longer agree.
    mPane->SetAvailableScopes(2);
    EXPECT_EQ(Offered(), QStringList{"User selection"});
    EXPECT_EQ(mScope->currentIndex(), 0);
    EXPECT_EQ(mPane->GetScope().GetKind(), 8);
}

TEST_F(PageRangePaneTest, SetScopeReportsOnlyWhatMoves)
{
    // Arguments run kind, page filter, range mode, range text, page count, as the GQUIScope test
    // reads them back. These are the new pane's own values, so nothing is emitted.
    mPane->SetScope(GQUIScope(8, 2, 0, GString(""), 2));  // as shown
    EXPECT_EQ(mSelection->count(), 0);
    EXPECT_EQ(mRangeSpy->count(), 0);
    mPane->SetScope(GQUIScope(4, 1, 1, GString("5-"), 7));
    // Kind, filter and radio moved; count and text changed.
    EXPECT_EQ(mSelection->count(), 3);
    // The count going from 2 to 7 and the text going from empty to "5-" each give one range
    // signal.
    EXPECT_EQ(mRangeSpy->count(), 2);
    // Filter value 1 shows "Even only", while the default value 2 showed "All".
    EXPECT_EQ(mFilter->currentText(), "Even only");
    EXPECT_TRUE(mRange->isChecked());
    EXPECT_EQ(mCount->value(), 7);
    EXPECT_EQ(mText->text(), "5-");
    int kind, filter, mode, count;
    GString text;
    // Get fills its five out-parameters in constructor order.
    mPane->GetScope().Get(kind, filter, mode, text, count);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(filter, 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(GQStringSupport::ToQString(text), "5-");
}

TEST(GQUIScope, HoldsItsFiveValues)
{
    GQUIScope scope(1, 0, 1, GString("2-4"), 9);
    EXPECT_EQ(scope.GetKind(), 1);
    EXPECT_EQ(scope.GetPageFilter(), 0);
    EXPECT_EQ(scope.GetRangeMode(), 1);
    EXPECT_EQ(scope.GetPageCount(), 9);
    scope.SetKind(8);
    scope.SetPageFilter(2);
    scope.SetRangeMode(0);
    scope.SetRangeText(GString("7"));
    scope.SetPageCount(3);
    int kind, filter, mode, count;
    GString text;
    scope.Get(kind, filter, mode, text, count);
    // The four ints are compared as one sum: 8 + 2 + 0 + 3 = 13.
    EXPECT_EQ(kind + filter + mode + count, 8 + 2 + 0 + 3);
    EXPECT_TRUE(text == GString("7"));
}

}  // namespace
