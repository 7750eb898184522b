// One drag step of the CMYK slider grid against painting the same four
// tracks with QLinearGradient: the grid takes a new cyan from its slider,
// gives the three other sliders their new gradients and values, and the four
// sliders (300 pixels wide) are painted; the peer fills four 294 x 18 tracks
// with two-stop linear gradients of the same colours.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdlib>
#include <vector>

#include "GQUICMYKColoredSlider.h"
#include "GQUICMYKColoredSliderGrid.h"
#include "QtBenchStart.h"

namespace {

constexpr int cSliderWidth = 300;
constexpr int cSliderHeight = 20;

// The cyan values a drag passes through.
double StepValue(int64_t step)
{
    return double(step % 97) / 96.0;
}

void BM_CMYKGrid_DragStep(benchmark::State& state)
{
    StartQtBenchOnce();
    GQUICMYKColoredSliderGrid grid(nullptr);
    grid.SetValues(0.2, 0.4, 0.6, 0.1);
    const auto sliders = grid.findChildren<GQUICMYKColoredSlider*>();
    for (GQUICMYKColoredSlider* slider : sliders)
        slider->setFixedSize(cSliderWidth, cSliderHeight);
    QImage canvas(cSliderWidth, cSliderHeight * 4, QImage::Format_ARGB32_Premultiplied);
    int64_t step = 0;
    for (auto _ : state) {
        sliders[0]->SetValue(StepValue(step++));  // as a mouse move does
        QPainter painter(&canvas);
        for (int row = 0; row < sliders.size(); ++row)
            sliders[row]->render(&painter, QPoint(0, row * cSliderHeight));
    }
    benchmark::DoNotOptimize(canvas.constBits());
}
BENCHMARK(BM_CMYKGrid_DragStep);

// The screen colour of a CMYK colour, as the peer would compute it.
QColor ScreenColour(double c, double m, double y, double k)
{
    return QColor::fromRgbF(1 - (k + (1 - k) * c), 1 - (k + (1 - k) * m), 1 - (k + (1 - k) * y));
}

void BM_QLinearGradient_FourTracks(benchmark::State& state)
{
    StartQtBenchOnce();
    QImage canvas(cSliderWidth, cSliderHeight * 4, QImage::Format_ARGB32_Premultiplied);
    const double others[3] = {0.4, 0.6, 0.1};
    int64_t step = 0;
    for (auto _ : state) {
        const double cyan = StepValue(step++);
        const double ink[4] = {cyan, others[0], others[1], others[2]};
        QPainter painter(&canvas);
        for (int row = 0; row < 4; ++row) {
            double start[4] = {ink[0], ink[1], ink[2], ink[3]};
            double end[4] = {ink[0], ink[1], ink[2], ink[3]};
            start[row] = 0.0;
            end[row] = 1.0;
            const QRectF track(5, row * cSliderHeight + 1, cSliderWidth - 6, cSliderHeight - 2);
            QLinearGradient gradient(track.topLeft(), track.topRight());
            gradient.setColorAt(0, ScreenColour(start[0], start[1], start[2], start[3]));
            gradient.setColorAt(1, ScreenColour(end[0], end[1], end[2], end[3]));
            painter.fillRect(track, gradient);
        }
    }
    benchmark::DoNotOptimize(canvas.constBits());
}
BENCHMARK(BM_QLinearGradient_FourTracks);

}  // namespace
