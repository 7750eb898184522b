// The colour slider grids and the CMYK entry row: silent setters and their
// equality rule, each control kept in step, user edits by typing and by
// dragging, the RGB grid following the shared percent flag, and how each
// grid looks.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "GBQCSignalBlocker.h"
#include "GLocalPrecisionSetter.h"
#include "GQUICMYKColorEntry.h"
#include "GQUICMYKColoredSlider.h"
#include "GQUICMYKColoredSliderGrid.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIGrayColoredSlider.h"
#include "GQUIGrayColoredSliderGrid.h"
#include "GQUILabColoredSliderGrid.h"
#include "GQUIOpacitySlider.h"
#include "GQUIOpacitySliderGrid.h"
#include "GQUIPreferenceBridge.h"
#include "GQUIRGBColoredSlider.h"
#include "GQUIRGBColoredSliderGrid.h"
#include "GString.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

// A plain red, green and blue triple with member-wise equality, so that gtest's EXPECT_EQ can
// compare a gradient column against an expected colour.
struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// Lets gtest print a failing triple as (r, g, b) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << '(' << colour.red << ", " << colour.green << ", " << colour.blue << ')';
}

// Column i of a 100-column gradient of the slider.
Rgb ColumnOf(const GQUIColoredSlider* slider, unsigned i)
{
    unsigned char r = 0, g = 0, b = 0;
    // The column is asked for out of 100, so the tests use i from 0 to 99. The expected numbers
    // match truncating 255 × (1 − ink) at position i/100. For example, column 50 of a track from
    // no magenta to full magenta gives 255 × 0.5 = 127.5, which becomes 127, and column 99 gives
    // 255 × 0.01 = 2.55, which becomes 2.
    slider->GetGradientColor(r, g, b, i, 100);
    return {r, g, b};
}

template <typename T>
T* At(QGridLayout* layout, int row, int column)
{
    QLayoutItem* item = layout->itemAtPosition(row, column);
    // Null when the cell is empty or holds a widget of another type, so the callers' ASSERT_NE
    // catches a layout that has been rearranged.
    return item ? dynamic_cast<T*>(item->widget()) : nullptr;
}

QGridLayout* InnerGrid(QWidget& grid)
{
    // The RGB grid keeps its cells in a grid layout nested as the first item of its top layout.
    // The cast yields null if that item is not a QGridLayout.
    return qobject_cast<QGridLayout*>(grid.layout()->itemAt(0)->layout());
}

// Types the text over the entry's content and presses Return.
void Type(GQUIDoubleSpinBox* entry, const QString& text)
{
    entry->setFocus();
    // Selecting everything first makes the keystrokes replace the old value. Return then commits
    // the edit, which matters because the entries have keyboard tracking off.
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// Puts a value into an entry behind the grid's back, to see whether the
// grid refreshes it.
void Scribble(GQUIDoubleSpinBox* entry, double value)
{
    // The blocker keeps the entry's change signals from reaching the grid. The grid's stored
    // values therefore stay as they were, and a later SetValues shows whether it rewrites the
    // entry.
    GBQCSignalBlocker blocker(entry);
    entry->setValue(value);
}

// The shape every grid entry shares: no keyboard tracking, two decimals, no arrow buttons, a fixed
// width of at least 50 whose minimum hint equals its hint, and the given range. An ASSERT here
// returns only from this helper.
void ExpectEntryConfigured(const GQUIDoubleSpinBox* entry, double minimum, double maximum)
{
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->keyboardTracking());
    EXPECT_EQ(entry->decimals(), 2);
    EXPECT_EQ(entry->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_GE(entry->sizeHint().width(), 50);
    EXPECT_EQ(entry->minimumSizeHint().width(), entry->sizeHint().width());
    EXPECT_EQ(entry->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(entry->minimum(), minimum);
    EXPECT_EQ(entry->maximum(), maximum);
}

using ColorGridTest = KitTest::RunningKitTest;

// Builds a top-level CMYK grid and picks out its four rows, with the slider in column 1 and the
// entry in column 2. It waits for the window to be exposed so that synthetic mouse and key events
// reach it.
class CMYKGridTest : public ColorGridTest {
protected:
    void SetUp() override
    {
        ColorGridTest::SetUp();
        mGrid = new GQUICMYKColoredSliderGrid(nullptr);
        QGridLayout* layout = qobject_cast<QGridLayout*>(mGrid->layout());
        ASSERT_NE(layout, nullptr);
        // Rows 0 to 3 are cyan, magenta, yellow and black. The vectors below use the same indices.
        for (int row = 0; row < 4; ++row) {
            mSliders.push_back(At<GQUICMYKColoredSlider>(layout, row, 1));
            mEntries.push_back(At<GQUIDoubleSpinBox>(layout, row, 2));
            ASSERT_NE(mSliders.back(), nullptr);
            ASSERT_NE(mEntries.back(), nullptr);
        }
        // A fixed size gives the sliders a definite width, which the drag test uses in its pixel
        // arithmetic.
        mGrid->resize(400, 120);
        mGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mGrid));
    }
    void TearDown() override
    {
        // The grid was made with no parent, so the fixture must delete it.
        delete mGrid;
        ColorGridTest::TearDown();
    }

    GQUICMYKColoredSliderGrid* mGrid = nullptr;
    std::vector<GQUICMYKColoredSlider*> mSliders;
    std::vector<GQUIDoubleSpinBox*> mEntries;
};

