// The pager: button states at both ends, the count changed under the shown
// position, typing a position, and one announcement per change.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "GQUIArrowButtonView.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

class ArrowButtonViewTest : public KitTest::RunningKitTest {
protected:
    // Takes the seven row widgets by layout index: first, previous, field, "of", count, next,
    // last. A reordered row fails the casts. The ASSERTs return only from Build, not from the
    // calling test.
    void Build(int count)
    {
        mView = std::make_unique<GQUIArrowButtonView>(nullptr, count);
        QLayout* row = mView->layout();
        ASSERT_EQ(row->count(), 7);
        auto at = [row](int i) { return row->itemAt(i)->widget(); };
        mFirst = qobject_cast<QToolButton*>(at(0));
        mPrev = qobject_cast<QToolButton*>(at(1));
        mField = qobject_cast<QLineEdit*>(at(2));
        mOf = qobject_cast<QLabel*>(at(3));
        mCount = qobject_cast<QLabel*>(at(4));
        mNext = qobject_cast<QToolButton*>(at(5));
        mLast = qobject_cast<QToolButton*>(at(6));
        ASSERT_TRUE(mFirst && mPrev && mField && mOf && mCount && mNext && mLast);
        // The spy starts before the view is shown, so every announcement from then on is counted.
        mSpy = std::make_unique<QSignalSpy>(mView.get(), SIGNAL(ValueChanged()));
        mView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    }
    void TearDown() override
    {
        // The spy goes before the view it watches, and both go before the kit's own teardown.
        mSpy.reset();
        mView.reset();
        KitTest::RunningKitTest::TearDown();
    }

    // first, previous, next, last
    std::vector<bool> Enabled() const
    {
        return {mFirst->isEnabled(), mPrev->isEnabled(), mNext->isEnabled(), mLast->isEnabled()};
    }

    std::unique_ptr<GQUIArrowButtonView> mView;
    QToolButton* mFirst = nullptr;
    QToolButton* mPrev = nullptr;
    QToolButton* mNext = nullptr;
    QToolButton* mLast = nullptr;
    QLineEdit* mField = nullptr;
    QLabel* mOf = nullptr;
    QLabel* mCount = nullptr;
    std::unique_ptr<QSignalSpy> mSpy;
};

using States = std::vector<bool>;

TEST_F(ArrowButtonViewTest, NewViewAtTheFirstOfTen)
{
    Build(10);
    EXPECT_EQ(mField->text(), "1");
    EXPECT_EQ(mOf->text(), "of");
    EXPECT_EQ(mCount->text(), "10");
    EXPECT_EQ(mCount->width(), 40);
    EXPECT_EQ(mField->maximumWidth(), 40);
    EXPECT_EQ(mFirst->styleSheet(), "QToolButton { border: none }");
    EXPECT_EQ(mFirst->popupMode(), QToolButton::InstantPopup);
    // At position 1 nothing lies before it, so first and previous start disabled.
    EXPECT_EQ(Enabled(), (States{false, false, true, true}));
    EXPECT_EQ(mView->GetPosition(), 1);
    EXPECT_FALSE(SaveScreenshot(mView.get()).isEmpty());
}

TEST_F(ArrowButtonViewTest, NextLastPreviousFirst)
{
    Build(10);
    QTest::mouseClick(mNext, Qt::LeftButton);
    EXPECT_EQ(mField->text(), "2");
    // Each click announces exactly once; after four clicks the spy holds 4.
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(Enabled(), (States{true, true, true, true}));
    QTest::mouseClick(mLast, Qt::LeftButton);
    EXPECT_EQ(mField->text(), "10");
    EXPECT_EQ(Enabled(), (States{true, true, false, false}));
    QTest::mouseClick(mPrev, Qt::LeftButton);
    EXPECT_EQ(mField->text(), "9");
    QTest::mouseClick(mFirst, Qt::LeftButton);
    EXPECT_EQ(mField->text(), "1");
    EXPECT_EQ(mSpy->count(), 4);
    EXPECT_EQ(Enabled(), (States{false, false, true, true}));
}

TEST_F(ArrowButtonViewTest, CountChangedUnderTheShownPosition)
{
    Build(10);
    mView->SetPosition(10);
    // Cleared so that only the announcements from SetCount are counted below.
    mSpy->clear();
    // Position 10 exceeds the new count 5, so it is clamped to 5, and that change is announced.
    mView->SetCount(5);
    EXPECT_EQ(mField->text(), "5");
    EXPECT_EQ(mCount->text(), "5");
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(Enabled(), (States{true, true, false, false}));

    mView->SetCount(20);  // only the count, the validator and the buttons
    EXPECT_EQ(mField->text(), "5");
    EXPECT_EQ(mCount->text(), "20");
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(Enabled(), (States{true, true, true, true}));

    mView->SetCount(1);  // from 5 down to 1: shows 1, nothing left to press
    EXPECT_EQ(mField->text(), "1");
    EXPECT_EQ(mSpy->count(), 2);
    EXPECT_EQ(Enabled(), (States{false, false, false, false}));

    // A count of zero empties the field without announcing anything; the spy stays at 2.
    mView->SetCount(0);
    EXPECT_TRUE(mField->text().isEmpty());
    EXPECT_EQ(mSpy->count(), 2);
    EXPECT_EQ(Enabled(), (States{false, false, false, false}));
}

TEST_F(ArrowButtonViewTest, TypedPositionWithinTheCount)
{
    Build(10);
    mField->setFocus();
    mField->selectAll();
    QTest::keyClicks(mField, "7");
    // Typing alone commits nothing; only Return makes the position change and be announced.
    EXPECT_EQ(mSpy->count(), 0);
    QTest::keyClick(mField, Qt::Key_Return);
    EXPECT_EQ(mSpy->count(), 1);
    EXPECT_EQ(mView->GetPosition(), 7);
    EXPECT_EQ(Enabled(), (States{true, true, true, true}));
    // Beyond N is no final position: the validator brings it back to N.
    mField->selectAll();
    QTest::keyClicks(mField, "12");
    QTest::keyClick(mField, Qt::Key_Return);
    EXPECT_EQ(mField->text(), "10");
    EXPECT_EQ(mSpy->count(), 2);
    EXPECT_EQ(Enabled(), (States{true, true, false, false}));
    // setText goes around the typing path. SetCount(2) then finds the shown 3 beyond the count.
    mField->setText("3");
    mView->SetCount(2);  // 3 is beyond: moves to 2
    EXPECT_EQ(mField->text(), "2");
}

TEST_F(ArrowButtonViewTest, CountOfOneHasNothingToPress)
{
    Build(1);
    EXPECT_EQ(Enabled(), (States{false, false, false, false}));
}

}  // namespace
