// The kit's progress window against a plain QProgressBar: 10,000,000 values
// given to a determined GQUIProgressor (which sets its bar once per
// thousandth of the maximum) against setting a shown QProgressBar of the same
// size at every value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "GQUIProgressor.h"
#include "GString.h"
#include "QtBenchStart.h"

namespace {

constexpr int32_t cValues = 10000000;

void BM_Progressor_SetValue(benchmark::State& state)
{
    StartQtBenchOnce();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<GQUIProgressor>(false, GString("Counting"));
        window->SetMaximum(cValues);
        state.ResumeTiming();
        for (int32_t value = 1; value <= cValues; ++value)
            window->SetValue(value);
        benchmark::DoNotOptimize(window->GetValue());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * cValues);
}
BENCHMARK(BM_Progressor_SetValue)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QProgressBar_SetValue(benchmark::State& state)
{
    StartQtBenchOnce();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* bar = new QProgressBar(window.get());
        layout->addWidget(bar);
        window->setFixedSize(250, 70);
        window->show();
        bar->setRange(0, cValues);
        state.ResumeTiming();
        for (int32_t value = 1; value <= cValues; ++value)
            bar->setValue(value);
        benchmark::DoNotOptimize(bar->value());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * cValues);
}
BENCHMARK(BM_QProgressBar_SetValue)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
