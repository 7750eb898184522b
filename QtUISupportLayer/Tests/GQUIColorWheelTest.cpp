// The colour wheel: disc and strip pixels against colours computed beside
// the tests with Python's colorsys from the disc's point-to-hue mapping
// (components floor(x * 255 + 0.5)), picks through the window, the rows'
// hue rule both ways, and what SetColor and Clear announce.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <vector>

#include "GQUIColorWheel.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIHSPane.h"
#include "GQUISliderGrid.h"
#include "GQUIVPane.h"
#include "GScreenColor.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

// A pixel position and its expected colour with alpha.
struct Pixel {
    int x;
    int y;
    int red, green, blue, alpha;
};

void ExpectPixel(const QImage& image, const Pixel& expected)
{
    const QRgb pixel = image.pixel(expected.x, expected.y);
    EXPECT_EQ(qAlpha(pixel), expected.alpha) << expected.x << ',' << expected.y;
    // For a transparent pixel only alpha is compared; the table's colour for such pixels is not
    // checked.
    if (expected.alpha == 0)
        return;
    EXPECT_EQ(qRed(pixel), expected.red) << expected.x << ',' << expected.y;
    EXPECT_EQ(qGreen(pixel), expected.green) << expected.x << ',' << expected.y;
    EXPECT_EQ(qBlue(pixel), expected.blue) << expected.x << ',' << expected.y;
}

// What the disc paints, on a transparent background.
QImage Render(QWidget& pane)
{
    // Starting from a transparent ARGB32 image and rendering without the window background means
    // any pixel the disc does not paint reads alpha 0.
    QImage image(pane.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pane.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void ExpectDisc(double value, const std::vector<Pixel>& pixels)
{
    // A 100 × 100 pane rendered without being shown.
    GQUIHSPane disc(nullptr);
    disc.resize(100, 100);
    GScreenColor color;
    color.SetHSV(0.0, 0.0, value);  // marker at the centre, away from the pixels
    disc.SetColor(color);
    const QImage image = Render(disc);
    for (const Pixel& pixel : pixels)
        ExpectPixel(image, pixel);
}

TEST(GQUIHSPane, DiscAtFullValue)
{
    // Pairs such as (50, 3) and (50, 2), or (97, 50) and (98, 50), sit on either side of the
    // disc's rim: one painted, the next transparent.
    ExpectDisc(1.0, {{50, 3, 131, 255, 3, 255},   {50, 2, 255, 255, 255, 0},
                     {97, 50, 255, 0, 3, 255},    {98, 50, 255, 255, 255, 0},
                     {83, 17, 255, 188, 2, 255},  {84, 17, 255, 255, 255, 0},
                     {85, 16, 255, 255, 255, 0},  {80, 49, 255, 92, 89, 255},
                     {80, 50, 255, 89, 92, 255},  {20, 50, 95, 252, 255, 255},
                     {50, 80, 175, 89, 255, 255}, {30, 30, 105, 255, 143, 255},
                     {0, 0, 255, 255, 255, 0},    {99, 99, 255, 255, 255, 0},
                     {3, 3, 255, 255, 255, 0},    {3, 50, 3, 252, 255, 255}});
}

TEST(GQUIHSPane, DiscAtValueSixTenths)
{
    // The same kind of points as at full value, with the disc drawn at value 0.6.
    ExpectDisc(0.6, {{50, 3, 79, 153, 2, 255},   {97, 50, 153, 0, 2, 255},
                     {80, 49, 153, 55, 54, 255}, {80, 50, 153, 54, 55, 255},
                     {20, 50, 57, 151, 153, 255}, {50, 80, 105, 54, 153, 255},
                     {30, 30, 63, 153, 86, 255}, {3, 50, 2, 151, 153, 255},
                     {99, 0, 255, 255, 255, 0},  {98, 50, 255, 255, 255, 0}});
}

TEST(GQUIHSPane, PolarAngleOnTheAxes)
{
    // Within a tiny distance of an axis the function returns the fixed values listed here. Away
    // from the axes, at (−1, −1), it agrees with atan2.
    EXPECT_EQ(GQUIPolarAngle(0.00005, -0.00005), 0.0);
    EXPECT_EQ(GQUIPolarAngle(0.00005, 2.0), 1.5707965);
    EXPECT_EQ(GQUIPolarAngle(-0.00005, -2.0), -1.5707965);
    EXPECT_EQ(GQUIPolarAngle(-3.0, 0.00009), 3.141593);
    EXPECT_EQ(GQUIPolarAngle(3.0, -0.00009), 0.0);
    EXPECT_DOUBLE_EQ(GQUIPolarAngle(-1.0, -1.0), std::atan2(-1.0, -1.0));
}

// A pane inside a larger window, so that a drag can leave it.
template <typename Pane>
class PaneMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        mWindow.resize(200, 200);
        mPane = new Pane(&mWindow);
        // The pane takes only its minimum size in the corner of a 200 × 200 window, so points
        // beyond it are still in the window but outside the pane.
        mPane->setGeometry(0, 0, mPane->minimumWidth(), mPane->minimumHeight());
        mWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
        mHandle = mWindow.windowHandle();
    }
    void TearDown() override
    {
        // Releases a left button that a test left held, so the pressed state does not carry into
        // the next test.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            QTest::mouseRelease(mHandle, Qt::LeftButton, {}, mLastAt);
    }
    void Press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The last position is kept so that a release lands where the mouse last was.
        mLastAt = at;
        QTest::mousePress(mHandle, button, {}, at);
    }
    void Move(const QPoint& at)
    {
        mLastAt = at;
        QTest::mouseMove(mHandle, at);
    }
    void Release()
    {
        QTest::mouseRelease(mHandle, Qt::LeftButton, {}, mLastAt);
    }
    void Hsv(double& hue, double& saturation, double& value)
    {
        mPane->GetColor().GetHSV(hue, saturation, value);
    }

    QWidget mWindow;
    Pane* mPane = nullptr;
    QWindow* mHandle = nullptr;
    QPoint mLastAt{1, 1};
};

