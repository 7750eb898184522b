// The stream filters against what a user would take instead, on the same
// 64 MiB of document-like data: the Flate filters over a memory stream against
// zlib's inflate and deflate called directly, and the ASCII85, run-length and
// LZW decoders as a program (StreamFilterDecode) against qpdf decoding the same
// stream in a PDF. Run with --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FilterBenchFiles.h"
#include "GASCII85Encode.h"
#include "GBuffer.h"
#include "GFlateDecode.h"
#include "GFlateEncode.h"
#include "GMemoryInStream.h"
#include "GRunLengthEncode.h"

namespace {

const size_t cDataSize = size_t(64) << 20;
const int32_t cRequest = 1 << 20;

std::string Mixed(uint32_t seed, size_t n)
{
    static const char* const cWords[] = {"stream ", "endobj\n", "0 0 612 792 re f\n", "/Filter ", "BT /F1 12 Tf ",
                                         "q 1 0 0 1 72 720 cm ", "ET\n", "Quorvel "};
    std::mt19937 gen(seed);
    std::string s;
    s.reserve(n + 600);
    while (s.size() < n) {
        switch (gen() % 4) {
        case 0:
            s += cWords[gen() % 8];
            break;
        case 1:
            s.append(1 + gen() % 300, char(gen() & 0xFF));
            break;
        case 2:
            for (uint32_t i = 1 + gen() % 64; i > 0; --i)
                s += char(gen() & 0xFF);
            break;
        default:
            s += s.substr(s.size() / 2, std::min<size_t>(s.size() / 2, 1 + gen() % 500));
            break;
        }
    }
    s.resize(n);
    return s;
}

const std::string& Data()
{
    static const std::string d = Mixed(64, cDataSize);
    return d;
}

GBuffer Buffer(const std::string& s)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

std::string Through(GInStream& filter)
{
    std::string all;
    GBuffer piece;
    while (filter.Read(piece, cRequest) > 0)
        all.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
    return all;
}

const std::string& Compressed()
{
    static const std::string c = [] {
        const GBuffer in = Buffer(Data());
        GFlateEncode encoder(new GMemoryInStream(in), 6);
        return Through(encoder);
    }();
    return c;
}

// zlib's inflate or deflate over a whole buffer, 1 MiB of output at a time.
size_t RawZlib(const std::string& input, bool compress)
{
    z_stream z{};
    if ((compress ? deflateInit(&z, 6) : inflateInit(&z)) != Z_OK)
        std::abort();
    std::vector<unsigned char> out(cRequest);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = uInt(input.size());
    size_t total = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        result = compress ? deflate(&z, Z_FINISH) : inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            std::abort();
        total += out.size() - z.avail_out;
    }
    compress ? deflateEnd(&z) : inflateEnd(&z);
    return total;
}

