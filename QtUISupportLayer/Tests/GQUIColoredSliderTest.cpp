// The coloured and opacity sliders: track pixels against columns computed
// beside the tests from the gradient formulas (doubles, truncated to bytes),
// the marker's place and contrast, the paint size limits, and the mouse
// through the window as the user's input arrives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "GQUICMYKColoredSlider.h"
#include "GQUIGrayColoredSlider.h"
#include "GQUIOpacitySlider.h"
#include "GQUIRGBColoredSlider.h"
#include "TestScreenshot.h"

namespace {

// Colour as three 0..255 channels with alpha left out; operator== and the stream operator below
// let EXPECT_EQ compare two pixels and print a failing one as (r, g, b).
struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << '(' << colour.red << ", " << colour.green << ", " << colour.blue << ')';
}

// Reads one pixel of a grabbed image and keeps only red, green and blue, so a pixel's alpha never
// makes two colours differ.
Rgb PixelAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// Renders the widget as it would paint now, shown or not, and returns the picture as an image for
// pixel reads.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage();
}

constexpr Rgb cBlack{0, 0, 0};
constexpr Rgb cWhite{255, 255, 255};
// The grey the disabled test expects for the outline and the marker.
constexpr Rgb cDarkGray{128, 128, 128};

// A track of 100 columns: the widget is 6 pixels wider than its track.
constexpr int cTrackWidth = 100;
// Five pixels on the left (the outline at x = 4, the track from x = 5) and one on the right, so
// track column i is read at widget x = 5 + i.
constexpr int cSliderWidth = cTrackWidth + 6;

// One expected track column: its index from 0 to 99 and the colour it must show.
struct Column {
    int index;
    Rgb colour;
};

// Row 1 of the track (above the marker box) at each column; the marker sits
// at the far end from the columns looked at.
void ExpectTrackColumns(GQUIColoredSlider& slider, const std::vector<Column>& columns)
{
    // A width of cSliderWidth gives exactly 100 columns, so each index below is a fraction of 100;
    // the height 20 is the slider's minimum.
    slider.resize(cSliderWidth, 20);
    slider.SetValue(1.0);
    // One grab has the marker on column 99 and one on column 0; each column is read from the grab
    // whose marker is at the other end, so the marker box never covers it.
    const QImage atOne = Grab(slider);
    slider.SetValue(0.0);
    const QImage atZero = Grab(slider);
    for (const Column& column : columns) {
        const QImage& image = column.index < cTrackWidth / 2 ? atOne : atZero;
        // Row 18 must match row 1, so each column has one colour from top to bottom and the
        // gradient runs only across.
        EXPECT_EQ(PixelAt(image, 5 + column.index, 1), column.colour) << "column " << column.index;
        EXPECT_EQ(PixelAt(image, 5 + column.index, 18), column.colour) << "column " << column.index;
    }
}

TEST(GQUIColoredSlider, CMYKTrackFromWhiteToCyan)
{
    GQUICMYKColoredSlider slider(nullptr);
    slider.SetStartColor(0, 0, 0, 0);
    slider.SetEndColor(1, 0, 0, 0);
    // Column i shows the colour i / 100 of the way from start to end, cut to a byte: at column 33
    // cyan is 0.33, red is (1 - 0.33) * 255 = 170.85, kept as 170; column 99 gives 2.55, kept as
    // 2, so the track never reaches pure cyan.
    ExpectTrackColumns(slider, {{0, {255, 255, 255}},
                                {1, {252, 255, 255}},
                                {33, {170, 255, 255}},
                                {50, {127, 255, 255}},
                                {77, {58, 255, 255}},
                                {98, {5, 255, 255}},
                                {99, {2, 255, 255}}});
}

TEST(GQUIColoredSlider, CMYKWithFullBlackIsBlackEverywhere)
{
    GQUICMYKColoredSlider slider(nullptr);
    slider.SetStartColor(0.3, 0.6, 0.9, 1);
    slider.SetEndColor(1, 0, 0.2, 1);
    // Each channel is (1 - ink) * (1 - k), so k = 1 makes every column black whatever the other
    // inks are.
    ExpectTrackColumns(slider, {{0, cBlack}, {10, cBlack}, {50, cBlack}, {90, cBlack}, {99, cBlack}});
}

