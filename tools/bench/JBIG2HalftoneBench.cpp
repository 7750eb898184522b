// The JBIG2 filter against the jbig2dec library in embedded mode on a
// halftone page: 2,048 x 2,048 pixels, a grid of 256 x 256 cells of 8 x 8
// ordered-dither patterns (16 gray levels, template 0), the gray values a
// smooth picture with noise. Both decode the same stream from memory into a
// whole page. Run with --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "JBIG2BenchRuns.h"
#include "JBIG2HalftoneEncoder.h"

namespace {

using namespace JBIG2TestEncoder;

const int32_t cSide = 2048;
const int32_t cCell = 8;
const int cLevels = 16;

const JBIG2BenchStream& Stream()
{
    static JBIG2BenchStream s;
    if (!s.data.empty())
        return s;
    // Bayer's 8 x 8 threshold matrix: pattern g blackens the cells below
    // g * 64 / 15.
    std::vector<Picture> patterns;
    for (int g = 0; g < cLevels; ++g) {
        Picture p(cCell, cCell);
        for (int y = 0; y < cCell; ++y)
            for (int x = 0; x < cCell; ++x) {
                int t = 0;
                for (int bit = 0; bit < 3; ++bit) {
                    const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                    t |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
                }
                p.Set(x, y, t < g * 64 / (cLevels - 1));
            }
        patterns.push_back(p);
    }
    Halftone h;
    h.width = h.height = uint32_t(cSide);
    h.gridWidth = h.gridHeight = uint32_t(cSide / cCell);
    h.stepX = uint32_t(cCell * 256);
    std::mt19937 gen(1);
    for (uint32_t m = 0; m < h.gridHeight; ++m)
        for (uint32_t n = 0; n < h.gridWidth; ++n) {
            const double v = 0.5 + 0.25 * std::sin(n / 23.0) + 0.2 * std::cos(m / 31.0 + n / 57.0);
            const int g = int(v * (cLevels - 1) + 0.5) + int(gen() % 3) - 1;
            h.gray.push_back(uint32_t(std::min(cLevels - 1, std::max(0, g))));
        }
    s.data = Segment(0, 48, {}, PageInformation(uint32_t(cSide), uint32_t(cSide), 0)) +
             Segment(1, 16, {}, PatternDictData(patterns, 0, false)) +
             Segment(2, 22, {1}, HalftoneData(h, cLevels, cCell, cCell));
    s.pageBytes = size_t(cSide) * size_t(cSide / 8);
    return s;
}

void BM_JBIG2Halftone_Ours(benchmark::State& state)
{
    DecodeWithFilter(state, Stream());
}

void BM_JBIG2Halftone_Jbig2dec(benchmark::State& state)
{
    DecodeWithJbig2dec(state, Stream());
}

BENCHMARK(BM_JBIG2Halftone_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JBIG2Halftone_Jbig2dec)->Unit(benchmark::kMillisecond);

}  // namespace
