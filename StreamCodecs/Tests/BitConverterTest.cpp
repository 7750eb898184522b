#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GBitCompressor.h"
#include "GBitExpander.h"
#include "GImageBitExpander.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using FilterTest::CloneRule;
using FilterTest::FilterCase;
using FilterTest::FilterData;

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

template <class Make>
std::string Through(const std::string& input, Make make, int32_t request = 4096)
{
    const GBuffer in = Buf(input);
    std::unique_ptr<GInStream> filter(make(new GMemoryInStream(in)));
    return ReadAll(*filter, request);
}

// Python's own bit arithmetic, as the oracle of packing and unpacking:
// pack(samples, bits, row) packs rows of `row` samples (0: no rows), each
// padded to a byte; unpack(data, bits, row) unpacks rows of `row` samples
// from rows padded to a byte (0: every sample).
const char* const cOracle = R"(
def pack(samples, bits, row):
    rows = [samples[i:i + row] for i in range(0, len(samples), row)] if row else [samples]
    out = bytearray()
    per = 8 // bits
    for r in rows:
        for g in range(0, len(r), per):
            v = 0
            for k, s in enumerate(r[g:g + per]):
                v |= (s & ((1 << bits) - 1)) << (8 - bits * (k + 1))
            out.append(v)
    return bytes(out)

def unpack(data, bits, row):
    per = 8 // bits
    every = [(b >> (8 - bits * (k + 1))) & ((1 << bits) - 1) for b in data for k in range(per)]
    if not row:
        return bytes(every)
    stride = (row * bits + 7) // 8 * per
    out = bytearray()
    for i in range(0, len(every), stride):
        out += bytes(every[i:i + row])
    return bytes(out)
)";

std::string Oracle(const std::string& call, const std::string& data)
{
    const std::vector<std::string> r = OracleTools::Python(std::string(cOracle) + "out(" + call + ")\n", data);
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? std::string() : r[0];
}

std::string Samples(uint32_t seed, size_t n, int bits)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen() & ((1u << bits) - 1));
    return s;
}

std::vector<FilterCase> ConverterCases()
{
    std::vector<FilterCase> c;
    for (int bits : {1, 2, 4, 8}) {
        const std::string b = std::to_string(bits);
        c.push_back({"Compressor" + b,
                     [bits, b] {
                         const std::string samples = RandomBytes(141 + uint32_t(bits), 20001);
                         return FilterData{samples, Oracle("pack(data, " + b + ", 0)", samples)};
                     },
                     FilterTest::Factory<GBitCompressor>(int32_t(bits))});
        c.push_back({"CompressorRows" + b,
                     [bits, b] {
                         const std::string samples = Samples(142 + uint32_t(bits), 37 * 400, bits);
                         return FilterData{samples, Oracle("pack(data, " + b + ", 37)", samples)};
                     },
                     FilterTest::Factory<GBitCompressor>(int32_t(bits), int32_t(37))});
    }
    for (int bits : {1, 2, 4, 8, 16}) {
        const std::string b = std::to_string(bits);
        c.push_back({"Expander" + b,
                     [bits, b] {
                         const std::string packed = RandomBytes(143 + uint32_t(bits), 5001);
                         return FilterData{packed, bits >= 8 ? packed : Oracle("unpack(data, " + b + ", 0)", packed)};
                     },
                     FilterTest::Factory<GBitExpander>(int32_t(bits))});
        // 13 pixels of 3 components: rows end inside a byte below 8 bits.
        c.push_back({"ImageExpander" + b,
                     [bits, b] {
                         const int32_t rowBytes = (13 * 3 * bits + 7) / 8;
                         const std::string packed = RandomBytes(144 + uint32_t(bits), size_t(rowBytes) * 300);
                         return FilterData{packed, bits >= 8 ? packed : Oracle("unpack(data, " + b + ", 39)", packed)};
                     },
                     FilterTest::Factory<GImageBitExpander>(GSizeBase<int32_t>(13, 300), int32_t(3), int32_t(bits))});
    }
    c.push_back({"CompressorEmptySource", [] { return FilterData{}; },
                 FilterTest::Factory<GBitCompressor>(int32_t(2), int32_t(5))});
    c.push_back({"ExpanderEmptySource", [] { return FilterData{}; }, FilterTest::Factory<GBitExpander>(int32_t(4))});
    c.push_back({"ImageExpanderEmptySource", [] { return FilterData{}; },
                 FilterTest::Factory<GImageBitExpander>(GSizeBase<int32_t>(3, 3), int32_t(1), int32_t(1))});
    return c;
}