TEST(GQUIColoredSlider, RGBAndGrayRamps)
{
    GQUIRGBColoredSlider rgb(nullptr);
    rgb.SetStartColor(0.2, 0.4, 0.6);
    rgb.SetEndColor(1, 0, 0.5);
    // Each channel moves linearly: at column 10 red is 0.2 + 0.1 * 0.8 = 0.28, 71.4 as a byte,
    // kept as 71; green 0.36 gives 91 and blue 0.59 gives 150.
    ExpectTrackColumns(rgb, {{0, {51, 102, 153}}, {10, {71, 91, 150}}, {50, {153, 51, 140}},
                             {99, {252, 1, 127}}});

    GQUIGrayColoredSlider fading(nullptr);
    fading.SetStartGray(1);
    fading.SetEndGray(0);
    // Column 25 is 0.75 gray: 191.25 truncated to 191.
    ExpectTrackColumns(fading, {{0, cWhite}, {25, {191, 191, 191}}, {99, {2, 2, 2}}});

    GQUIGrayColoredSlider rising(nullptr);  // its own gradient: black to white
    // At column 25 the level is 0.25: 63.75 truncated to 63.
    ExpectTrackColumns(rising, {{0, cBlack}, {25, {63, 63, 63}}, {99, {252, 252, 252}}});
}

TEST(GQUIColoredSlider, ColourSettersClampAndColourAtValueFollowsTheValue)
{
    GQUICMYKColoredSlider cmyk(nullptr);
    // Each component is clamped to 0..1: -1 becomes 0, 2 becomes 1 and -3 becomes 0, so at value
    // 0.5 cyan runs 0 to 1, yellow 1 to 0, and black lies halfway from 0 to 0.5.
    cmyk.SetStartColor(-1, 0.25, 2, 0);
    cmyk.SetEndColor(1, 0.75, -3, 0.5);
    cmyk.SetValue(0.5);
    double c, m, y, k;
    cmyk.GetColorAtValue(c, m, y, k);
    EXPECT_DOUBLE_EQ(c, 0.5);  // 0 .. 1
    EXPECT_DOUBLE_EQ(m, 0.5);
    EXPECT_DOUBLE_EQ(y, 0.5);  // 1 .. 0
    EXPECT_DOUBLE_EQ(k, 0.25);

    GQUIRGBColoredSlider rgb(nullptr);
    rgb.SetStartColor(0, 5, 0.5);
    // Green 5 and -5 clamp to 1 and 0, so at value 0.25 green is 1 - 0.25 = 0.75.
    rgb.SetEndColor(1, -5, 0.5);
    rgb.SetValue(0.25);
    double r, g, b;
    rgb.GetColorAtValue(r, g, b);
    EXPECT_DOUBLE_EQ(r, 0.25);
    EXPECT_DOUBLE_EQ(g, 0.75);
    EXPECT_DOUBLE_EQ(b, 0.5);

    GQUIGrayColoredSlider gray(nullptr);
    // Start gray 7 clamps to 1, so halfway towards 0.5 gives 0.75.
    gray.SetStartGray(7);
    gray.SetEndGray(0.5);
    gray.SetValue(0.5);
    EXPECT_DOUBLE_EQ(gray.GetGrayAtValue(), 0.75);
}

TEST(GQUIColoredSlider, FreeConversions)
{
    double r, g, b;
    // Each channel is (1 - ink) * (1 - k): cyan 0.5 with black 0.5 gives red 0.5 * 0.5 = 0.25, and
    // magenta 0.25 gives green 0.75 * 0.5 = 0.375.
    CMYKToRGB(0.5, 0.25, 0, 0.5, r, g, b);
    EXPECT_DOUBLE_EQ(r, 0.25);
    EXPECT_DOUBLE_EQ(g, 0.375);
    EXPECT_DOUBLE_EQ(b, 0.5);
    // The gray level is expected unchanged in every channel, compared exactly.
    GrayToRGB(0.3, r, g, b);
    EXPECT_EQ(r, 0.3);
    EXPECT_EQ(g, 0.3);
    EXPECT_EQ(b, 0.3);
}

