#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GTIFFPred2Decode.h"
#include "GTIFFPred2Encode.h"
#include "PredictorTestSupport.h"

namespace {

using namespace StreamTest;
using namespace PredictorTest;
using FilterTest::CloneRule;
using FilterTest::FilterCase;
using FilterTest::FilterData;
using FilterTest::ResetRule;

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

template <class Filter>
std::string Run(const std::string& input, const Params& p, int32_t request = 4096)
{
    return Through(input, [&p](GInStream* s) { return new Filter(s, p.columns, p.colors, p.bits); }, request);
}

std::string Decode(const std::string& input, const Params& p, int32_t request = 4096)
{
    return Run<GTIFFPred2Decode>(input, p, request);
}

std::string Encode(const std::string& input, const Params& p, int32_t request = 4096)
{
    return Run<GTIFFPred2Encode>(input, p, request);
}

std::vector<FilterCase> TIFFCases()
{
    std::vector<FilterCase> c;
    // Rows without padding bits, so that qpdf fixes every output bit.
    const Params p{16, 3, 4};
    c.push_back({"Decode",
                 [p] {
                     const std::string differences = Rows(122, p, 400, "");
                     return FilterData{differences, Qpdf(differences, 2, p)};
                 },
                 FilterTest::Factory<GTIFFPred2Decode>(p.columns, p.colors, p.bits), CloneRule::Null, 0});
    c.push_back({"Encode",
                 [p] {
                     const std::string raw = Rows(123, p, 400, "");
                     const std::string encoded = Encode(raw, p);
                     EXPECT_TRUE(SameBytes(Qpdf(encoded, 2, p), raw)) << "qpdf does not decode the encoding";
                     return FilterData{raw, encoded};
                 },
                 FilterTest::Factory<GTIFFPred2Encode>(p.columns, p.colors, p.bits), CloneRule::Null, 0,
                 ResetRule::Nothing});
    c.push_back({"DecodeEmptySource", [] { return FilterData{}; },
                 FilterTest::Factory<GTIFFPred2Decode>(p.columns, p.colors, p.bits), CloneRule::Null, 0});
    c.push_back({"EncodeEmptySource", [] { return FilterData{}; },
                 FilterTest::Factory<GTIFFPred2Encode>(p.columns, p.colors, p.bits), CloneRule::Null, 0,
                 ResetRule::Nothing});
    return c;
}

FILTER_CONTRACT(TIFFPredictor, TIFFCases());

const std::vector<Params>& QpdfParams()
{
    static const std::vector<Params> params = [] {
        std::vector<Params> v;
        for (int32_t colors : {1, 3, 4, 32})
            for (int32_t bits : {1, 2, 4, 8, 16})
                for (int32_t columns : {1, 7, 13})
                    v.push_back({columns, colors, bits});
        return v;
    }();
    return params;
}

TEST(GTIFFPred2Decode, DecodesAsQpdfDoesSamplesForSamples)
{
    for (const Params& p : QpdfParams()) {
        SCOPED_TRACE(p.Name());
        const std::string differences = Rows(uint32_t(p.columns * 1000 + p.colors * 10 + p.bits), p, 19, "");
        const std::string expected = Qpdf(differences, 2, p);
        ASSERT_EQ(int64_t(expected.size()), int64_t(p.RowLength()) * 19);
        for (int32_t request : {1, 5, 1 << 20})
            EXPECT_TRUE(SameBytes(WithoutPadding(Decode(differences, p, request), p), WithoutPadding(expected, p)))
                << "requests of " << request;
        const std::string chained = Through(Zlib(differences), [&p](GInStream* s) {
            return new GTIFFPred2Decode(new GFlateDecode(s), p.columns, p.colors, p.bits);
        });
        EXPECT_TRUE(SameBytes(WithoutPadding(chained, p), WithoutPadding(expected, p))) << "through Flate";
    }
}

TEST(GTIFFPred2Encode, FlateCompressedDecodesInQpdfAndOursToTheRawRows)
{
    for (const Params& p : QpdfParams()) {
        SCOPED_TRACE(p.Name());
        const std::string raw = CodecTest::Mixed(uint32_t(p.columns + p.colors + p.bits), size_t(p.RowLength()) * 21);
        const std::string flated = Through(raw, [&p](GInStream* s) {
            return new GFlateEncode(new GTIFFPred2Encode(s, p.columns, p.colors, p.bits), 6);
        });
        const std::string qpdf = OracleTools::QpdfDecode(flated, DecodeParms(2, p));
        EXPECT_TRUE(SameBytes(WithoutPadding(qpdf, p), WithoutPadding(raw, p))) << "qpdf";
        const std::string back = Through(flated, [&p](GInStream* s) {
            return new GTIFFPred2Decode(new GFlateDecode(s), p.columns, p.colors, p.bits);
        });
        EXPECT_TRUE(SameBytes(back, raw)) << "ours, padding bits included";
    }
}

TEST(GTIFFPredictor, Examples)
{
    struct Example {
        Params p;
        std::string raw;
        std::string encoded;
    };
    const std::vector<Example> examples = {
        {{3, 3, 8}, Bytes({10, 20, 30, 15, 25, 35, 20, 30, 40}), Bytes({10, 20, 30, 5, 5, 5, 5, 5, 5})},
        {{2, 1, 16}, Bytes({0x01, 0x00, 0x00, 0xFF}), Bytes({0x01, 0x00, 0xFF, 0xFF})},
        // 4 bits: 7 then 9 is 7 then 2, (9 - 7) modulo 16, as TIFF and qpdf
        // have it.
        {{2, 1, 4}, Bytes({0x79}), Bytes({0x72})},
        {{2, 1, 4}, Bytes({0x91}), Bytes({0x98})},
        // 1 bit, 10 columns: rows of 2 bytes, the six padding bits walked
        // too: 1100110011 000000 -> 1010101010 100000.
        {{10, 1, 1}, Bytes({0xCC, 0xC0, 0xCC, 0xC0}), Bytes({0xAA, 0xA0, 0xAA, 0xA0})},
        {{3, 1, 2}, Bytes({0x1B}), Bytes({0x15})},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.p.Name());
        EXPECT_EQ(Encode(e.raw, e.p), e.encoded);
        EXPECT_EQ(Encode(e.raw, e.p, 1), e.encoded);
        EXPECT_EQ(Decode(e.encoded, e.p), e.raw);
        EXPECT_EQ(Decode(e.encoded, e.p, 1), e.raw);
        EXPECT_EQ(WithoutPadding(Qpdf(e.encoded, 2, e.p), e.p), WithoutPadding(e.raw, e.p)) << "qpdf";
    }
}

