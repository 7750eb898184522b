// The slider grid: rows built as the kit's, ranges giving slider resolution
// and entry decimals, quantised values both ways, nothing blocked (so one
// change can be reported twice), and rows beyond the last left alone.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <vector>

#include "GQUIDoubleSpinBox.h"
#include "GQUISliderGrid.h"
#include "GString.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

class SliderGridTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        // The grid is built with three rows, 0 to 2, and no parent; row 3 is used later as the
        // first row past the last.
        mGrid = new GQUISliderGrid(nullptr, 3);
        mLayout = qobject_cast<QGridLayout*>(mGrid->layout());
        ASSERT_NE(mLayout, nullptr);
    }
    void TearDown() override
    {
        // The grid has no parent, so the fixture deletes it itself, and does so before the kit's
        // own teardown runs.
        delete mGrid;
        KitTest::RunningKitTest::TearDown();
    }

    template <typename T>
    T* At(int row, int column)
    {
        // This returns null when the cell is empty or holds a widget of another type, so callers
        // check the pointer before using it.
        QLayoutItem* item = mLayout->itemAtPosition(row, column);
        return item ? dynamic_cast<T*>(item->widget()) : nullptr;
    }
    // Each row is laid out as label in column 0, slider in column 1, entry in column 2 and unit
    // label in column 3.
    QSlider* Slider(int row) { return At<QSlider>(row, 1); }
    GQUIDoubleSpinBox* Entry(int row) { return At<GQUIDoubleSpinBox>(row, 2); }

    // Row 0 as the colour wheel's saturation: value 0..1 shown as 0..100
    // in hundredths.
    void MakePercentRow()
    {
        // With steps of 100 over 0..1 the slider alone would run 0..100. The display range of
        // 0..100 then gives 0.5 the slider position 5000 and the text "50.00", as the cases below
        // show.
        mGrid->SetRange(0.0, 1.0, 100, 0);
        mGrid->SetDisplayRange(0.0, 100.0, 0);
    }

    void Show()
    {
        mGrid->show();
        // The wait for exposure lets the later key clicks reach a shown entry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mGrid));
    }

    GQUISliderGrid* mGrid = nullptr;
    QGridLayout* mLayout = nullptr;
};