TEST(GQUIColoredSlider, SetValueClampsAndAlwaysAnnounces)
{
    GQUIGrayColoredSlider slider(nullptr);
    QSignalSpy spy(&slider, SIGNAL(ValueChanged(double)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values above 1 and below 0 clamp, NaN becomes 0, and the repeated 0.25 still emits, so every
    // call adds exactly one ValueChanged carrying the stored value.
    const std::vector<std::pair<double, double>> cases = {
        {1.5, 1.0}, {0.25, 0.25}, {0.25, 0.25}, {-3.0, 0.0}, {nan, 0.0}, {1.0, 1.0}};
    for (size_t i = 0; i < cases.size(); ++i) {
        slider.SetValue(cases[i].first);
        EXPECT_EQ(slider.GetValue(), cases[i].second) << i;
        // ASSERT ends the test before spy.at(i) could read past the recorded signals.
        ASSERT_EQ(spy.count(), int(i + 1));
        EXPECT_EQ(spy.at(int(i)).at(0).toDouble(), cases[i].second) << i;
    }
}

TEST(GQUIColoredSlider, KindsReportTheBaseClassAndOpacityHasItsOwnSignal)
{
    GQUICMYKColoredSlider cmyk(nullptr);
    GQUIRGBColoredSlider rgb(nullptr);
    GQUIGrayColoredSlider gray(nullptr);
    for (QWidget* slider : std::vector<QWidget*>{&cmyk, &rgb, &gray}) {
        // All three colour kinds report the base class name from their meta objects, and each
        // needs at least 100 x 20.
        EXPECT_STREQ(slider->metaObject()->className(), "GQUIColoredSlider");
        EXPECT_EQ(slider->minimumSize(), QSize(100, 20));
    }
    GQUIOpacitySlider opacity(nullptr);
    EXPECT_STREQ(opacity.metaObject()->className(), "GQUIOpacitySlider");
    EXPECT_EQ(opacity.minimumSize(), QSize(100, 24));
    const QMetaObject* meta = opacity.metaObject();
    // The opacity slider declares its own ValueChanged(double), and the signal's parameter must be
    // named inValue, as QMetaMethod::parameterNames reports it.
    const int index = meta->indexOfSignal("ValueChanged(double)");
    ASSERT_GE(index, 0);
    EXPECT_EQ(meta->method(index).parameterNames(), QList<QByteArray>{"inValue"});
}

// A gray slider whose every column is one level.
std::unique_ptr<GQUIGrayColoredSlider> EvenSlider(double level)
{
    // Sized to the 100-column track, so value 0.5 puts the marker on column 49.
    auto slider = std::make_unique<GQUIGrayColoredSlider>(nullptr);
    slider->SetStartGray(level);
    slider->SetEndGray(level);
    slider->resize(cSliderWidth, 20);
    return slider;
}

// level is the gray set at both ends, track the byte colour it paints as, contrast the colour of
// the marker's line and box edge over it.
struct MarkerCase {
    double level;  // the track's gray, 0..1
    Rgb track;
    Rgb contrast;
};

TEST(GQUIColoredSlider, MarkerContrastOverTheTrack)
{
    // The pairs pin where the marker's colour switches: 85 inverts to 170 while 86 gives black; 51
    // and 170 invert to 204 and 85; 0 gives white, 255 and mid gray 128 give black.
    const std::vector<MarkerCase> cases = {
        {128.0 / 255, {128, 128, 128}, cBlack}, {1.0, cWhite, cBlack},
        {0.0, cBlack, cWhite},                  {51.0 / 255, {51, 51, 51}, {204, 204, 204}},
        {85.0 / 255, {85, 85, 85}, {170, 170, 170}}, {86.0 / 255, {86, 86, 86}, cBlack},
        {170.0 / 255, {170, 170, 170}, {85, 85, 85}}};
    for (const MarkerCase& marker : cases) {
        auto slider = EvenSlider(marker.level);
        slider->SetValue(0.5);  // column 49 of 100
        const QImage image = Grab(*slider);
        // The marker column is the value times 99, truncated: 0.5 * 99 = 49.5 gives 49.
        const int x = 49;
        // Around column x the marker draws a line through track row 1 at widget x + 5, a box edge
        // at x + 1 and a box inside at x + 3 filled with the track colour; the outline at x = 4
        // stays black and x = 20, far from the marker, shows plain track.
        EXPECT_EQ(PixelAt(image, x + 5, 1), marker.contrast) << marker.level;  // line
        EXPECT_EQ(PixelAt(image, x + 1, 10), marker.contrast) << marker.level;  // box edge
        EXPECT_EQ(PixelAt(image, x + 3, 10), marker.track) << marker.level;     // filling
        EXPECT_EQ(PixelAt(image, 4, 10), cBlack) << marker.level;               // outline
        EXPECT_EQ(PixelAt(image, 20, 10), marker.track) << marker.level;
    }
}

TEST(GQUIColoredSlider, MarkerAtOneSitsOnTheLastColumnWithItsColour)
{
    GQUICMYKColoredSlider slider(nullptr);
    slider.SetStartColor(0, 0, 0, 0);
    slider.SetEndColor(1, 0, 0, 0);
    slider.resize(cSliderWidth, 20);
    slider.SetValue(1.0);
    const QImage image = Grab(slider);
    // Value 1 puts the marker on column 1 * 99 = 99, whose colour on the white-to-cyan track is
    // (2, 255, 255).
    const int x = cTrackWidth - 1;
    const Rgb lastColumn{2, 255, 255};
    EXPECT_EQ(PixelAt(image, x + 3, 10), lastColumn);
    // Over (2, 255, 255) the contrast is 1 - v per component.
    EXPECT_EQ(PixelAt(image, x + 5, 1), (Rgb{253, 0, 0}));
    EXPECT_EQ(PixelAt(image, x + 1, 10), (Rgb{253, 0, 0}));
    SaveScreenshot(&slider, QStringLiteral("cmyk"));
}

TEST(GQUIColoredSlider, DisabledDrawsDarkGrayButFillsTheBox)
{
    auto slider = EvenSlider(1.0);
    // Disabled, the outline at x = 4, its top edge at row 0, the marker line and the box edge all
    // turn dark gray, while the box inside still shows the white track.
    slider->setEnabled(false);
    slider->SetValue(0.5);
    const QImage image = Grab(*slider);
    const int x = 49;
    EXPECT_EQ(PixelAt(image, 4, 10), cDarkGray);
    EXPECT_EQ(PixelAt(image, 50, 0), cDarkGray);
    EXPECT_EQ(PixelAt(image, x + 5, 1), cDarkGray);
    EXPECT_EQ(PixelAt(image, x + 1, 10), cDarkGray);
    EXPECT_EQ(PixelAt(image, x + 3, 10), cWhite);
    SaveScreenshot(slider.get(), QStringLiteral("disabled"));
}

TEST(GQUIColoredSlider, TooSmallPaintsOnlyWhite)
{
    for (const QSize& size : {QSize(19, 20), QSize(40, 8)}) {
        GQUIGrayColoredSlider slider(nullptr);  // black to white: a track would show
        // Without lowering the minimum, resize would keep the slider at no less than 100 x 20.
        slider.setMinimumSize(1, 1);
        slider.resize(size);
        const QImage image = Grab(slider);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(PixelAt(image, x, y), cWhite) << size.width() << 'x' << size.height();
    }
    GQUIGrayColoredSlider slider(nullptr);
    slider.setMinimumSize(1, 1);
    // At 20 x 9 the slider paints: its track has 20 - 6 = 14 columns, so column 7 is 7 / 14 = 0.5
    // gray, 127.5 kept as 127, and the marker at value 1 sits on column 13 with box colour 13 / 14
    // * 255 = 236.8, kept as 236.
    slider.resize(20, 9);
    slider.SetValue(1.0);  // marker right, first track column clear
    const QImage image = Grab(slider);
    EXPECT_EQ(PixelAt(image, 4, 4), cBlack);    // outline
    EXPECT_EQ(PixelAt(image, 19, 8), cBlack);   // its far corner
    EXPECT_EQ(PixelAt(image, 12, 1), (Rgb{127, 127, 127}));  // track column 7 of 14
    EXPECT_EQ(PixelAt(image, 13 + 3, 4), (Rgb{236, 236, 236}));  // marker box of column 13
}

TEST(GQUIColoredSlider, ColourSetterRepaintsNothingUntilTheNextPaint)
{
    auto slider = EvenSlider(1.0);
    slider->show();
    // Shown and exposed so the window has painted once before the counter is installed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    EXPECT_EQ(PixelAt(Grab(*slider), 20, 10), cWhite);

    class PaintCounter : public QObject {
    public:
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // The filter counts paint events reaching the slider and lets each one through by returning
    // false.
    slider->installEventFilter(&counter);
    // Pending events are flushed and the count zeroed, so only paints caused by the colour setters
    // would count.
    QApplication::processEvents();
    counter.paints = 0;
    slider->SetStartGray(0);
    slider->SetEndGray(0);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // Any later paint, with the size unchanged, shows the new track.
    EXPECT_EQ(PixelAt(Grab(*slider), 20, 10), cBlack);
}

// A slider shown as its own window, played through the window so that the
// application's button state is what a user's mouse would leave.
class SliderMouse : public ::testing::Test {
protected:
    // The press maps x to (x - 5) / (110 - 10): x = 30 gives 25 / 100 = 0.25 and x = 80 gives
    // 0.75.
    static constexpr int cWidth = 110;

    void SetUp() override
    {
        mSlider.resize(cWidth, 20);
        mSlider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mSlider));
        // Events go to the QWindow rather than the widget so Qt keeps QApplication::mouseButtons
        // as a real press would; the drag and two-button tests depend on that state.
        mWindow = mSlider.windowHandle();
        ASSERT_NE(mWindow, nullptr);
    }

    void TearDown() override
    {
        // Leave no button held for the next window.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
            if (QApplication::mouseButtons() & button)
                QTest::mouseRelease(mWindow, button, {}, QPoint(50, 10));
    }

    GQUIGrayColoredSlider mSlider{nullptr};
    QWindow* mWindow = nullptr;
};

TEST_F(SliderMouse, PressOutsideTheTrackDoesNothing)
{
    mSlider.SetValue(0.5);
    QSignalSpy spy(&mSlider, SIGNAL(ValueChanged(double)));
    // x = 4 is left of the track, y = 0 is above it and x = 106 is right of it; a press at each
    // leaves the value at 0.5 and emits nothing.
    for (const QPoint& at : {QPoint(4, 10), QPoint(50, 0), QPoint(cWidth - 4, 10)}) {
        QTest::mousePress(mWindow, Qt::LeftButton, {}, at);
        EXPECT_EQ(spy.count(), 0) << at.x() << ',' << at.y();
        EXPECT_EQ(mSlider.GetValue(), 0.5);
        // Released at once so the next press starts with no button held.
        QTest::mouseRelease(mWindow, Qt::LeftButton, {}, at);
        spy.clear();
    }
}

TEST_F(SliderMouse, PressMovesAndReleaseAnnounce)
{
    QSignalSpy spy(&mSlider, SIGNAL(ValueChanged(double)));
    // A press inside the track sets the value and emits, but only a later move with the left
    // button held starts a drag.
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(30, 10));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(mSlider.GetValue(), 0.25);
    EXPECT_FALSE(mSlider.IsDragging());

    // Moves clamp: x = 4 gives -1 / 100, kept as 0, and x = 106 gives 101 / 100, kept as 1; y
    // alternates between rows 1 and 19 because height does not matter during a drag.
    const std::vector<std::pair<int, double>> moves = {{55, 0.5}, {4, 0.0}, {cWidth - 4, 1.0},
                                                       {80, 0.75}, {0, 0.0}};
    for (const auto& [x, value] : moves) {
        QTest::mouseMove(mWindow, QPoint(x, x % 2 == 0 ? 1 : 19));  // any height
        EXPECT_EQ(mSlider.GetValue(), value) << x;
        EXPECT_TRUE(mSlider.IsDragging());
    }
    // One signal for the press and one for each move.
    EXPECT_EQ(spy.count(), 1 + int(moves.size()));
    // Released where the last move was: elsewhere Qt would move there first.
    QTest::mouseRelease(mWindow, Qt::LeftButton, {}, QPoint(0, 1));
    EXPECT_FALSE(mSlider.IsDragging());
    ASSERT_EQ(spy.count(), 2 + int(moves.size()));
    EXPECT_EQ(spy.last().at(0).toDouble(), 0.0);  // the value, not the release point
}