TEST_F(CMYKGridTest, BuiltRowByRowWithTheKitsTexts)
{
    auto* layout = qobject_cast<QGridLayout*>(mGrid->layout());
    const QStringList names = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int row = 0; row < 4; ++row) {
        ASSERT_NE(At<QLabel>(layout, row, 0), nullptr);
        EXPECT_EQ(At<QLabel>(layout, row, 0)->text(), names[row]);
        EXPECT_EQ(At<QLabel>(layout, row, 3)->text(), "%");
        ExpectEntryConfigured(mEntries[row], 0, 100);
        EXPECT_EQ(mSliders[row]->parent(), mGrid);
    }
    // Only the slider column stretches; the entries keep their fixed width, with a 4-pixel right
    // margin.
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 4, 0));
    EXPECT_EQ(layout->columnStretch(1), 1);
    EXPECT_EQ(layout->columnStretch(2), 0);
    // Initial gradients: each ink from white to its full colour.
    EXPECT_EQ(ColumnOf(mSliders[0], 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(ColumnOf(mSliders[0], 99), (Rgb{2, 255, 255}));
    EXPECT_EQ(ColumnOf(mSliders[3], 99), (Rgb{2, 2, 2}));
}

TEST_F(CMYKGridTest, SetValuesShowsSilentlyAndMovesTheOtherGradients)
{
    // SetValues is a programmatic setter, so the spy must stay at zero.
    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    mGrid->SetValues(0.5, 0, 0, 0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(mEntries[0]->text(), "50.00");
    EXPECT_EQ(mEntries[1]->text(), "0.00");
    EXPECT_EQ(mSliders[0]->GetValue(), 0.5);
    // Magenta from (0.5, 0, 0, 0) to (0.5, 1, 0, 0).
    EXPECT_EQ(ColumnOf(mSliders[1], 0), (Rgb{127, 255, 255}));
    EXPECT_EQ(ColumnOf(mSliders[1], 50), (Rgb{127, 127, 255}));
    EXPECT_EQ(ColumnOf(mSliders[1], 99), (Rgb{127, 2, 255}));
    double c, m, y, k;
    mGrid->GetValues(c, m, y, k);
    EXPECT_EQ(c, 0.5);
    EXPECT_EQ(m + y + k, 0.0);
    SaveScreenshot(mGrid);
}

TEST_F(CMYKGridTest, EqualValuesRefreshOnlyUntilAnEntryIsEmpty)
{
    mGrid->SetValues(0.25, 0.5, 0, 0);
    Scribble(mEntries[1], 77);
    mGrid->SetValues(0.25, 0.5, 0, 0);
    EXPECT_EQ(mEntries[1]->text(), "77.00");  // nothing refreshed
    {
        // For the life of this scope, values within 0.01 of each other count as equal. The stored
        // cyan of 0.25 and the new 0.255 differ by 0.005, so the grid treats the call as no change
        // and leaves the scribbled entry alone.
        GLocalPrecisionSetter loose(0.01);
        mGrid->SetValues(0.255, 0.5, 0, 0);  // equal at this tolerance
        EXPECT_EQ(mEntries[1]->text(), "77.00");
    }
    // At the default tolerance 0.26 counts as a change. The refresh then rewrites every entry,
    // including magenta, whose value did not change.
    mGrid->SetValues(0.26, 0.5, 0, 0);
    EXPECT_EQ(mEntries[1]->text(), "50.00");

    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    // Clear empties the text of each entry, reports zeros through GetValues and emits nothing.
    mGrid->Clear();
    for (GQUIDoubleSpinBox* entry : mEntries)
        EXPECT_TRUE(entry->text().isEmpty());
    double c, m, y, k;
    mGrid->GetValues(c, m, y, k);
    EXPECT_EQ(c + m + y + k, 0.0);
    // The equality shortcut does not apply while the entries are empty, so this call fills them in
    // even though the values match.
    mGrid->SetValues(0, 0, 0, 0);  // equal, but the entries are empty
    for (GQUIDoubleSpinBox* entry : mEntries)
        EXPECT_EQ(entry->text(), "0.00");
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(CMYKGridTest, ValuesAreStoredUnclampedWhileSlidersAndEntriesClamp)
{
    // GetValues reports the clamped 1.0, matching the slider and entry. The equality check,
    // however, compares against the 1.5 that was passed.
    mGrid->SetValues(1.5, 0, 0, 0);
    double c, m, y, k;
    mGrid->GetValues(c, m, y, k);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(mSliders[0]->GetValue(), 1.0);
    EXPECT_EQ(mEntries[0]->text(), "100.00");
    // 1.5 is what is stored: setting it again changes nothing, 1.0 does.
    Scribble(mEntries[0], 12);
    // This call equals the stored 1.5, so the scribble survives. Passing 1.0 differs from 1.5 and
    // refreshes the entry.
    mGrid->SetValues(1.5, 0, 0, 0);
    EXPECT_EQ(mEntries[0]->text(), "12.00");
    mGrid->SetValues(1.0, 0, 0, 0);
    EXPECT_EQ(mEntries[0]->text(), "100.00");
}

TEST_F(CMYKGridTest, TypingPastTheRangeGivesTheFullInk)
{
    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    // The entry's maximum is 100, so the typed 150 is clamped to 100 before the grid reads it.
    // Yellow becomes 1.0, and the grid emits a single change.
    Type(mEntries[2], "150");
    EXPECT_EQ(mEntries[2]->value(), 100.0);
    ASSERT_EQ(spy.count(), 1);
    double c, m, y, k;
    mGrid->GetValues(c, m, y, k);
    EXPECT_EQ(y, 1.0);
    // Cyan's gradient now holds full yellow: from (0, 0, 1, 0) on.
    EXPECT_EQ(ColumnOf(mSliders[0], 0), (Rgb{255, 255, 0}));
    Type(mEntries[3], "40");
    ASSERT_EQ(spy.count(), 2);
    mGrid->GetValues(c, m, y, k);
    // 40 / 100 is not exact in binary, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(k, 0.4);
}

TEST_F(CMYKGridTest, DragAnnouncesAtEveryMoveAndAtTheEnd)
{
    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    GQUICMYKColoredSlider* magenta = mSliders[1];
    // Events go to the top-level window, with points mapped from slider coordinates into grid
    // coordinates.
    QWindow* window = mGrid->windowHandle();
    auto at = [&](int x) { return magenta->mapTo(mGrid, QPoint(x, magenta->height() / 2)); };
    const int width = magenta->width();
    QTest::mousePress(window, Qt::LeftButton, {}, at(5));
    // The press itself announces a change but does not count as dragging; dragging starts with the
    // first move.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(mGrid->IsSliderDragging());
    const std::vector<int> moves = {10, 20, width - 5, 30};
    for (int x : moves) {
        QTest::mouseMove(window, at(x));
        EXPECT_TRUE(mGrid->IsSliderDragging());
    }
    // Each move emits once, including the move to width − 5, which reaches the track's far end.
    EXPECT_EQ(spy.count(), 1 + int(moves.size()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(30));
    EXPECT_EQ(spy.count(), 2 + int(moves.size()));
    EXPECT_FALSE(mGrid->IsSliderDragging());
    // The value follows (x − 5) / (width − 10), so x = 5 gives 0 and x = width − 5 gives 1. With a
    // 300-pixel slider, releasing at x = 30 would give 25 / 290 ≈ 0.0862.
    const double expected = double(30 - 5) / double(width - 10);
    double c, m, y, k;
    mGrid->GetValues(c, m, y, k);
    EXPECT_DOUBLE_EQ(m, expected);
    EXPECT_EQ(mEntries[1]->text(), QString::number(expected * 100, 'f', 2));
    // Cyan's track now runs through that magenta.
    EXPECT_EQ(ColumnOf(mSliders[0], 0).green, int((1 - expected) * 255));
}

class RGBGridTest : public ColorGridTest {
protected:
    // Build is called by each test, not run as SetUp, so a test can set the shared percent
    // preference before the grid reads it at construction.
    void Build()
    {
        mGrid = new GQUIRGBColoredSliderGrid(nullptr);
        mLayout = InnerGrid(*mGrid);
        ASSERT_NE(mLayout, nullptr);
        // The RGB rows sit at rows 1 to 3; row 0 is left empty.
        for (int row = 1; row <= 3; ++row) {
            mSliders.push_back(At<GQUIRGBColoredSlider>(mLayout, row, 1));
            mEntries.push_back(At<GQUIDoubleSpinBox>(mLayout, row, 2));
            mUnits.push_back(At<QLabel>(mLayout, row, 3));
            ASSERT_NE(mSliders.back(), nullptr);
            ASSERT_NE(mEntries.back(), nullptr);
            ASSERT_NE(mUnits.back(), nullptr);
        }
        mGrid->resize(400, 120);
        mGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mGrid));
    }
    void TearDown() override
    {
        delete mGrid;
        // Restores the percent default so that the next test starts from it.
        GQUIPreferenceBridge::SetRGBPercent(true);
        ColorGridTest::TearDown();
    }

    GQUIRGBColoredSliderGrid* mGrid = nullptr;
    QGridLayout* mLayout = nullptr;
    std::vector<GQUIRGBColoredSlider*> mSliders;
    std::vector<GQUIDoubleSpinBox*> mEntries;
    std::vector<QLabel*> mUnits;
};

TEST_F(RGBGridTest, PercentModeByDefaultWithRowZeroEmpty)
{
    // The grid registers with the preference bridge when built and unregisters when destroyed.
    // Counting observers before and after checks both steps.
    const int32_t watchers = GQUIPreferenceBridge::GetInstance()->GetNumObservers();
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_EQ(mLayout->itemAtPosition(0, 1), nullptr);
    const QStringList names = {"Red", "Green", "Blue"};
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(At<QLabel>(mLayout, channel + 1, 0)->text(), names[channel]);
        EXPECT_EQ(mUnits[channel]->text(), "%");
        ExpectEntryConfigured(mEntries[channel], 0, 100);
    }
    EXPECT_EQ(mLayout->contentsMargins(), QMargins(0, 0, 4, 0));
    EXPECT_TRUE(GQUIPreferenceBridge::GetInstance()->IsAttached(mGrid));
    EXPECT_EQ(GQUIPreferenceBridge::GetInstance()->GetNumObservers(), watchers + 1);
    mGrid->SetValues(1, 0.5, 0);
    EXPECT_EQ(mEntries[1]->text(), "50.00");
    SaveScreenshot(mGrid, QStringLiteral("percent"));
    delete mGrid;
    // Nulled so that TearDown's delete does nothing.
    mGrid = nullptr;
    EXPECT_EQ(GQUIPreferenceBridge::GetInstance()->GetNumObservers(), watchers);
}

TEST_F(RGBGridTest, ByteModeThenPercentTurnedOnWhileShown)
{
    // In byte mode the entries run from 0 to 255 with a "/255" unit, while the grid still stores
    // fractions.
    GQUIPreferenceBridge::SetRGBPercent(false);
    ASSERT_NO_FATAL_FAILURE(Build());
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(mUnits[channel]->text(), "/255");
        EXPECT_EQ(mEntries[channel]->maximum(), 255.0);
    }
    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    Type(mEntries[0], "128");
    ASSERT_EQ(spy.count(), 1);
    double r, g, b;
    mGrid->GetValues(r, g, b);
    EXPECT_EQ(r, 128.0 / 255.0);
    // Green's gradient holds that red.
    EXPECT_EQ(ColumnOf(mSliders[1], 0), (Rgb{int(128.0 / 255.0 * 255.0), 0, 0}));
    SaveScreenshot(mGrid, QStringLiteral("bytes"));

    // Switching the preference while the grid is shown rescales units, ranges and text without
    // emitting. 128 / 255 ≈ 0.50196 shows as 50.20.
    GQUIPreferenceBridge::SetRGBPercent(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(mEntries[0]->text(), "50.20");
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(mUnits[channel]->text(), "%");
        EXPECT_EQ(mEntries[channel]->maximum(), 100.0);
    }
}

