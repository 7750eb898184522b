// The colour wheel's disc rebuilt, as at every step of a drag in the value
// strip (the disc marked invalid and painted into an image), against filling
// the same 100 x 100 image with QColor::fromHsvF per pixel at the same hue
// and saturation.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>

#include "GQUIHSPane.h"
#include "GScreenColor.h"
#include "QtBenchStart.h"

namespace {

double StepValue(int64_t step)
{
    return double(step % 99 + 1) / 100.0;
}

void BM_HSPane_RebuildDisc(benchmark::State& state)
{
    StartOffscreenApplicationOnce();
    GQUIHSPane disc(nullptr);
    disc.resize(100, 100);
    QImage canvas(100, 100, QImage::Format_ARGB32);
    int64_t step = 0;
    for (auto _ : state) {
        GScreenColor color;
        color.SetHSV(0.3, 0.5, StepValue(step++));
        disc.SetColor(color);
        disc.InvalidateImage();
        disc.render(&canvas);
    }
    benchmark::DoNotOptimize(canvas.constBits());
}
BENCHMARK(BM_HSPane_RebuildDisc);

void BM_QColorFromHsvF_Disc(benchmark::State& state)
{
    StartOffscreenApplicationOnce();
    QImage image(100, 100, QImage::Format_ARGB32);
    int64_t step = 0;
    for (auto _ : state) {
        const double value = StepValue(step++);
        for (int i = 0; i < 100; ++i) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(i));
            for (int j = 0; j < 100; ++j) {
                const double di = 50 - i;
                const double dj = 50 - j;
                if (i < 3 || i > 97 || j < 3 || j > 97 || std::sqrt(di * di + dj * dj) > 47.0) {
                    line[j] = qRgba(255, 255, 255, 0);
                    continue;
                }
                double hue, saturation;
                GQUIHSPane::PointToHueSaturation(j, i, 100, 100, hue, saturation);
                line[j] = QColor::fromHsvF(hue, saturation, value).rgba();
            }
        }
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_QColorFromHsvF_Disc);

}  // namespace