TEST_F(SliderMouse, MoveWithTwoButtonsOrNoneDoesNothing)
{
    QSignalSpy spy(&mSlider, SIGNAL(ValueChanged(double)));
    QTest::mouseMove(mWindow, QPoint(80, 10));
    EXPECT_EQ(spy.count(), 0);
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(30, 10));
    // With two buttons held, the move below neither changes the value nor starts a drag.
    QTest::mousePress(mWindow, Qt::RightButton, {}, QPoint(30, 10));
    ASSERT_EQ(spy.count(), 1);
    QTest::mouseMove(mWindow, QPoint(80, 10));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(mSlider.GetValue(), 0.25);
    EXPECT_FALSE(mSlider.IsDragging());
    // Releasing the right button clears the drag and announces nothing.
    QTest::mouseRelease(mWindow, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SliderMouse, DisabledIgnoresTheMouse)
{
    mSlider.setEnabled(false);
    QSignalSpy spy(&mSlider, SIGNAL(ValueChanged(double)));
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(30, 10));
    QTest::mouseMove(mWindow, QPoint(80, 10));
    QTest::mouseRelease(mWindow, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(spy.count(), 0);
    // The value stays at its initial 0.
    EXPECT_EQ(mSlider.GetValue(), 0.0);
}

TEST_F(SliderMouse, NarrowTrackGivesZeroNotNaN)
{
    mSlider.setMinimumSize(1, 1);
    // At width 10 the mapping divides by 10 - 10 = 0; processEvents lets the resize land before
    // the press, and the NaN it yields is stored as 0.
    mSlider.resize(10, 20);
    QApplication::processEvents();
    mSlider.SetValue(0.5);
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(5, 10));  // 0 / 0
    EXPECT_EQ(mSlider.GetValue(), 0.0);
}