TEST_F(RGBGridTest, GreenEntryEditRefreshesEveryOtherControl)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    mGrid->SetValues(0.2, 0, 0.6);
    Scribble(mEntries[0], 77);
    Scribble(mEntries[2], 77);
    {
        GBQCSignalBlocker blocker(mSliders[1]);
        mSliders[1]->SetValue(0.9);
    }
    QSignalSpy spy(mGrid, SIGNAL(ValueChanged()));
    Type(mEntries[1], "50");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(mEntries[0]->text(), "20.00");
    EXPECT_EQ(mEntries[2]->text(), "60.00");
    EXPECT_EQ(mEntries[1]->text(), "50.00");
    EXPECT_EQ(mSliders[1]->GetValue(), 0.5);
    // Red from (0, 0.5, 0.6) and blue from (0.2, 0.5, 0).
    EXPECT_EQ(ColumnOf(mSliders[0], 0), (Rgb{0, 127, 153}));
    EXPECT_EQ(ColumnOf(mSliders[2], 0), (Rgb{51, 127, 0}));
    // Green from (0.2, 0, 0.6) to (0.2, 1, 0.6).
    EXPECT_EQ(ColumnOf(mSliders[1], 50), (Rgb{51, 127, 153}));
    // Column 99 carries green 0.99 × 255 = 252.45, truncated to 252.
    EXPECT_EQ(ColumnOf(mSliders[1], 99), (Rgb{51, 252, 153}));
}

