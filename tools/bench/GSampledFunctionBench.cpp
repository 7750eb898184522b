// A sampled function of 2 inputs and 3 outputs on a 64 x 64 grid, evaluated
// at 4096 points per iteration with orders 1 and 3, against a direct
// bilinear loop over the same samples (what a caller would write by hand).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "GSampledFunction.h"

namespace {

const int32_t cGrid = 64;
const int32_t cOutputs = 3;
const int32_t cPoints = 4096;

GTable<double> Table(const std::vector<double>& values)
{
    GTable<double> table;
    for (double v : values)
        table.Append(v);
    return table;
}

std::vector<double> Samples()
{
    std::vector<double> samples;
    for (int32_t j = 0; j < cGrid; ++j)
        for (int32_t i = 0; i < cGrid; ++i)
            for (int32_t k = 0; k < cOutputs; ++k)
                samples.push_back(0.5 + 0.5 * std::sin(0.1 * i + 0.17 * j + k));
    return samples;
}

std::vector<double> Points()
{
    std::vector<double> points;
    for (int32_t p = 0; p < cPoints; ++p) {
        points.push_back(std::fmod(p * 0.618033988749895, 1.0));
        points.push_back(std::fmod(p * 0.414213562373095, 1.0));
    }
    return points;
}

GSampledFunction Function(int32_t order)
{
    GSampledFunction f;
    f.SetDomain(Table({0, 1, 0, 1}));
    f.SetRange(Table({0, 1, 0, 1, 0, 1}));
    GTable<int32_t> grid;
    grid.Append(cGrid);
    grid.Append(cGrid);
    f.SetSamples(Table(Samples()), grid, Table({0, 1, 0, 1, 0, 1}));
    f.SetOrder(order);
    return f;
}

void SampledFunction(benchmark::State& state)
{
    const GSampledFunction f = Function(int32_t(state.range(0)));
    const std::vector<double> points = Points();
    GTable<double> in;
    in.Append(0);
    in.Append(0);
    GTable<double> out;
    for (auto _ : state) {
        double sum = 0;
        for (int32_t p = 0; p < cPoints; ++p) {
            in[0] = points[2 * p];
            in[1] = points[2 * p + 1];
            f.GetOutputValues(in, out);
            sum += out[0] + out[1] + out[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * cPoints);
}
BENCHMARK(SampledFunction)->Arg(1)->Arg(3);

void DirectBilinear(benchmark::State& state)
{
    const std::vector<double> samples = Samples();
    const std::vector<double> points = Points();
    double out[cOutputs];
    for (auto _ : state) {
        double sum = 0;
        for (int32_t p = 0; p < cPoints; ++p) {
            const double x = points[2 * p] * (cGrid - 1);
            const double y = points[2 * p + 1] * (cGrid - 1);
            int32_t i = int32_t(x);
            int32_t j = int32_t(y);
            if (i > cGrid - 2)
                i = cGrid - 2;
            if (j > cGrid - 2)
                j = cGrid - 2;
            const double fx = x - i;
            const double fy = y - j;
            const double* s00 = &samples[size_t(cOutputs) * (i + cGrid * j)];
            const double* s10 = s00 + cOutputs;
            const double* s01 = s00 + cOutputs * cGrid;
            const double* s11 = s01 + cOutputs;
            for (int32_t k = 0; k < cOutputs; ++k) {
                const double low = s00[k] + (s10[k] - s00[k]) * fx;
                const double high = s01[k] + (s11[k] - s01[k]) * fx;
                out[k] = low + (high - low) * fy;
            }
            sum += out[0] + out[1] + out[2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * cPoints);
}
BENCHMARK(DirectBilinear);

}  // namespace