// Opacity track: image column i, row y at widget (5 + i, 5 + y).
TEST(GQUIOpacitySlider, CheckerboardFadesToBlack)
{
    GQUIOpacitySlider slider(nullptr);
    // Height 30; the opacity slider's minimum is 100 x 24.
    slider.resize(cSliderWidth, 30);
    slider.SetValue(1.0);  // marker at the right end
    const QImage image = Grab(slider);
    struct Cell {
        int i, y, level;
    };
    // Squares are 6 pixels: columns and rows 0-5 form the first, 6-11 the second, and a square is
    // light when its two indexes sum to an even number, so (47, 20) is 7 + 3 = 10, light, and (48,
    // 20) is 8 + 3, dark. Light squares are (1 - i / 100) * 255 truncated, column 11 giving
    // 226.95, kept as 226; dark ones fade from 118 at column 5 to 65 at column 48.
    const std::vector<Cell> cells = {{5, 0, 242},   {6, 0, 117},   {5, 5, 242},
                                     {5, 6, 118},   {6, 6, 239},   {11, 11, 226},
                                     {12, 11, 110}, {47, 20, 135}, {48, 20, 65}};
    for (const Cell& cell : cells)
        EXPECT_EQ(PixelAt(image, 5 + cell.i, 5 + cell.y), (Rgb{cell.level, cell.level, cell.level}))
            << cell.i << ',' << cell.y;
    EXPECT_EQ(PixelAt(image, 4, 15), cBlack);  // outline
    SaveScreenshot(&slider);
}