FILTER_CONTRACT(BitConverter, ConverterCases());

TEST(GBitCompressor, Examples)
{
    const std::string bits = Bytes({1, 0, 1, 1, 0, 0, 1, 0, 1, 1});
    EXPECT_EQ(Through(bits, [](GInStream* s) { return new GBitCompressor(s, 1); }), Bytes({0xB2, 0xC0}));
    // 4 bits, rows of 3: a b c | d e f; 0x1F keeps its low bits, 15.
    const std::string rows = Bytes({1, 2, 3, 4, 5, 0x1F});
    for (int32_t request : {1, 2, 3, 100})
        EXPECT_EQ(Through(rows, [](GInStream* s) { return new GBitCompressor(s, 4, 3); }, request),
                  Bytes({0x12, 0x30, 0x45, 0xF0}))
            << "requests of " << request;
    const std::string any = RandomBytes(8, 999);
    EXPECT_EQ(Through(any, [](GInStream* s) { return new GBitCompressor(s, 8); }), any);
    EXPECT_EQ(Through(any, [](GInStream* s) { return new GBitCompressor(s, 8, 7); }), any);
}

TEST(GBitExpander, Examples)
{
    EXPECT_EQ(Through(Bytes({0xE4}), [](GInStream* s) { return new GBitExpander(s, 2); }), Bytes({3, 2, 1, 0}));
    EXPECT_EQ(Through(Bytes({0xA5}), [](GInStream* s) { return new GBitExpander(s, 4); }), Bytes({10, 5}));
    // 1 bit: a request of 3 takes one source byte and keeps 5 samples.
    int deletions = 0;
    TrackedStream* source = new TrackedStream(Bytes({0xB2, 0x40}), &deletions);
    GBitExpander expander(source, 1);
    GBuffer out;
    ASSERT_EQ(expander.Read(out, 3), 3);
    EXPECT_EQ(Str(out), Bytes({1, 0, 1}));
    EXPECT_EQ(source->requests, std::vector<int32_t>({1}));
    ASSERT_EQ(expander.Read(out, 5), 5);
    EXPECT_EQ(Str(out), Bytes({1, 0, 0, 1, 0}));
    EXPECT_EQ(source->requests.size(), 1u) << "the kept samples served it";
    ASSERT_EQ(expander.Read(out, 2), 2);
    EXPECT_EQ(Str(out), Bytes({0, 1}));
    EXPECT_EQ(expander.Read(out, 0), -1);
}