using DiscMouse = PaneMouse<GQUIHSPane>;
using StripMouse = PaneMouse<GQUIVPane>;

TEST_F(DiscMouse, PickNearTheCentreAndAtTheEdge)
{
    // As the wheel sets a pane: the picture was drawn when shown, in black.
    mPane->SetColor(GScreenColor(0.0, 0.0, 1.0));
    mPane->InvalidateImage();
    QSignalSpy spy(mPane, SIGNAL(ValueChanged()));
    // A press just left of the centre gives a hue and a small saturation, emits once and draws the
    // marker. The 3 × 3 block around the press renders black, and the pixels three away do not.
    Press({49, 50});
    ASSERT_EQ(spy.count(), 1);
    double hue, saturation, value;
    Hsv(hue, saturation, value);
    EXPECT_NEAR(hue, 0.625, 1e-6);
    EXPECT_NEAR(saturation, 0.015045, 1e-6);
    EXPECT_DOUBLE_EQ(value, 1.0);
    const QImage image = Render(*mPane);
    for (int y = 49; y <= 51; ++y)
        for (int x = 48; x <= 50; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << ',' << y;
    EXPECT_NE(image.pixel(46, 50), qRgb(0, 0, 0));
    EXPECT_NE(image.pixel(52, 50), qRgb(0, 0, 0));
    Release();

    Press({97, 50});
    Hsv(hue, saturation, value);
    // A press at the rim gives full saturation.
    EXPECT_EQ(saturation, 1.0);
    EXPECT_NEAR(hue, 0.998325, 1e-6);
    Release();
    // Outside the circle, inside the pane: that direction, saturation 1.
    Press({99, 0});
    Hsv(hue, saturation, value);
    EXPECT_NEAR(saturation, 1.0, 1e-12);
    EXPECT_NEAR(hue, 0.125, 1e-6);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(mPane->IsDragging());
}

TEST_F(DiscMouse, RightButtonAndOutsideClearTheDrag)
{
    mPane->SetColor(GScreenColor(1.0, 0.0, 0.0));
    QSignalSpy spy(mPane, SIGNAL(ValueChanged()));
    Press({49, 50});
    EXPECT_TRUE(mPane->IsDragging());
    Release();
    // A right-button press neither starts a drag nor emits.
    Press({30, 30}, Qt::RightButton);
    QTest::mouseRelease(mHandle, Qt::RightButton, {}, {30, 30});
    EXPECT_FALSE(mPane->IsDragging());
    EXPECT_EQ(spy.count(), 1);
    Move({20, 20});  // no button: nothing
    EXPECT_EQ(spy.count(), 1);
    // The press falls outside the pane, so the pane never receives it.
    Press({150, 150});  // outside the pane
    EXPECT_FALSE(mPane->IsDragging());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(DiscMouse, NotEditableIgnoresAPressButADragGoesOn)
{
    mPane->SetColor(GScreenColor(1.0, 0.0, 0.0));
    QSignalSpy spy(mPane, SIGNAL(ValueChanged()));
    Press({49, 50});
    // Turning editing off mid-drag does not stop the drag. The move emits, and the next move
    // beyond the pane emits again with saturation clamped to 1.
    mPane->SetEditable(false);
    Move({97, 50});
    EXPECT_EQ(spy.count(), 2);
    Move({150, 50});  // beyond the pane: still limited to saturation 1
    double hue, saturation, value;
    Hsv(hue, saturation, value);
    EXPECT_EQ(saturation, 1.0);
    Release();
    // A new press is ignored while the pane is not editable. The count stays at 3 and the colour
    // stays as the drag left it.
    Press({30, 30});
    EXPECT_EQ(spy.count(), 3);
    Hsv(hue, saturation, value);
    EXPECT_EQ(saturation, 1.0);
}

TEST_F(StripMouse, ValueFromTopToBottomAndBelow)
{
    mPane->SetColor(GScreenColor(0.2, 0.5, 0.9));
    QSignalSpy spy(mPane, SIGNAL(ValueChanged()));
    double hue, saturation, value;
    // This press emits too. The five signals are the two presses and the three moves.
    Press({8, 1});
    Release();
    Press({8, 0});  // the top row
    Hsv(hue, saturation, value);
    // The value runs (99 − y) / 99 over the 100 rows, so y = 50 gives 49 / 99 and anything below
    // the strip clamps to 0. Hue and saturation are kept: (0.9 − 0.2) / 0.9 ≈ 0.7778.
    EXPECT_EQ(value, 1.0);
    EXPECT_NEAR(hue, 0.5952380952380952, 1e-12);
    EXPECT_NEAR(saturation, 0.7777777777777777, 1e-12);
    Move({8, 99});
    Hsv(hue, saturation, value);
    EXPECT_EQ(value, 0.0);
    Move({8, 50});
    Hsv(hue, saturation, value);
    EXPECT_DOUBLE_EQ(value, 49.0 / 99.0);
    Move({8, 150});
    Hsv(hue, saturation, value);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(spy.count(), 5);
}

TEST(GQUIVPane, StripRowsFromValueOneToBlack)
{
    GQUIVPane strip(nullptr);
    strip.resize(16, 100);
    GScreenColor color(0.2, 0.5, 0.9);
    strip.SetColor(color);
    // The marker sits at value 0.9: rows 9 to 13 of 100; the rows checked
    // lie elsewhere.
    const QImage image = Render(strip);
    struct Row {
        int y, red, green, blue;
    };
    for (const Row& row : std::vector<Row>{{0, 57, 142, 255}, {1, 56, 140, 252},
                                           {50, 28, 70, 126}, {98, 1, 1, 3}, {99, 0, 0, 0}}) {
        // Each row is checked across the strip's width at both edges and the middle.
        for (int x : {0, 8, 15})
            ExpectPixel(image, {x, row.y, row.red, row.green, row.blue, 255});
    }
    EXPECT_EQ(image.pixel(8, 11), qRgb(0, 0, 0));  // the marker's bar
}

// The hue row of a wheel and what the wheel shows.
class WheelTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        mWheel = new GQUIColorWheel(nullptr);
        mRows = mWheel->findChild<GQUISliderGrid*>();
        ASSERT_NE(mRows, nullptr);
        mWheel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWheel));
    }
    void TearDown() override
    {
        delete mWheel;
        KitTest::RunningKitTest::TearDown();
    }
    GQUIDoubleSpinBox* Entry(int row)
    {
        // The wheel's rows are a slider grid whose entries sit in column 2.
        auto* layout = qobject_cast<QGridLayout*>(mRows->layout());
        return dynamic_cast<GQUIDoubleSpinBox*>(layout->itemAtPosition(row, 2)->widget());
    }
    QString Label(int row, int column)
    {
        auto* layout = qobject_cast<QGridLayout*>(mRows->layout());
        return qobject_cast<QLabel*>(layout->itemAtPosition(row, column)->widget())->text();
    }
    void Type(int row, const QString& text)
    {
        Entry(row)->setFocus();
        Entry(row)->selectAll();
        QTest::keyClicks(Entry(row), text);
        QTest::keyClick(Entry(row), Qt::Key_Return);
    }
    double Hue()
    {
        double hue, saturation, value;
        mWheel->GetColor().GetHSV(hue, saturation, value);
        return hue;
    }

    GQUIColorWheel* mWheel = nullptr;
    GQUISliderGrid* mRows = nullptr;
};