TEST_F(RGBGridTest, ClearEmptiesTheEntries)
{
    ASSERT_NO_FATAL_FAILURE(Build());
    mGrid->SetValues(0.3, 0.3, 0.3);
    mGrid->Clear();
    double r, g, b;
    mGrid->GetValues(r, g, b);
    EXPECT_EQ(r + g + b, 0.0);
    for (GQUIDoubleSpinBox* entry : mEntries)
        EXPECT_TRUE(entry->text().isEmpty());
    // Another subject's news is not the bridge's.
    GSubject other;
    // The grid reacts only to notifications from the preference bridge. News from any other
    // subject leaves the empty entries empty.
    mGrid->Update(&other);
    for (GQUIDoubleSpinBox* entry : mEntries)
        EXPECT_TRUE(entry->text().isEmpty());
}

// One case for a gray grid: the label passed in, the gradient kind, the label expected on screen,
// and the track's first and last columns.
struct GrayCase {
    const char* label;
    int kind;
    const char* shown;
    Rgb first;  // column 0 of the track
    Rgb last;   // column 99
};

TEST_F(ColorGridTest, GrayGridLabelAndGradientKinds)
{
    const Rgb white{255, 255, 255}, black{0, 0, 0}, nearWhite{252, 252, 252}, nearBlack{2, 2, 2};
    // An empty label is shown as "Brightness". The direction depends on both label and kind: kind
    // 0 runs white to black only with a label, kind 2 does so without one, and kinds 1 and 7 run
    // black to white.
    const std::vector<GrayCase> cases = {
        {"Tone", 0, "Tone", white, nearBlack},      {"", 0, "Brightness", black, nearWhite},
        {"", 2, "Brightness", white, nearBlack},    {"Tone", 1, "Tone", black, nearWhite},
        {"", 1, "Brightness", black, nearWhite},    {"Tone", 7, "Tone", black, nearWhite}};
    for (const GrayCase& c : cases) {
        GQUIGrayColoredSliderGrid grid(nullptr, GString(c.label), c.kind);
        // The gray grid lays out one horizontal row: label, slider, entry, unit.
        auto* row = qobject_cast<QHBoxLayout*>(grid.layout()->itemAt(0)->layout());
        ASSERT_NE(row, nullptr);
        auto* label = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        auto* slider = dynamic_cast<GQUIGrayColoredSlider*>(row->itemAt(1)->widget());
        auto* entry = qobject_cast<GQUIDoubleSpinBox*>(row->itemAt(2)->widget());
        auto* unit = qobject_cast<QLabel*>(row->itemAt(3)->widget());
        ASSERT_TRUE(label && slider && entry && unit);
        EXPECT_EQ(label->text(), c.shown) << c.label << ' ' << c.kind;
        EXPECT_EQ(unit->text(), "%");
        EXPECT_EQ(row->stretch(1), 1);
        ExpectEntryConfigured(entry, 0, 100);
        EXPECT_EQ(ColumnOf(slider, 0), c.first) << c.label << ' ' << c.kind;
        EXPECT_EQ(ColumnOf(slider, 99), c.last) << c.label << ' ' << c.kind;
        // Setting a value leaves the gradient as built.
        grid.SetValue(0.3);
        EXPECT_EQ(entry->text(), "30.00");
        EXPECT_EQ(ColumnOf(slider, 0), c.first);
        EXPECT_EQ(grid.GetValue(), 0.3);
    }
}

