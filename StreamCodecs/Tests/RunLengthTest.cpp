#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GMemoryInStream.h"
#include "GRunLengthDecode.h"
#include "GRunLengthEncode.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::FilterCase;
using FilterTest::FilterData;

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

std::string Decode(const std::string& code, int32_t request = 4096)
{
    GBuffer in = Buf(code);
    GRunLengthDecode decoder(new GMemoryInStream(in));
    return ReadAll(decoder, request);
}

std::string Encode(const std::string& bytes, int32_t request = 4096)
{
    GBuffer in = Buf(bytes);
    GMemoryInStream source(in);
    GRunLengthEncode encoder(source);
    return ReadAll(encoder, request);
}

// Data whose code is known by construction: literal stretches without two
// equal neighbours, each followed by a repeat of a byte that differs from both
// its neighbours. Inside a literal run two equal bytes do not end it, so a
// repeat after a short literal has at least three copies, and a literal that
// reaches 128 bytes with two of them is cut at 125.
FilterData Runs(uint32_t seed, size_t count)
{
    std::mt19937 gen(seed);
    FilterData d;
    char previous = 0;
    for (size_t r = 0; r < count; ++r) {
        const size_t literal = gen() % 8 == 0 ? 128 : 1 + gen() % 125;
        std::string lit;
        while (lit.size() < literal) {
            const char c = char(gen() & 0xFF);
            if (lit.empty() ? (r == 0 || c != previous) : c != lit.back())
                lit += c;
        }
        char repeated;
        do {
            repeated = char(gen() & 0xFF);
        } while (repeated == lit.back());
        const size_t fewest = literal == 128 ? 2 : 3;
        const size_t copies = fewest + gen() % (129 - fewest);
        d.input += lit + std::string(copies, repeated);
        d.expected += char(literal - 1) + lit + char(257 - copies) + repeated;
        previous = repeated;
    }
    d.expected += char(128);
    return d;
}

std::vector<FilterCase> RunLengthCases()
{
    std::vector<FilterCase> c;
    c.push_back({"Encode", [] { return Runs(142, 300); }, FilterTest::Factory<GRunLengthEncode>()});
    c.push_back({"EncodeEmptySource", [] { return FilterData{"", Bytes({128})}; },
                 FilterTest::Factory<GRunLengthEncode>()});
    c.push_back({"Decode",
                 [] {
                     const FilterData runs = Runs(143, 300);
                     return FilterData{runs.expected + "after the end", runs.input};
                 },
                 FilterTest::Factory<GRunLengthDecode>()});
    c.push_back({"DecodeWithoutEndMarker",
                 [] {
                     const FilterData runs = Runs(144, 200);
                     return FilterData{runs.expected.substr(0, runs.expected.size() - 1), runs.input};
                 },
                 FilterTest::Factory<GRunLengthDecode>()});
    c.push_back({"DecodeEmptySource", [] { return FilterData{"", ""}; }, FilterTest::Factory<GRunLengthDecode>()});
    return c;
}

FILTER_CONTRACT(RunLength, RunLengthCases());

TEST(GRunLengthEncode, ExamplesByteForByte)
{
    std::string distinct;
    for (int i = 0; i < 130; ++i)
        distinct += char(i);
    struct Example {
        std::string bytes;
        std::string code;
    };
    const std::vector<Example> examples = {
        {Bytes({1, 2, 3}), Bytes({2, 1, 2, 3, 128})},
        {std::string(10, '\x07'), Bytes({247, 7, 128})},
        {std::string(200, '\x07'), Bytes({129, 7, 185, 7, 128})},
        {Bytes({1, 2, 2, 2, 3}), Bytes({0, 1, 254, 2, 0, 3, 128})},
        {Bytes({1, 1, 2}), Bytes({255, 1, 0, 2, 128})},
        {Bytes({5}), Bytes({0, 5, 128})},
        {"", Bytes({128})},
        {distinct, char(127) + distinct.substr(0, 128) + Bytes({1, 128, 129, 128})},
        {std::string(128, 'a') + "a", Bytes({129, 'a', 0, 'a', 128})},
        {Bytes({1, 2, 2}), Bytes({2, 1, 2, 2, 128})},
        {Bytes({1, 2, 2, 2}), Bytes({0, 1, 254, 2, 128})},
    };
    for (const Example& e : examples) {
        EXPECT_EQ(Encode(e.bytes), e.code);
        EXPECT_EQ(Encode(e.bytes, 1), e.code);
        EXPECT_EQ(Decode(e.code), e.bytes);
    }
}

TEST(GRunLengthEncode, RunsBeyondARequestWaitForTheNext)
{
    GBuffer in = Buf(std::string(10, '\x07'));
    GRunLengthEncode encoder(new GMemoryInStream(in));
    GBuffer out;
    ASSERT_EQ(encoder.Read(out, 1), 1);
    EXPECT_EQ(Str(out), Bytes({247}));
    ASSERT_EQ(encoder.Read(out, 1), 1);
    EXPECT_EQ(Str(out), Bytes({7}));
    ASSERT_EQ(encoder.Read(out, 5), 1);
    EXPECT_EQ(Str(out), Bytes({128}));
    EXPECT_EQ(encoder.Read(out, 5), -1);
}

TEST(GRunLengthDecode, EndsAtTheMarkerOrTheSource)
{
    EXPECT_EQ(Decode(Bytes({0, 65, 128, 66})), "A") << "bytes after 128 ignored";
    EXPECT_EQ(Decode(Bytes({2, 65})), "A") << "a literal cut short";
    EXPECT_EQ(Decode(Bytes({200})), "") << "a repeat without its byte";
    EXPECT_EQ(Decode(Bytes({128})), "");
    EXPECT_EQ(Decode(Bytes({129, 'x', 127}) + std::string(128, 'y')), std::string(128, 'x') + std::string(128, 'y'));
}

TEST(GRunLengthDecode, AgreesWithQpdf)
{
    // Hand-made runs: the longest of both kinds and the shortest. (qpdf
    // decodes on after the end marker, so nothing follows it here.)
    std::string code = Bytes({129, 'x', 127}) + std::string(128, 'y') + Bytes({255, 'z', 0, 0, 128});
    const FilterData runs = Runs(145, 400);
    for (const std::string& c : {code, runs.expected}) {
        const std::string qpdf = OracleTools::QpdfDecode(c, "/Filter /RunLengthDecode");
        EXPECT_TRUE(SameBytes(Decode(c, 7), qpdf));
    }
    EXPECT_TRUE(SameBytes(Decode(runs.expected), runs.input));
}

TEST(GRunLengthEncode, OutputDecodesThroughQpdf)
{
    const std::string data = Mixed(146, 100000);
    const std::string code = Encode(data, 333);
    EXPECT_LT(code.size(), data.size());
    EXPECT_TRUE(SameBytes(OracleTools::QpdfDecode(code, "/Filter /RunLengthDecode"), data));
    EXPECT_TRUE(SameBytes(Decode(code, 1), data));
}

}  // namespace