TEST_F(WheelTest, RowsNamedAndRanged)
{
    EXPECT_EQ(Label(0, 0), "Hue");
    EXPECT_EQ(Label(0, 3), "deg");
    EXPECT_EQ(Label(1, 0), "Saturation");
    EXPECT_EQ(Label(2, 0), "Brightness");
    EXPECT_EQ(Label(2, 3), "%");
    // Hue is entered in degrees from −179.99 to 180; saturation and brightness are entered in
    // percent.
    EXPECT_EQ(Entry(0)->minimum(), -179.99);
    EXPECT_EQ(Entry(0)->maximum(), 180.0);
    EXPECT_EQ(Entry(1)->maximum(), 100.0);
    EXPECT_EQ(Entry(1)->decimals(), 2);
}

TEST_F(WheelTest, HueShownNegativeAboveHalfATurnAndReadBack)
{
    GScreenColor violet;
    violet.SetHSV(0.75, 1.0, 1.0);
    mWheel->SetColor(violet);
    // 0.75 of a turn is 270 degrees, shown as 270 − 360 = −90.
    EXPECT_EQ(Entry(0)->text(), "-90.00");
    Type(0, "0");
    EXPECT_NEAR(Hue(), 0.0, 1e-12);
    Type(0, "-90");
    EXPECT_NEAR(Hue(), 0.75, 1e-12);
    Type(0, "180");
    EXPECT_NEAR(Hue(), 0.5, 1e-12);
    // −179.99 reads back as (360 − 179.99) / 360 ≈ 0.500028 of a turn.
    Type(0, "-179.99");
    EXPECT_NEAR(Hue(), 0.500028, 1e-6);
}

