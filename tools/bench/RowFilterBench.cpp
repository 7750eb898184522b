// The row filters on 64 MiB of image rows: Flate then the PNG predictors of
// any tag, and Flate then TIFF predictor 2, as a program of ours
// (StreamFilterDecode) against qpdf decoding the same stream in a PDF; and,
// for the record, the bit-depth converters against a plain copy of the same
// bytes through a memory stream. Run with --benchmark_repetitions to get
// medians.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FilterBenchFiles.h"
#include "GBitCompressor.h"
#include "GBitExpander.h"
#include "GBuffer.h"
#include "GMemoryInStream.h"

namespace {

const size_t cDataSize = size_t(64) << 20;
const int32_t cRequest = 1 << 20;
// RGB rows of 2,048 pixels.
const int32_t cColumns = 2048, cColors = 3, cRowLength = cColumns * cColors;

// Image-like bytes: smooth ramps with a little noise, the same for a seed.
std::string Image(uint32_t seed, size_t n)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i / 3 % 2048) / 8 + (i / size_t(cRowLength)) / 4 + (gen() % 7));
    return s;
}

std::string Zlib(const std::string& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                  uLong(data.size()), 6) != Z_OK)
        std::abort();
    out.resize(size);
    return out;
}

// PNG rows: each row's tag in turn 0 to 4 before its bytes.
std::string Tagged(const std::string& rows)
{
    std::string s;
    s.reserve(rows.size() + rows.size() / size_t(cRowLength) + 1);
    for (size_t at = 0, r = 0; at < rows.size(); at += size_t(cRowLength), ++r) {
        s += char(r % 5);
        s.append(rows, at, size_t(cRowLength));
    }
    return s;
}

using FilterBench::Pdf;
using FilterBench::Run;
using FilterBench::Write;

struct PredictorCase {
    int predictor;
    std::string encodedFile;
    std::string pdfFile;
};

const PredictorCase& Case(int predictor)
{
    static std::vector<PredictorCase> cases;
    for (const PredictorCase& c : cases)
        if (c.predictor == predictor)
            return c;
    const std::string rows = Image(uint32_t(predictor), cDataSize);
    const std::string flated = Zlib(predictor == 2 ? rows : Tagged(rows));
    const std::string parms = "/Filter /FlateDecode /DecodeParms << /Predictor " + std::to_string(predictor) +
        " /Colors 3 /BitsPerComponent 8 /Columns " + std::to_string(cColumns) + " >>";
    const std::string name = "predictor-" + std::to_string(predictor);
    cases.push_back({predictor, Write(name + ".bin", flated), Write(name + ".pdf", Pdf(flated, parms))});
    return cases.back();
}

void PredictorOurs(benchmark::State& state, int predictor)
{
    const PredictorCase& c = Case(predictor);
    for (auto _ : state) {
        if (Run({STREAM_FILTER_DECODE, "FlateDecode", c.encodedFile, "/dev/null", std::to_string(predictor), "3", "8",
                 std::to_string(cColumns)}) != 0)
            state.SkipWithError("StreamFilterDecode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void PredictorQpdf(benchmark::State& state, int predictor)
{
    const PredictorCase& c = Case(predictor);
    for (auto _ : state) {
        if (Run({"qpdf", "--show-object=4", "--filtered-stream-data", c.pdfFile}) != 0)
            state.SkipWithError("qpdf failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

BENCHMARK_CAPTURE(PredictorOurs, PNG, 15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PredictorQpdf, PNG, 15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PredictorOurs, TIFF, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PredictorQpdf, TIFF, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

int64_t Drain(GInStream& s)
{
    GBuffer piece;
    int64_t total = 0;
    for (int32_t got; (got = s.Read(piece, cRequest)) > 0;)
        total += got;
    return total;
}

// 1-bit samples unpacked to 64 MiB, and 64 MiB of samples packed to 1 bit.
void BitExpanderOurs(benchmark::State& state)
{
    const std::string bytes = Image(1, cDataSize / 8);
    const GBuffer in(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()));
    for (auto _ : state) {
        GBitExpander expander(new GMemoryInStream(in), 1);
        if (Drain(expander) != int64_t(cDataSize))
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void BitCompressorOurs(benchmark::State& state)
{
    const std::string bytes = Image(2, cDataSize);
    const GBuffer in(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()));
    for (auto _ : state) {
        GBitCompressor compressor(new GMemoryInStream(in), 1, cRowLength);
        if (Drain(compressor) != int64_t(cDataSize / 8))
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void PlainMemoryCopy(benchmark::State& state)
{
    const std::string bytes = Image(3, cDataSize);
    const GBuffer in(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()));
    for (auto _ : state) {
        GMemoryInStream source(in);
        if (Drain(source) != int64_t(cDataSize))
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

BENCHMARK(BitExpanderOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BitCompressorOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMemoryCopy)->Unit(benchmark::kMillisecond);

}  // namespace