TEST(GQUIOpacitySlider, ValueStoredAsGivenMarkerKeptOnTheTrack)
{
    GQUIOpacitySlider slider(nullptr);
    QSignalSpy spy(&slider, SIGNAL(ValueChanged(double)));
    slider.resize(cSliderWidth, 30);
    // Unlike the coloured sliders, 1.5 is kept unclamped; NaN still becomes 0, and both calls
    // emit.
    slider.SetValue(1.5);
    EXPECT_EQ(slider.GetValue(), 1.5);
    slider.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider.GetValue(), 0.0);
    ASSERT_EQ(spy.count(), 2);

    // Beyond either end the marker shows the end column's light colour.
    slider.SetValue(7.0);
    // Value 7 draws the marker on the last column, 99, as if the value were 1.
    QImage image = Grab(slider);
    EXPECT_EQ(PixelAt(image, 99 + 3, 15), (Rgb{2, 2, 2}));  // (1 - 99/100) * 255
    slider.SetValue(-7.0);
    image = Grab(slider);
    EXPECT_EQ(PixelAt(image, 0 + 3, 15), cWhite);
    // At -7 the marker sits on column 0: its box shows the white first column and its line through
    // track row 1 is black.
    EXPECT_EQ(PixelAt(image, 0 + 5, 6), cBlack);
}

