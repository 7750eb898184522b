// A cold start and stop of the framework core (goal: under 10 ms), against
// the same steps and the release of the allocator's cache called directly,
// without the lock, the count and the roll-back table.
#include <benchmark/benchmark.h>

#include "GAllocator.h"
#include "GBasicFrameworkCoreLayer.h"
#include "PSystem.h"
#include "PWin32PlatformLayer.h"

class GBasicFrameworkCoreLayerTestAccess {
public:
    static void StartAndStopByHand()
    {
        PSystem::Initialize();
        PWin32PlatformLayer::Initialize();
        GBasicFrameworkCoreLayer::StartCore();
        GBasicFrameworkCoreLayer::StopCore();
        GAllocator::GetInstance().ReleaseFreeLists(-1);
    }
};

namespace {

void BM_CoreLayerStartAndStop(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(GBasicFrameworkCoreLayer::Initialize());
        GBasicFrameworkCoreLayer::Finalize();
    }
}
BENCHMARK(BM_CoreLayerStartAndStop)->Unit(benchmark::kMillisecond);

void BM_CoreLayerStepsByHand(benchmark::State& state)
{
    for (auto _ : state)
        GBasicFrameworkCoreLayerTestAccess::StartAndStopByHand();
}
BENCHMARK(BM_CoreLayerStepsByHand)->Unit(benchmark::kMillisecond);

}  // namespace