TEST(GImageBitExpander, Examples)
{
    const auto image = [](int32_t width, int32_t components, int32_t bits) {
        return [=](GInStream* s) { return new GImageBitExpander(s, GSizeBase<int32_t>(width, 2), components, bits); };
    };
    EXPECT_EQ(Through(Bytes({0xA0, 0x60}), image(3, 1, 1)), Bytes({1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(Through(Bytes({0xA0, 0x60}), image(3, 1, 1), 1), Bytes({1, 0, 1, 0, 1, 1}));
    // 8 bits of 1-bit samples a row: nothing dropped.
    EXPECT_EQ(Through(Bytes({0xA5}), image(4, 2, 1)), Bytes({1, 0, 1, 0, 0, 1, 0, 1}));
    const std::string any = RandomBytes(7, 333);
    EXPECT_EQ(Through(any, image(5, 3, 8)), any);
    EXPECT_EQ(Through(any, image(5, 3, 16)), any);
    EXPECT_EQ(Through(any + any + any, image(1, 1, 8)), any + any + any) << "the height is not used";
}

TEST(GBitConverters, RandomImagesUnpackAndPackBackToTheSourceBytes)
{
    for (int32_t bits : {1, 2, 4}) {
        for (int32_t width : {1, 3, 7, 13, 16, 33}) {
            for (int32_t components : {1, 3}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width) + ", " +
                             std::to_string(components) + " components");
                const int32_t samples = width * components;
                const int32_t rowBytes = (samples * bits + 7) / 8;
                // Random rows with their padding bits cleared: those are not
                // samples and come back as zeros.
                std::string packed = RandomBytes(uint32_t(bits * 100 + width), size_t(rowBytes) * 57);
                const int spare = rowBytes * 8 - samples * bits;
                for (size_t end = size_t(rowBytes); end <= packed.size(); end += size_t(rowBytes))
                    packed[end - 1] = char(uint8_t(packed[end - 1]) & uint8_t(0xFF << spare));
                for (int32_t request : {1, 3, 4096}) {
                    const std::string back = Through(packed, [&](GInStream* s) {
                        return new GBitCompressor(
                            new GImageBitExpander(s, GSizeBase<int32_t>(width, 57), components, bits), bits, samples);
                    }, request);
                    EXPECT_TRUE(SameBytes(back, packed)) << "requests of " << request;
                }
                const std::string unpacked = Through(packed, [&](GInStream* s) {
                    return new GImageBitExpander(s, GSizeBase<int32_t>(width, 57), components, bits);
                }, 5);
                EXPECT_EQ(int64_t(unpacked.size()), int64_t(samples) * 57);
            }
        }
    }
}

TEST(GBitConverters, RequestsOfNothingReadNothing)
{
    for (int kind = 0; kind < 3; ++kind) {
        int deletions = 0;
        TrackedStream* source = new TrackedStream("\x12\x34", &deletions);
        std::unique_ptr<GInStream> f(kind == 0   ? static_cast<GInStream*>(new GBitCompressor(source, 4, 3))
                                     : kind == 1 ? static_cast<GInStream*>(new GBitExpander(source, 4))
                                                 : new GImageBitExpander(source, GSizeBase<int32_t>(3, 1), 1, 4));
        GBuffer out("x");
        EXPECT_EQ(f->Read(out, 0), -1);
        EXPECT_EQ(f->Read(out, -7), -1);
        EXPECT_EQ(out.GetLength(), 0);
        EXPECT_TRUE(source->requests.empty());
    }
}

TEST(GBitConverters, WidthsOutsideTheContractThrow40017AndFreeAnOwnedSource)
{
    struct Case {
        int kind;
        int32_t bits;
        int32_t width;
    };
    const std::vector<Case> cases = {{0, 0, 1},  {0, 3, 1},  {0, 16, 1}, {0, -1, 1}, {1, 0, 1},  {1, 3, 1},
                                     {1, 5, 1},  {1, 7, 1},  {1, -4, 1}, {2, 0, 1},  {2, 6, 1},  {2, 1, -1},
                                     {2, 1, (1 << 28) + 1},  {2, 8, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        int deletions = 0;
        EXPECT_EQ(CodecTest::ThrownId([&] {
                      TrackedStream* s = new TrackedStream("abc", &deletions);
                      if (c.kind == 0)
                          delete new GBitCompressor(s, c.bits, 3);
                      else if (c.kind == 1)
                          delete new GBitExpander(s, c.bits);
                      else
                          delete new GImageBitExpander(s, GSizeBase<int32_t>(c.width, 1), 1, c.bits);
                  }),
                  40017)
            << c.kind << ": " << c.bits << " bits, width " << c.width;
        EXPECT_EQ(deletions, 1);
    }
    // Eight bits and more pass through, whatever the width.
    GBuffer none;
    GMemoryInStream source(none);
    GBitExpander wide(source, 12);
    GBuffer out;
    EXPECT_EQ(wide.Read(out, 5), -1);
}

TEST(GImageBitExpander, BorrowedSourceStaysWithTheCallerAndOwnedGoesWithTheFilter)
{
    int deletions = 0;
    {
        TrackedStream source("\xFF", &deletions);
        GImageBitExpander image(source, GSizeBase<int32_t>(8, 1), 1, 1);
        EXPECT_EQ(CodecTest::Drain(image), std::string(8, '\x01'));
    }
    EXPECT_EQ(deletions, 1) << "only the caller's own destruction";
    deletions = 0;
    delete new GImageBitExpander(new TrackedStream("\xFF", &deletions), GSizeBase<int32_t>(8, 1), 1, 1);
    EXPECT_EQ(deletions, 1);
}

}  // namespace
