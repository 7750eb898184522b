// GDict against std::unordered_map: inserting n keys into an empty table, and
// looking up n present keys.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "GBuffer.h"
#include "GDict.h"

namespace {

std::vector<int32_t> Keys(int64_t n)
{
    std::vector<int32_t> keys;
    uint32_t x = 2463534242u;
    for (int64_t i = 0; i < n; ++i) {
        x ^= x << 13;  // xorshift: spread, repeatable keys
        x ^= x >> 17;
        x ^= x << 5;
        keys.push_back(int32_t(x));
    }
    return keys;
}

std::vector<std::string> TextKeys(int64_t n)
{
    std::vector<std::string> keys;
    for (int32_t k : Keys(n))
        keys.push_back("key-" + std::to_string(k));
    return keys;
}

void GDictInsertInt(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    for (auto _ : state) {
        GDict<int32_t, int32_t> d;
        for (int32_t k : keys)
            d.Set(k, k);
        benchmark::DoNotOptimize(d.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapInsertInt(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    for (auto _ : state) {
        std::unordered_map<int32_t, int32_t> m;
        for (int32_t k : keys)
            m[k] = k;
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GDictLookupInt(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    GDict<int32_t, int32_t> d;
    for (int32_t k : keys)
        d.Set(k, k);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t k : keys)
            sum += *d.Lookup(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapLookupInt(benchmark::State& state)
{
    const auto keys = Keys(state.range(0));
    std::unordered_map<int32_t, int32_t> m;
    for (int32_t k : keys)
        m[k] = k;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t k : keys)
            sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GDictInsertText(benchmark::State& state)
{
    const auto texts = TextKeys(state.range(0));
    std::vector<GBuffer> keys;
    for (const auto& t : texts)
        keys.emplace_back(t.c_str());
    for (auto _ : state) {
        GDict<GBuffer, int32_t> d;
        for (const GBuffer& k : keys)
            d.Set(k, 1);
        benchmark::DoNotOptimize(d.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapInsertText(benchmark::State& state)
{
    const auto keys = TextKeys(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string, int32_t> m;
        for (const auto& k : keys)
            m[k] = 1;
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GDictLookupText(benchmark::State& state)
{
    const auto texts = TextKeys(state.range(0));
    std::vector<GBuffer> keys;
    GDict<GBuffer, int32_t> d;
    for (const auto& t : texts) {
        keys.emplace_back(t.c_str());
        d.Set(keys.back(), 1);
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const GBuffer& k : keys)
            sum += *d.Lookup(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapLookupText(benchmark::State& state)
{
    const auto keys = TextKeys(state.range(0));
    std::unordered_map<std::string, int32_t> m;
    for (const auto& k : keys)
        m[k] = 1;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& k : keys)
            sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Keys "key0", "key1", ...: similar texts whose hashes lie close together.
void GDictLookupSimilarKeys(benchmark::State& state)
{
    std::vector<GBuffer> keys;
    GDict<GBuffer, int32_t> d;
    for (int64_t i = 0; i < state.range(0); ++i) {
        keys.emplace_back(("key" + std::to_string(i)).c_str());
        d.Set(keys.back(), 1);
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const GBuffer& k : keys)
            sum += *d.Lookup(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapLookupSimilarKeys(benchmark::State& state)
{
    std::vector<std::string> keys;
    std::unordered_map<std::string, int32_t> m;
    for (int64_t i = 0; i < state.range(0); ++i) {
        keys.push_back("key" + std::to_string(i));
        m[keys.back()] = 1;
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& k : keys)
            sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GDictInsertSimilarKeys(benchmark::State& state)
{
    std::vector<GBuffer> keys;
    for (int64_t i = 0; i < state.range(0); ++i)
        keys.emplace_back(("key" + std::to_string(i)).c_str());
    for (auto _ : state) {
        GDict<GBuffer, int32_t> d;
        for (const GBuffer& k : keys)
            d.Set(k, 1);
        benchmark::DoNotOptimize(d.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapInsertSimilarKeys(benchmark::State& state)
{
    std::vector<std::string> keys;
    for (int64_t i = 0; i < state.range(0); ++i)
        keys.push_back("key" + std::to_string(i));
    for (auto _ : state) {
        std::unordered_map<std::string, int32_t> m;
        for (const auto& k : keys)
            m[k] = 1;
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(GDictLookupSimilarKeys)->Arg(100000)->Arg(1000000);
BENCHMARK(UnorderedMapLookupSimilarKeys)->Arg(100000)->Arg(1000000);
BENCHMARK(GDictInsertSimilarKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapInsertSimilarKeys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(GDictInsertInt)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapInsertInt)->Arg(1000)->Arg(100000);
BENCHMARK(GDictLookupInt)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapLookupInt)->Arg(1000)->Arg(100000);
BENCHMARK(GDictInsertText)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapInsertText)->Arg(1000)->Arg(100000);
BENCHMARK(GDictLookupText)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapLookupText)->Arg(1000)->Arg(100000);
