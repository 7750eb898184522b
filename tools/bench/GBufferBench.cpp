// GBuffer::FindSubBuffer against memmem: a word that occurs only at the
// end of 64 MiB of text made of near misses.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "GBuffer.h"

namespace {

const int cSize = 64 << 20;

const std::string& Haystack()
{
    static std::string text;
    if (text.empty()) {
        const std::string filler = "the quick brown fox jumps over the lazy dog; needles and pins, ";
        while (text.size() + filler.size() < size_t(cSize) - 16)
            text += filler;
        text.resize(size_t(cSize) - 16, ' ');
        text += "needle-in-stack!";
    }
    return text;
}

const char cNeedle[] = "needle-in-stack!";

void GBufferFind(benchmark::State& state)
{
    const std::string& text = Haystack();
    GBuffer haystack;
    haystack.SetFromStatic(text.data(), int32_t(text.size()), int32_t(text.size()));
    GBuffer needle;
    needle.SetFromStatic(cNeedle);
    for (auto _ : state)
        benchmark::DoNotOptimize(haystack.FindSubBuffer(needle, 0, false));
    if (haystack.FindSubBuffer(needle, 0, false) != cSize - 16)
        state.SkipWithError("the needle was not found");
    state.SetBytesProcessed(state.iterations() * int64_t(cSize));
}

void Memmem(benchmark::State& state)
{
    const std::string& text = Haystack();
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(text.data(), text.size(), cNeedle, std::strlen(cNeedle)));
    state.SetBytesProcessed(state.iterations() * int64_t(cSize));
}

}  // namespace

BENCHMARK(GBufferFind)->Unit(benchmark::kMillisecond);
BENCHMARK(Memmem)->Unit(benchmark::kMillisecond);