TEST(GTIFFPredictor, PaddingBitsTakePartInTheWalk)
{
    // The padding slots of a row are decoded like samples: qpdf leaves them
    // 0, this filter adds the slot one pixel to the left.
    const Params p{10, 1, 1};
    EXPECT_EQ(Decode(Bytes({0x00, 0x3F}), p), Bytes({0x00, 0x2A}));
    EXPECT_EQ(Encode(Bytes({0x00, 0x2A}), p), Bytes({0x00, 0x3F}));
}

TEST(GTIFFPredictor, RequestsOfNothingGiveZeroThenMinusOneAfterTheEnd)
{
    const Params p{2, 1, 8};
    const GBuffer in = Buf(Bytes({1, 2, 3, 4}));
    for (bool encoder : {false, true}) {
        std::unique_ptr<GInStream> f(encoder ? static_cast<GInStream*>(new GTIFFPred2Encode(new GMemoryInStream(in), 2, 1, 8))
                                             : new GTIFFPred2Decode(new GMemoryInStream(in), 2, 1, 8));
        GBuffer out;
        EXPECT_EQ(f->Read(out, 0), 0);
        EXPECT_EQ(f->Read(out, 3), 3);
        EXPECT_EQ(f->Read(out, 0), 0);
        EXPECT_EQ(f->Read(out, 3), 1);
        EXPECT_EQ(f->Read(out, 3), -1);
        EXPECT_EQ(f->Read(out, 0), -1);
    }
    (void)p;
}

TEST(GTIFFPred2Encode, ResetInTheMiddleChangesNothing)
{
    const Params p{3, 1, 8};
    const GBuffer in = Buf(Bytes({1, 2, 3, 4, 6, 8}));
    GTIFFPred2Encode encoder(new GMemoryInStream(in), p.columns, p.colors, p.bits);
    GBuffer out;
    ASSERT_EQ(encoder.Read(out, 2), 2);
    EXPECT_EQ(Str(out), Bytes({1, 1}));
    encoder.Reset();
    EXPECT_EQ(encoder.Read(out, 10), 4);
    EXPECT_EQ(Str(out), Bytes({1, 4, 2, 2}));
    encoder.Reset();
    EXPECT_EQ(encoder.Read(out, 10), -1);
}

TEST(GTIFFPredictor, InvalidParametersThrow40017AndFreeAnOwnedSource)
{
    const std::vector<Params> invalid = {{0, 1, 8},  {1, 0, 8},  {1, 1, 0}, {3, 3, 3},
                                         {3, 3, 5},  {3, 3, 12}, {3, 3, 32}, {-1, 1, 8},
                                         {1 << 30, 32, 16}};
    for (const Params& p : invalid) {
        for (bool encoder : {false, true}) {
            int deletions = 0;
            EXPECT_EQ(CodecTest::ThrownId([&] {
                          TrackedStream* s = new TrackedStream("abc", &deletions);
                          if (encoder)
                              delete new GTIFFPred2Encode(s, p.columns, p.colors, p.bits);
                          else
                              delete new GTIFFPred2Decode(s, p.columns, p.colors, p.bits);
                      }),
                      40017)
                << p.Name();
            EXPECT_EQ(deletions, 1);
        }
    }
}

}  // namespace