TEST_F(WheelTest, SetColorEmitsOnlyWhatTheRowsChange)
{
    QSignalSpy spy(mWheel, SIGNAL(ValueChanged()));
    const GScreenColor first(0.3, 0.6, 0.9);
    mWheel->SetColor(first);
    EXPECT_GT(spy.count(), 0);
    // Ends quantised: read back from the rows.
    double hue, saturation, value;
    mWheel->GetColor().GetHSV(hue, saturation, value);
    // The rows hold hundredths of a percent, so 2/3 ends as 66.66%.
    EXPECT_NEAR(saturation, 0.6666, 1e-9);  // 2/3 in whole hundredths of a percent
    EXPECT_NEAR(value, 0.9, 1e-9);
    // A hue above half a turn is shown negative, so the row's degrees divided by 360 are one turn
    // below the hue.
    EXPECT_NEAR(hue, mRows->GetValue(0) / 360.0 + 1.0, 1e-12);  // shown negative

    // The colour the rows show, set again: no row moves, nothing is
    // announced, and the colour is kept exactly as passed.
    spy.clear();
    const GScreenColor shown = mWheel->GetColor();
    // The rows already show this colour, so none of them moves.
    mWheel->SetColor(shown);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(mWheel->GetColor().GetRed(), shown.GetRed());
    EXPECT_EQ(mWheel->GetColor().GetGreen(), shown.GetGreen());
    EXPECT_EQ(mWheel->GetColor().GetBlue(), shown.GetBlue());
}