void FlateDecodeOurs(benchmark::State& state)
{
    const GBuffer in = Buffer(Compressed());
    for (auto _ : state) {
        GFlateDecode decoder(new GMemoryInStream(in));
        GBuffer piece;
        int64_t total = 0;
        for (int32_t got; (got = decoder.Read(piece, cRequest)) > 0;)
            total += got;
        if (total != int64_t(cDataSize))
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void FlateDecodeZlib(benchmark::State& state)
{
    const std::string& in = Compressed();
    for (auto _ : state) {
        if (RawZlib(in, false) != cDataSize)
            state.SkipWithError("wrong length");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void FlateEncodeOurs(benchmark::State& state)
{
    const GBuffer in = Buffer(Data());
    for (auto _ : state) {
        GFlateEncode encoder(new GMemoryInStream(in), 6);
        GBuffer piece;
        int64_t total = 0;
        for (int32_t got; (got = encoder.Read(piece, cRequest)) > 0;)
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void FlateEncodeZlib(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RawZlib(Data(), true));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

BENCHMARK(FlateDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(FlateDecodeZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(FlateEncodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(FlateEncodeZlib)->Unit(benchmark::kMillisecond);

using FilterBench::Folder;
using FilterBench::Pdf;
using FilterBench::Run;
using FilterBench::Write;

std::string Encoded(GInStream* encoder)
{
    std::unique_ptr<GInStream> e(encoder);
    return Through(*e);
}

// A gray TIFF of the data in one strip, compressed by tiffcp; its LZW strip.
std::string LZWStrip()
{
    const uint32_t width = 8192, height = uint32_t(cDataSize / width);
    std::string t("II*\0\x08\0\0\0", 8);
    auto put16 = [&](uint32_t v) { t += char(v & 0xFF), t += char(v >> 8 & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    put16(9);
    const uint32_t tags[9][3] = {{256, 4, width},     {257, 4, height}, {258, 3, 8},
                                 {259, 3, 1},         {262, 3, 1},      {273, 4, 8 + 2 + 9 * 12 + 4},
                                 {277, 3, 1},         {278, 4, height}, {279, 4, uint32_t(cDataSize)}};
    for (const auto& tag : tags) {
        put16(tag[0]), put16(tag[1]), put32(1);
        tag[1] == 3 ? (put16(tag[2]), put16(0)) : put32(tag[2]);
    }
    put32(0);
    const std::string in = Write("data.tif", t + Data());
    const std::string out = Folder() + "/data-lzw.tif";
    if (Run({"tiffcp", "-c", "lzw", "-r", std::to_string(height), in, out}) != 0)
        return std::string();
    std::ifstream f(out, std::ios::binary);
    const std::string tiff{std::istreambuf_iterator<char>(f), {}};
    auto at = [&](size_t i, int n) {
        uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = v << 8 | uint8_t(tiff[i + size_t(k)]);
        return v;
    };
    const size_t ifd = at(4, 4);
    uint32_t offset = 0, count = 0;
    for (uint32_t i = 0; i < at(ifd, 2); ++i) {
        const size_t e = ifd + 2 + 12 * i;
        const uint32_t value = at(e + 8, at(e + 2, 2) == 3 ? 2 : 4);
        if (at(e, 2) == 273)
            offset = value;
        if (at(e, 2) == 279)
            count = value;
    }
    return tiff.substr(offset, count);
}

struct ProgramCase {
    std::string filter;
    std::string encodedFile;
    std::string pdfFile;
};

const ProgramCase& Case(const std::string& filter)
{
    static std::vector<ProgramCase> cases;
    for (const ProgramCase& c : cases)
        if (c.filter == filter)
            return c;
    const GBuffer in = Buffer(Data());
    std::string encoded;
    if (filter == "ASCII85Decode")
        encoded = Encoded(new GASCII85Encode(new GMemoryInStream(in)));
    else if (filter == "RunLengthDecode")
        encoded = Encoded(new GRunLengthEncode(new GMemoryInStream(in)));
    else
        encoded = LZWStrip();
    cases.push_back({filter, Write(filter + ".bin", encoded), Write(filter + ".pdf", Pdf(encoded, "/Filter /" + filter))});
    return cases.back();
}

void DecodeProgramOurs(benchmark::State& state, const std::string& filter)
{
    const ProgramCase& c = Case(filter);
    for (auto _ : state) {
        if (Run({STREAM_FILTER_DECODE, filter, c.encodedFile, "/dev/null"}) != 0)
            state.SkipWithError("StreamFilterDecode failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

void DecodeProgramQpdf(benchmark::State& state, const std::string& filter)
{
    const ProgramCase& c = Case(filter);
    for (auto _ : state) {
        if (Run({"qpdf", "--show-object=4", "--filtered-stream-data", c.pdfFile}) != 0)
            state.SkipWithError("qpdf failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cDataSize));
}

BENCHMARK_CAPTURE(DecodeProgramOurs, ASCII85, std::string("ASCII85Decode"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeProgramQpdf, ASCII85, std::string("ASCII85Decode"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeProgramOurs, RunLength, std::string("RunLengthDecode"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeProgramQpdf, RunLength, std::string("RunLengthDecode"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeProgramOurs, LZW, std::string("LZWDecode"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeProgramQpdf, LZW, std::string("LZWDecode"))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