TEST(GQUIOpacitySlider, TooSmallPaintsOnlyWhite)
{
    GQUIOpacitySlider slider(nullptr);
    slider.setMinimumSize(1, 1);
    // 16 rows paint only white; at 17 the outline shows, its right edge black at x = 59.
    slider.resize(60, 16);
    const QImage image = Grab(slider);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(PixelAt(image, x, y), cWhite);
    slider.resize(60, 17);
    EXPECT_EQ(PixelAt(Grab(slider), 59, 10), cBlack);
}

class OpacityMouse : public ::testing::Test {
protected:
    // Same x mapping as the gray slider at width 110, so x = 30 gives 0.25; a press counts only
    // from widget row 5, the track's top row.
    void SetUp() override
    {
        mSlider.resize(110, 30);
        mSlider.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mSlider));
        mWindow = mSlider.windowHandle();
    }
    GQUIOpacitySlider mSlider{nullptr};
    QWindow* mWindow = nullptr;
};

TEST_F(OpacityMouse, PressWithinTheTrackMovesAndNoReleaseSignal)
{
    QSignalSpy spy(&mSlider, SIGNAL(ValueChanged(double)));
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(30, 4));  // above the track
    QTest::mouseRelease(mWindow, Qt::LeftButton, {}, QPoint(30, 4));
    EXPECT_EQ(spy.count(), 0);
    QTest::mousePress(mWindow, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_EQ(mSlider.GetValue(), 0.25);
    // During a drag y may leave the track: row 0 still moves, x = 109 gives 104 / 100, clamped to
    // 1, and x = 55 gives 0.5.
    QTest::mouseMove(mWindow, QPoint(109, 0));
    EXPECT_EQ(mSlider.GetValue(), 1.0);
    QTest::mouseMove(mWindow, QPoint(55, 0));
    EXPECT_EQ(mSlider.GetValue(), 0.5);
    EXPECT_EQ(spy.count(), 3);
    QTest::mouseRelease(mWindow, Qt::LeftButton, {}, QPoint(55, 0));
    // Release adds no signal here, unlike the gray slider, which emits once more.
    EXPECT_EQ(spy.count(), 3);
}

}  // namespace