TEST_F(ColorGridTest, GrayGridEditsAndClear)
{
    GQUIGrayColoredSliderGrid grid(nullptr, GString(""), 1);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto* entry = grid.findChild<GQUIDoubleSpinBox*>();
    auto* slider = grid.findChild<GQUIGrayColoredSlider*>();
    QSignalSpy spy(&grid, SIGNAL(ValueChanged()));
    // A typed 25 reaches the slider as the fraction 0.25 and emits once. The later Clear adds no
    // emission.
    Type(entry, "25");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(slider->GetValue(), 0.25);
    grid.Clear();
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(grid.GetValue(), 0.0);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ColorGridTest, LabGridMapsAAndBOntoTheirRanges)
{
    GQUILabColoredSliderGrid grid(nullptr);
    auto* layout = qobject_cast<QGridLayout*>(grid.layout());
    ASSERT_NE(layout, nullptr);
    const QStringList names = {"L", "a", "b"};
    std::vector<GQUIDoubleSpinBox*> entries;
    std::vector<GQUIGrayColoredSlider*> sliders;
    // The Lab rows sit at rows 1 to 3 and have no unit column.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(At<QLabel>(layout, row, 0)->text(), names[row - 1]);
        sliders.push_back(At<GQUIGrayColoredSlider>(layout, row, 1));
        entries.push_back(At<GQUIDoubleSpinBox>(layout, row, 2));
        ASSERT_TRUE(sliders.back() && entries.back());
        EXPECT_EQ(layout->itemAtPosition(row, 3), nullptr);
    }
    ExpectEntryConfigured(entries[0], 0, 100);
    ExpectEntryConfigured(entries[1], -128, 127);
    ExpectEntryConfigured(entries[2], -128, 127);
    EXPECT_EQ(ColumnOf(sliders[0], 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColumnOf(sliders[1], 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(ColumnOf(sliders[2], 99), (Rgb{2, 2, 2}));

    QSignalSpy spy(&grid, SIGNAL(ValueChanged()));
    // Values are fractions of each entry's range. L 0.25 shows as 25. a 0.5 shows as −128 + 0.5 ×
    // 255 = −0.5. b 1.0 shows as the maximum, 127.
    grid.SetValues(0.25, 0.5, 1.0);
    EXPECT_EQ(entries[0]->text(), "25.00");
    EXPECT_EQ(entries[1]->text(), "-0.50");
    EXPECT_EQ(entries[2]->text(), "127.00");
    EXPECT_EQ(spy.count(), 0);

    // A range that moves the entry's value reports it as an edit.
    grid.SetAMinimum(0);
    EXPECT_EQ(spy.count(), 1);
    double l, a, b;
    grid.GetValues(l, a, b);
    EXPECT_EQ(a, 0.0);
    grid.SetAMaximum(100);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(grid.GetAMinimum(), 0.0);
    EXPECT_EQ(grid.GetAMaximum(), 100.0);
    grid.SetValues(0.25, 0.5, 1.0);
    // With a running from 0 to 100, the fraction 0.5 shows as 50.
    EXPECT_EQ(entries[1]->text(), "50.00");
    // The new minimum of −10 leaves 127 inside the range. The new maximum of 10 clamps it to 10,
    // which reads back as (10 − −10) / 20 = 1.
    grid.SetBMinimum(-10);
    grid.SetBMaximum(10);
    EXPECT_EQ(grid.GetBMinimum(), -10.0);
    EXPECT_EQ(grid.GetBMaximum(), 10.0);
    EXPECT_EQ(spy.count(), 2);  // 127 moved to 10, reported as b = 1
    grid.GetValues(l, a, b);
    EXPECT_EQ(b, 1.0);

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    Type(entries[2], "-5");
    EXPECT_EQ(spy.count(), 3);
    grid.GetValues(l, a, b);
    EXPECT_DOUBLE_EQ(b, 0.25);  // (-5 - -10) / 20
}

TEST_F(ColorGridTest, OpacityGridClearIsOpaqueAndEditsCarryTheValue)
{
    GQUIOpacitySliderGrid grid(nullptr);
    auto* layout = qobject_cast<QGridLayout*>(grid.layout());
    ASSERT_NE(layout, nullptr);
    // The opacity grid has no label: slider in column 0, entry in column 1, unit in column 2.
    auto* slider = At<GQUIOpacitySlider>(layout, 0, 0);
    auto* entry = At<GQUIDoubleSpinBox>(layout, 0, 1);
    ASSERT_TRUE(slider && entry);
    EXPECT_EQ(At<QLabel>(layout, 0, 2)->text(), "%");
    EXPECT_EQ(layout->columnStretch(0), 1);
    ExpectEntryConfigured(entry, 0, 100);

    // The grid and slider keep the unclamped 1.5, while the entry clamps its display to 100.
    grid.SetValue(1.5);
    EXPECT_EQ(grid.GetValue(), 1.5);
    EXPECT_EQ(slider->GetValue(), 1.5);
    EXPECT_EQ(entry->text(), "100.00");

    // This grid's signal carries the new value as a double.
    QSignalSpy spy(&grid, SIGNAL(ValueChanged(double)));
    grid.Clear();
    // Clearing leaves the value at 1.0, fully opaque, and does so silently.
    EXPECT_EQ(grid.GetValue(), 1.0);
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(spy.count(), 0);

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    Type(entry, "40");
    ASSERT_EQ(spy.count(), 1);
    // The emitted argument is the typed percent as a fraction.
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.4);
}

TEST_F(ColorGridTest, CMYKEntryAnnouncesOnlyFinishedEdits)
{
    GQUICMYKColorEntry row(nullptr);
    const auto entries = row.findChildren<GQUIDoubleSpinBox*>();
    ASSERT_EQ(entries.size(), 4);
    QStringList labels;
    for (QLabel* label : row.findChildren<QLabel*>())
        labels << label->text();
    // Each of the four entries has its own letter label and a "%" unit.
    EXPECT_EQ(labels, (QStringList{"C:", "%", "M:", "%", "Y:", "%", "K:", "%"}));
    for (GQUIDoubleSpinBox* entry : entries) {
        EXPECT_GE(entry->sizeHint().width(), 50);
        EXPECT_EQ(entry->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(entry->maximum(), 100.0);
        EXPECT_EQ(entry->buttonSymbols(), QAbstractSpinBox::NoButtons);
    }
    // The row cannot shrink below its natural size.
    EXPECT_EQ(row.minimumSize(), row.sizeHint());

    QSignalSpy spy(&row, SIGNAL(ValueChanged()));
    row.SetValues(0.1, 0.2, 0.3, 0.45);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(entries[3]->text(), "45.00");
    double c, m, y, k;
    row.GetValues(c, m, y, k);
    EXPECT_DOUBLE_EQ(c, 0.1);
    EXPECT_DOUBLE_EQ(m, 0.2);
    EXPECT_DOUBLE_EQ(y, 0.3);
    EXPECT_DOUBLE_EQ(k, 0.45);

    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // Making the row the active window is what delivers focus events. Moving focus to the magenta
    // entry takes it from the cyan entry, and that loss of focus is itself reported as a finished
    // edit.
    QApplication::setActiveWindow(&row);
    entries[1]->setFocus();
    QApplication::processEvents();
    spy.clear();  // the first entry's focus has gone: that counts
    entries[1]->selectAll();
    QTest::keyClicks(entries[1], "60");
    // Typing alone emits nothing; only Return, or focus leaving the entry, reports the edit.
    EXPECT_EQ(spy.count(), 0);  // typing alone is no change
    QTest::keyClick(entries[1], Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
    row.GetValues(c, m, y, k);
    EXPECT_DOUBLE_EQ(m, 0.6);
    entries[2]->setFocus();  // focus leaving an entry finishes its edit
    QApplication::processEvents();
    // The focus loss emits again even though Return already committed the same value.
    EXPECT_EQ(spy.count(), 2);
    SaveScreenshot(&row);
}

// Every slider kind and every grid, enabled and disabled.
TEST_F(ColorGridTest, Screenshots)
{
    QWidget panel;
    auto* column = new QVBoxLayout(&panel);
    // The widgets start without a parent. Adding them to the panel's layout reparents them, so
    // they are destroyed along with the panel.
    auto* cmyk = new GQUICMYKColoredSlider(nullptr);
    cmyk->SetStartColor(0, 0.6, 0.2, 0);
    cmyk->SetEndColor(1, 0.6, 0.2, 0);
    cmyk->SetValue(0.3);
    auto* rgb = new GQUIRGBColoredSlider(nullptr);
    rgb->SetStartColor(0.1, 0.5, 0.9);
    rgb->SetEndColor(0.9, 0.5, 0.1);
    rgb->SetValue(0.7);
    auto* gray = new GQUIGrayColoredSlider(nullptr);
    gray->SetValue(0.5);
    auto* opacity = new GQUIOpacitySlider(nullptr);
    opacity->SetValue(0.4);
    auto* cmykGrid = new GQUICMYKColoredSliderGrid(nullptr);
    cmykGrid->SetValues(0.2, 0.7, 0.1, 0.05);
    auto* rgbGrid = new GQUIRGBColoredSliderGrid(nullptr);
    rgbGrid->SetValues(0.9, 0.4, 0.2);
    auto* grayGrid = new GQUIGrayColoredSliderGrid(nullptr, GString("Tint"), 0);
    grayGrid->SetValue(0.35);
    auto* labGrid = new GQUILabColoredSliderGrid(nullptr);
    labGrid->SetValues(0.6, 0.3, 0.8);
    auto* opacityGrid = new GQUIOpacitySliderGrid(nullptr);
    opacityGrid->SetValue(0.75);
    auto* entry = new GQUICMYKColorEntry(nullptr);
    entry->SetValues(0.1, 0.2, 0.3, 0.4);
    const std::vector<QWidget*> shown = {cmyk,    rgb,      gray,     opacity,     cmykGrid,
                                         rgbGrid, grayGrid, labGrid, opacityGrid, entry};
    for (QWidget* widget : shown)
        column->addWidget(widget);
    // The panel is 420 pixels wide and as tall as its stacked widgets ask for.
    panel.resize(420, panel.sizeHint().height());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_FALSE(SaveScreenshot(&panel, QStringLiteral("enabled")).isEmpty());
    // Disabling the panel disables every child, giving the second image.
    panel.setEnabled(false);
    EXPECT_FALSE(SaveScreenshot(&panel, QStringLiteral("disabled")).isEmpty());
}

}  // namespace
