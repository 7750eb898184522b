#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

// A JBIG2 stream for the benchmarks and the size of the page it decodes to.
struct JBIG2BenchStream {
    std::string data;
    size_t pageBytes = 0;
};

// The two sides of every JBIG2 comparison, each decoding the whole page from
// memory per iteration: the filter, and the jbig2dec library in embedded mode.
void DecodeWithFilter(benchmark::State& state, const JBIG2BenchStream& s);
void DecodeWithJbig2dec(benchmark::State& state, const JBIG2BenchStream& s);