TEST_F(SliderGridTest, NewRowsAreEmptyAtZeroWithoutDecimals)
{
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(At<QLabel>(row, 0) && Slider(row) && Entry(row) && At<QLabel>(row, 3));
        EXPECT_TRUE(At<QLabel>(row, 0)->text().isEmpty());
        EXPECT_TRUE(At<QLabel>(row, 3)->text().isEmpty());
        EXPECT_EQ(Slider(row)->orientation(), Qt::Horizontal);
        EXPECT_EQ(Slider(row)->minimum(), 0);
        EXPECT_EQ(Slider(row)->maximum(), 100);
        EXPECT_EQ(Slider(row)->value(), 0);
        EXPECT_EQ(Slider(row)->minimumWidth(), 50);
        EXPECT_EQ(Entry(row)->text(), "0");
        EXPECT_EQ(Entry(row)->decimals(), 0);
        EXPECT_FALSE(Entry(row)->keyboardTracking());
        EXPECT_GE(Entry(row)->sizeHint().width(), 50);
        EXPECT_EQ(Entry(row)->minimumSizeHint().width(), Entry(row)->sizeHint().width());
        EXPECT_EQ(Entry(row)->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(Entry(row)->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
    // Only the slider column is given a stretch, so extra width goes to the sliders.
    EXPECT_EQ(mLayout->columnStretch(1), 1);
    EXPECT_EQ(mGrid->minimumWidth(), mGrid->sizeHint().width());
    const QMetaObject* meta = mGrid->metaObject();
    // The slot is looked up by its signature string, and its parameter name is checked along with
    // it.
    const int slot = meta->indexOfSlot("SliderChanged(int)");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(meta->method(slot).parameterNames(), QList<QByteArray>{"inValue"});
    EXPECT_GE(meta->indexOfSignal("SliderGridChanged(int)"), 0);
}

TEST_F(SliderGridTest, RangeGivesSliderResolutionAndDecimals)
{
    // The span is 180 - (-179.99) = 359.99. At 100 steps that gives a slider maximum of 35999, and
    // 100 steps give two decimals.
    mGrid->SetRange(-179.99, 180.0, 100, 1);
    EXPECT_EQ(Slider(1)->maximum(), 35999);
    EXPECT_EQ(Entry(1)->decimals(), 2);
    EXPECT_EQ(Entry(1)->minimum(), -179.99);
    EXPECT_EQ(Entry(1)->maximum(), 180.0);
    // Each pair is steps per unit and the decimals expected: 1 gives none, 5 and 10 give one, 50
    // and 100 give two, and 1000 gives three. Over 0..10 the slider maximum is always 10 × steps.
    const std::vector<std::pair<int, int>> decimals = {{1, 0}, {5, 1}, {10, 1}, {50, 2},
                                                       {100, 2}, {1000, 3}};
    for (const auto& [steps, expected] : decimals) {
        mGrid->SetRange(0.0, 10.0, steps, 2);
        EXPECT_EQ(Entry(2)->decimals(), expected) << steps;
        EXPECT_EQ(Slider(2)->maximum(), 10 * steps) << steps;
    }
    mGrid->SetLabel(GString("Hue"), 1);
    mGrid->SetUnit(GString("deg"), 1);
    EXPECT_EQ(At<QLabel>(1, 0)->text(), "Hue");
    EXPECT_EQ(At<QLabel>(1, 3)->text(), "deg");
}

TEST_F(SliderGridTest, ValuesShownQuantisedAndReadBack)
{
    MakePercentRow();
    struct Case {
        double value;
        const char* shown;
        int slider;
        double readBack;
    };
    // The value is in 0..1 and the text is in 0..100. Values are cut down rather than rounded:
    // 0.123456 shows "12.34" and not "12.35", and reads back as 0.1234. 0.99999 shows "99.99" and
    // not "100.00". 1.7 and -0.2 are clamped to the range ends.
    const std::vector<Case> cases = {
        {0.5, "50.00", 5000, 0.5},     {0.29, "29.00", 2900, 0.29},
        {0.57, "57.00", 5700, 0.57},   {0.123456, "12.34", 1234, 0.1234},
        {1.7, "100.00", 10000, 1.0},   {-0.2, "0.00", 0, 0.0},
        {0.99999, "99.99", 9999, 0.9999}};
    for (const Case& c : cases) {
        mGrid->SetValue(c.value, 0);
        EXPECT_EQ(Entry(0)->text(), c.shown) << c.value;
        EXPECT_EQ(Slider(0)->value(), c.slider) << c.value;
        EXPECT_DOUBLE_EQ(mGrid->GetValue(0), c.readBack) << c.value;
    }
    // The value range alone moves nothing but the reading.
    mGrid->SetValue(0.5, 0);
    // The entry keeps "50.00". Read against the new 0..2 value range, halfway along now reads as
    // 1.0.
    mGrid->SetValueRange(0.0, 2.0, 0);
    EXPECT_EQ(Entry(0)->text(), "50.00");
    EXPECT_DOUBLE_EQ(mGrid->GetValue(0), 1.0);
}

TEST_F(SliderGridTest, TypingQuantisesAndMovesTheSlider)
{
    MakePercentRow();
    Show();
    QSignalSpy spy(mGrid, SIGNAL(SliderGridChanged(int)));
    Entry(0)->setFocus();
    Entry(0)->selectAll();
    // Selecting everything first makes "50" replace the "0" the entry holds.
    QTest::keyClicks(Entry(0), "50");
    // The entry has keyboard tracking off, so the change is reported when Return is pressed.
    QTest::keyClick(Entry(0), Qt::Key_Return);
    EXPECT_EQ(Slider(0)->value(), 5000);
    ASSERT_GE(spy.count(), 1);
    // Every emission carries the row index, here 0.
    for (const QList<QVariant>& emitted : spy)
        EXPECT_EQ(emitted.at(0).toInt(), 0);
    // Steps of a tenth: 2.37 typed is shown as 2.3.
    mGrid->SetRange(0.0, 10.0, 10, 1);
    // Two decimals let "2.37" be typed at all. The grid still cuts the value to the row's tenths,
    // 2.3, which gives slider position 23 (2.3 × 10).
    Entry(1)->setDecimals(2);  // as a caller might, to let more be typed
    Entry(1)->setFocus();
    Entry(1)->selectAll();
    QTest::keyClicks(Entry(1), "2.37");
    QTest::keyClick(Entry(1), Qt::Key_Return);
    EXPECT_EQ(Entry(1)->value(), 2.3);
    EXPECT_EQ(Slider(1)->value(), 23);
}

TEST_F(SliderGridTest, SliderStepIsReportedTwice)
{
    MakePercentRow();
    mGrid->SetValue(0.5, 0);
    QSignalSpy spy(mGrid, SIGNAL(SliderGridChanged(int)));
    // One slider step past 5000 shows as 50.01 and reads back as 0.5001. The spy sees two reports
    // for this one change.
    Slider(0)->setValue(5001);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(Entry(0)->text(), "50.01");
    EXPECT_DOUBLE_EQ(mGrid->GetValue(0), 0.5001);
}

TEST_F(SliderGridTest, ClearShowsTheMaximumWithAnEmptyEntry)
{
    MakePercentRow();
    // A cleared row puts the slider at its maximum and leaves the entry with no text.
    mGrid->Clear(0);
    EXPECT_EQ(Slider(0)->value(), Slider(0)->maximum());
    EXPECT_TRUE(Entry(0)->text().isEmpty());
}

TEST_F(SliderGridTest, EmptyRangesAndRowsBeyondTheLast)
{
    // Both ranges are 5..5, so a value of 7 is shown and read back as 5.
    mGrid->SetRange(5.0, 5.0, 10, 0);  // empty value and display range
    mGrid->SetValue(7.0, 0);
    EXPECT_EQ(Entry(0)->value(), 5.0);
    EXPECT_EQ(mGrid->GetValue(0), 5.0);
    mGrid->SetRange(0.0, 10.0, 1, 1);
    // Here only the value range is empty. SetValue(9) leaves the entry at 0, the display range's
    // minimum.
    mGrid->SetValueRange(3.0, 3.0, 1);  // empty value range only
    mGrid->SetValue(9.0, 1);
    EXPECT_EQ(Entry(1)->value(), 0.0);

    QSignalSpy spy(mGrid, SIGNAL(SliderGridChanged(int)));
    // Rows 3 and 7 lie past the last row. Every call below is ignored: GetValue gives 0 and no
    // change is reported.
    mGrid->SetLabel(GString("x"), 3);
    mGrid->SetUnit(GString("x"), 7);
    mGrid->SetRange(0.0, 1.0, 10, 3);
    mGrid->SetDisplayRange(0.0, 1.0, 3);
    mGrid->SetValueRange(0.0, 1.0, 3);
    mGrid->SetValue(0.5, 3);
    mGrid->Clear(3);
    EXPECT_EQ(mGrid->GetValue(3), 0.0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SliderGridTest, Screenshot)
{
    mGrid->SetLabel(GString("Hue"), 0);
    mGrid->SetRange(-179.99, 180.0, 100, 0);
    mGrid->SetUnit(GString("deg"), 0);
    mGrid->SetValue(-90.0, 0);
    mGrid->SetRange(0.0, 1.0, 100, 1);
    mGrid->SetDisplayRange(0.0, 100.0, 1);
    mGrid->SetLabel(GString("Saturation"), 1);
    mGrid->SetUnit(GString("%"), 1);
    mGrid->SetValue(0.35, 1);
    // Only the width is fixed, at 300; the height is the grid's own hint.
    mGrid->resize(300, mGrid->sizeHint().height());
    Show();
    EXPECT_FALSE(SaveScreenshot(mGrid).isEmpty());
}

}  // namespace