TEST_F(WheelTest, DiscPickMirroredIntoStripAndRows)
{
    mWheel->SetColor(GScreenColor(0.0, 0.0, 1.0));
    QSignalSpy spy(mWheel, SIGNAL(ValueChanged()));
    auto* disc = mWheel->findChild<GQUIHSPane*>();
    auto* strip = mWheel->findChild<GQUIVPane*>();
    QWindow* window = mWheel->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, disc->mapTo(mWheel, QPoint(97, 50)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, disc->mapTo(mWheel, QPoint(97, 50)));
    // At least two emissions: the pick, then the rows that follow it.
    EXPECT_GE(spy.count(), 2);  // the pick, then the rows that moved
    EXPECT_EQ(Entry(1)->text(), "100.00");
    EXPECT_EQ(Entry(0)->text(), "-0.61");  // 0.998325 turns, in hundredths from -179.99
    EXPECT_TRUE(strip->GetColor() == mWheel->GetColor());
    EXPECT_TRUE(disc->GetColor() == mWheel->GetColor());
}

TEST_F(WheelTest, ClearWhitensThePanesAndEmptiesTheRows)
{
    mWheel->SetColor(GScreenColor(0.5, 0.25, 0.0));
    auto* disc = mWheel->findChild<GQUIHSPane*>();
    auto* strip = mWheel->findChild<GQUIVPane*>();
    QSignalSpy spy(mWheel, SIGNAL(ValueChanged()));
    mWheel->Clear();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(Entry(row)->text().isEmpty());
    // Each row shows 1 on its way to empty, and that change runs through
    // the wheel: it ends as the rows read, 1 degree at full saturation and
    // value, and so do the panes.
    EXPECT_GT(spy.count(), 0);
    GScreenColor read;
    read.SetHSV(1.0 / 360.0, 1.0, 1.0);
    EXPECT_TRUE(mWheel->GetColor() == read);
    EXPECT_TRUE(disc->GetColor() == read);
    // Cleared again, no row moves: the panes stay white, the colour stays.
    spy.clear();
    mWheel->Clear();
    EXPECT_EQ(spy.count(), 0);
    const GScreenColor white(1.0, 1.0, 1.0);
    EXPECT_TRUE(disc->GetColor() == white);
    EXPECT_TRUE(strip->GetColor() == white);
    EXPECT_TRUE(mWheel->GetColor() == read);
}

TEST_F(WheelTest, ScreenshotsAtThreeColours)
{
    // A fixed size so that the three images share their dimensions.
    mWheel->resize(420, 110);
    const std::vector<std::pair<GScreenColor, QString>> colours = {
        {GScreenColor(0.9, 0.2, 0.1), "red"},
        {GScreenColor(0.2, 0.6, 0.3), "green"},
        {GScreenColor(0.3, 0.3, 0.8), "blue"}};
    for (const auto& [colour, name] : colours) {
        mWheel->SetColor(colour);
        EXPECT_FALSE(SaveScreenshot(mWheel, name).isEmpty());
    }
}

}  // namespace
