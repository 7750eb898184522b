#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GImageRowLimit.h"
#include "GPNGRowPredictor.h"
#include "GPNGAvgDecode.h"
#include "GPNGAvgEncode.h"
#include "GPNGNoneDecode.h"
#include "GPNGNoneEncode.h"
#include "GPNGOptiDecode.h"
#include "GPNGPaethDecode.h"
#include "GPNGPaethEncode.h"
#include "GPNGSubDecode.h"
#include "GPNGSubEncode.h"
#include "GPNGUpDecode.h"
#include "GPNGUpEncode.h"
#include "PredictorTestSupport.h"

namespace {

using namespace StreamTest;

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

using namespace PredictorTest;
using FilterTest::CloneRule;
using FilterTest::FilterCase;
using FilterTest::FilterData;
using FilterTest::ResetRule;

// A filter over an owned source with the predictor parameters.
using Maker = std::function<GInStream*(GInStream* source, const Params& p)>;

template <class Filter>
Maker MakerOf()
{
    return [](GInStream* source, const Params& p) { return new Filter(source, p.columns, p.colors, p.bits); };
}

struct Kind {
    const char* name;
    char tag;
    Maker decoder;
    Maker encoder;
    FilterTest::FilterFactory (*decoderFactory)(int32_t, int32_t, int32_t);
    FilterTest::FilterFactory (*encoderFactory)(int32_t, int32_t, int32_t);
};

template <class Filter>
FilterTest::FilterFactory FactoryOf(int32_t columns, int32_t colors, int32_t bits)
{
    return FilterTest::Factory<Filter>(columns, colors, bits);
}

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"None", 0, MakerOf<GPNGNoneDecode>(), MakerOf<GPNGNoneEncode>(), FactoryOf<GPNGNoneDecode>,
         FactoryOf<GPNGNoneEncode>},
        {"Sub", 1, MakerOf<GPNGSubDecode>(), MakerOf<GPNGSubEncode>(), FactoryOf<GPNGSubDecode>,
         FactoryOf<GPNGSubEncode>},
        {"Up", 2, MakerOf<GPNGUpDecode>(), MakerOf<GPNGUpEncode>(), FactoryOf<GPNGUpDecode>, FactoryOf<GPNGUpEncode>},
        {"Avg", 3, MakerOf<GPNGAvgDecode>(), MakerOf<GPNGAvgEncode>(), FactoryOf<GPNGAvgDecode>,
         FactoryOf<GPNGAvgEncode>},
        {"Paeth", 4, MakerOf<GPNGPaethDecode>(), MakerOf<GPNGPaethEncode>(), FactoryOf<GPNGPaethDecode>,
         FactoryOf<GPNGPaethEncode>},
    };
    return kinds;
}

std::string Decode(const Maker& decoder, const std::string& predicted, const Params& p, int32_t request = 4096)
{
    return Through(predicted, [&](GInStream* s) { return decoder(s, p); }, request);
}

std::string Encode(const Maker& encoder, const std::string& raw, const Params& p, int32_t request = 4096)
{
    return Through(raw, [&](GInStream* s) { return encoder(s, p); }, request);
}

// The encoder's bytes, which are the only ones of that tag that decode to the
// raw rows: checked with qpdf before they serve as expected output.
std::string CheckedEncoding(const Kind& k, const std::string& raw, const Params& p)
{
    const std::string encoded = Encode(k.encoder, raw, p);
    EXPECT_TRUE(SameBytes(Qpdf(encoded, 15, p), raw)) << "qpdf does not decode the " << k.name << " encoding";
    return encoded;
}

std::vector<FilterCase> PNGCases()
{
    std::vector<FilterCase> c;
    const Params p{13, 3, 8};
    for (const Kind& k : Kinds()) {
        const std::string tag(1, k.tag);
        c.push_back({std::string(k.name) + "Decode",
                     [p, tag] {
                         const std::string predicted = Rows(150, p, 300, tag);
                         return FilterData{predicted, Qpdf(predicted, 15, p)};
                     },
                     k.decoderFactory(p.columns, p.colors, p.bits), CloneRule::Null, 0});
        const Kind* kind = &k;
        c.push_back({std::string(k.name) + "Encode",
                     [p, kind] {
                         const std::string raw = Rows(151, p, 300, "");
                         return FilterData{raw, CheckedEncoding(*kind, raw, p)};
                     },
                     k.encoderFactory(p.columns, p.colors, p.bits), CloneRule::Null, 0, ResetRule::Nothing});
        c.push_back({std::string(k.name) + "DecodeEmptySource", [] { return FilterData{}; },
                     k.decoderFactory(p.columns, p.colors, p.bits), CloneRule::Null, 0});
        c.push_back({std::string(k.name) + "EncodeEmptySource", [] { return FilterData{}; },
                     k.encoderFactory(p.columns, p.colors, p.bits), CloneRule::Null, 0, ResetRule::Nothing});
    }
    c.push_back({"OptiDecode",
                 [] {
                     const Params q{7, 4, 2};
                     const std::string predicted = Rows(152, q, 500, std::string("\0\1\2\3\4\4\2\0", 8));
                     return FilterData{predicted, Qpdf(predicted, 15, q)};
                 },
                 FilterTest::Factory<GPNGOptiDecode>(7, 4, 2), CloneRule::Null, -1});
    c.push_back({"OptiDecodeEmptySource", [] { return FilterData{}; }, FilterTest::Factory<GPNGOptiDecode>(7, 4, 2),
                 CloneRule::Null, -1});
    return c;
}

FILTER_CONTRACT(PNGPredictor, PNGCases());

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

TEST(GPNGOptiDecode, DecodesMixedTagsAsQpdfDoes)
{
    const std::string tags("\0\1\2\3\4\3\1\4\2\2\0", 11);
    int predictor = 10;
    for (const Params& p : QpdfParams()) {
        SCOPED_TRACE(p.Name());
        const std::string predicted = Rows(uint32_t(p.columns * 1000 + p.colors * 10 + p.bits), p, 23, tags);
        // Predictors 10 to 15 all say "a tag on every row".
        const std::string expected = Qpdf(predicted, predictor, p);
        predictor = predictor == 15 ? 10 : predictor + 1;
        ASSERT_EQ(int64_t(expected.size()), int64_t(p.RowLength()) * 23);
        for (int32_t request : {1, 5, 1 << 20})
            EXPECT_TRUE(SameBytes(Decode(MakerOf<GPNGOptiDecode>(), predicted, p, request), expected))
                << "requests of " << request;
        // Flate then the predictor, as a PDF reader chains them.
        const std::string flated = Zlib(predicted);
        const std::string chained = Through(flated, [&p](GInStream* s) {
            return new GPNGOptiDecode(new GFlateDecode(s), p.columns, p.colors, p.bits);
        });
        EXPECT_TRUE(SameBytes(chained, expected)) << "through the Flate decoder";
    }
}

TEST(GPNGSingleTypeDecoders, DecodeTheirOwnTagAsQpdfDoes)
{
    for (const Kind& k : Kinds()) {
        for (const Params& p : {Params{5, 1, 1}, Params{3, 3, 8}, Params{9, 4, 16}, Params{3, 32, 8},
                                Params{11, 3, 4}, Params{1, 1, 2}}) {
            SCOPED_TRACE(std::string(k.name) + ", " + p.Name());
            const std::string predicted = Rows(uint32_t(k.tag * 100 + p.columns), p, 17, std::string(1, k.tag));
            const std::string expected = Qpdf(predicted, 12, p);
            ASSERT_EQ(int64_t(expected.size()), int64_t(p.RowLength()) * 17);
            EXPECT_TRUE(SameBytes(Decode(k.decoder, predicted, p, 3), expected));
            EXPECT_TRUE(SameBytes(Decode(MakerOf<GPNGOptiDecode>(), predicted, p), expected));
        }
    }
}

TEST(GPNGEncoders, FlateCompressedDecodeInQpdfAndOursToTheRawRows)
{
    for (const Kind& k : Kinds()) {
        for (const Params& p : {Params{7, 1, 1}, Params{5, 3, 8}, Params{3, 4, 16}, Params{3, 32, 8},
                                Params{13, 3, 2}, Params{9, 1, 4}}) {
            SCOPED_TRACE(std::string(k.name) + ", " + p.Name());
            const std::string raw = CodecTest::Mixed(uint32_t(p.columns + k.tag), size_t(p.RowLength()) * 40);
            // Our Flate encoder over our predictor encoder, as a PDF writer
            // chains them.
            const std::string flated = Through(raw, [&](GInStream* s) {
                return new GFlateEncode(k.encoder(s, p), 6);
            });
            EXPECT_TRUE(SameBytes(OracleTools::QpdfDecode(flated, DecodeParms(15, p)), raw)) << "qpdf";
            const std::string back = Through(flated, [&](GInStream* s) { return k.decoder(new GFlateDecode(s), p); });
            EXPECT_TRUE(SameBytes(back, raw)) << "our decoder";
            const std::string backOpti = Through(flated, [&](GInStream* s) {
                return new GPNGOptiDecode(new GFlateDecode(s), p.columns, p.colors, p.bits);
            });
            EXPECT_TRUE(SameBytes(backOpti, raw)) << "our decoder of any tag";
        }
    }
}

TEST(GPNGPredictors, RowLengthAndBytesPerPixel)
{
    struct Example {
        Params p;
        int32_t rowLength;
        int32_t bpp;
    };
    for (const Example& e : {Example{{3, 3, 8}, 9, 3}, Example{{10, 1, 1}, 2, 1}, Example{{5, 32, 8}, 160, 32},
                             Example{{3, 3, 16}, 18, 6}, Example{{7, 4, 2}, 7, 1}, Example{{1, 1, 1}, 1, 1}}) {
        GBuffer none;
        GMemoryInStream source(none);
        GPNGPaethDecode decoder(source, e.p.columns, e.p.colors, e.p.bits);
        EXPECT_EQ(decoder.GetRowLength(), e.rowLength) << e.p.Name();
        EXPECT_EQ(decoder.GetBytesPerPixel(), e.bpp) << e.p.Name();
        GPNGSubEncode encoder(source, e.p.columns, e.p.colors, e.p.bits);
        EXPECT_EQ(encoder.GetRowLength(), e.rowLength);
        GPNGOptiDecode opti(source, e.p.columns, e.p.colors, e.p.bits);
        EXPECT_EQ(opti.GetRowLength(), e.rowLength);
        EXPECT_EQ(opti.GetBytesPerPixel(), e.bpp);
    }
}

TEST(GPNGPredictors, RowExamplesByHand)
{
    // RGB, 2 pixels a row: 10 20 30 15 25 35, then 20 30 40 25 35 45.
    const Params p{2, 3, 8};
    const std::string raw = Bytes({10, 20, 30, 15, 25, 35, 20, 30, 40, 25, 35, 45});
    struct Example {
        size_t kind;
        std::string encoded;
    };
    const std::vector<Example> examples = {
        {0, Bytes({0, 10, 20, 30, 15, 25, 35, 0, 20, 30, 40, 25, 35, 45})},
        {1, Bytes({1, 10, 20, 30, 5, 5, 5, 1, 20, 30, 40, 5, 5, 5})},
        {2, Bytes({2, 10, 20, 30, 15, 25, 35, 2, 10, 10, 10, 10, 10, 10})},
        // Average: first row (left + 0) / 2, second ((left + up) / 2).
        {3, Bytes({3, 10, 20, 30, 10, 15, 20, 3, 15, 20, 25, 8, 8, 8})},
        // Paeth: first row takes the left (up and upper-left are 0), the
        // second row's first pixel the up, then the left... 25 - 20 etc.
        {4, Bytes({4, 10, 20, 30, 5, 5, 5, 4, 10, 10, 10, 5, 5, 5})},
    };
    for (const Example& e : examples) {
        const Kind& k = Kinds()[e.kind];
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Encode(k.encoder, raw, p), e.encoded);
        EXPECT_EQ(Encode(k.encoder, raw, p, 1), e.encoded);
        EXPECT_EQ(Decode(k.decoder, e.encoded, p), raw);
        EXPECT_EQ(Decode(MakerOf<GPNGOptiDecode>(), e.encoded, p, 1), raw);
        EXPECT_EQ(Qpdf(e.encoded, 15, p), raw) << "the examples themselves";
    }
}

TEST(GPNGPredictors, PaethTiesGoToLeftThenUp)
{
    struct Example {
        int a, b, c;
        int chosen;
    };
    for (const Example& e : {Example{0, 3, 2, 0},     // left and upper-left as near: left
                             Example{0, 3, 1, 3},     // up and upper-left as near: up
                             Example{4, 9, 5, 9},     // p = 8: up nearest
                             Example{1, 3, 2, 2},     // upper-left nearest
                             Example{200, 255, 250, 200}, Example{5, 5, 5, 5}})
        EXPECT_EQ(GPNGRowPredictor::Paeth(e.a, e.b, e.c), e.chosen) << e.a << " " << e.b << " " << e.c;
}

TEST(GPNGEncoders, OneByteRequestGetsTheTagAloneAndTheRowFollows)
{
    const Params p{3, 1, 8};
    const GBuffer in = Buf(Bytes({1, 2, 3, 4, 5, 6}));
    GPNGSubEncode encoder(new GMemoryInStream(in), p.columns, p.colors, p.bits);
    GBuffer out;
    ASSERT_EQ(encoder.Read(out, 1), 1);
    EXPECT_EQ(Str(out), Bytes({1}));
    ASSERT_EQ(encoder.Read(out, 2), 2);
    EXPECT_EQ(Str(out), Bytes({1, 1}));
    // The rest of the row, then the next row's tag in the same request.
    ASSERT_EQ(encoder.Read(out, 3), 3);
    EXPECT_EQ(Str(out), Bytes({1, 1, 4}));
    ASSERT_EQ(encoder.Read(out, 100), 2);
    EXPECT_EQ(Str(out), Bytes({1, 1}));
    EXPECT_EQ(encoder.Read(out, 0), -1) << "a request of nothing after the end";
}

TEST(GPNGEncoders, EveryRequestIsFilledForEveryRowLength)
{
    // A Flate encoder takes a short answer from its source as the end: each
    // request must be filled whatever the row length.
    for (int32_t columns = 1; columns <= 40; ++columns) {
        const Params p{columns, 1, 8};
        const std::string raw = CodecTest::Mixed(uint32_t(columns), size_t(p.RowLength()) * 31);
        for (const Kind& k : Kinds()) {
            for (int32_t request : {2, 3, 32, 33, 102400}) {
                const std::string encoded = Encode(k.encoder, raw, p, request);
                ASSERT_EQ(encoded.size(), raw.size() + 31) << k.name << ", " << columns << " columns, requests of "
                                                           << request;
            }
        }
    }
}

TEST(GPNGDecoders, AnotherTagThrows2457AfterTheRowsBefore)
{
    const Params p{2, 1, 8};
    for (const Kind& k : Kinds()) {
        const char other = char((k.tag + 2) % 5);
        const GBuffer in = Buf(std::string(1, k.tag) + "ab" + std::string(1, other) + "cd");
        std::unique_ptr<GInStream> decoder(k.decoder(new GMemoryInStream(in), p));
        GBuffer out;
        ASSERT_EQ(decoder->Read(out, 2), 2) << k.name;
        EXPECT_EQ(CodecTest::ThrownId([&] { decoder->Read(out, 2); }), 2457) << k.name;
    }
    const GBuffer sub = Buf(Bytes({2, 7, 7}));
    GPNGSubDecode decoder(new GMemoryInStream(sub), 2, 1, 8);
    EXPECT_EQ(CodecTest::ThrownId([&] { CodecTest::Drain(decoder); }), 2457) << "Sub on a row tagged 2";
    for (int tag : {5, 6, 255}) {
        const GBuffer in = Buf(Bytes({0, 1, 2, tag, 3, 4}));
        GPNGOptiDecode opti(new GMemoryInStream(in), 2, 1, 8);
        GBuffer out;
        ASSERT_EQ(opti.Read(out, 2), 2);
        EXPECT_EQ(Str(out), Bytes({1, 2}));
        EXPECT_EQ(CodecTest::ThrownId([&] { opti.Read(out, 2); }), 2457) << "tag " << tag;
    }
}

TEST(GPNGDecoders, ShortLastRowIsDecodedAsFarAsItGoes)
{
    const Params p{4, 1, 8};
    // Sub: 1 1 1 1 gives 1 2 3 4; the short row 5 1 gives 5 6.
    const std::string predicted = Bytes({1, 1, 1, 1, 1, 1, 5, 1});
    EXPECT_EQ(Decode(Kinds()[1].decoder, predicted, p), Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Decode(MakerOf<GPNGOptiDecode>(), predicted, p, 1), Bytes({1, 2, 3, 4, 5, 6}));
    // Up: the short row's bytes add to the row above.
    EXPECT_EQ(Decode(Kinds()[2].decoder, Bytes({2, 1, 2, 3, 4, 2, 1}), p), Bytes({1, 2, 3, 4, 2}));
    EXPECT_EQ(Decode(Kinds()[0].decoder, Bytes({0, 9, 8, 7, 6, 0, 5}), p, 3), Bytes({9, 8, 7, 6, 5}));
    // A tag without a row ends the data.
    EXPECT_EQ(Decode(Kinds()[3].decoder, Bytes({3, 2, 2, 2, 2, 3}), p), Bytes({2, 3, 3, 3}));
    // An encoder takes a short last row as it comes.
    EXPECT_EQ(Encode(Kinds()[1].encoder, Bytes({1, 2, 3, 4, 5, 6}), p), Bytes({1, 1, 1, 1, 1, 1, 5, 1}));
}

TEST(GPNGPredictors, ThirtyTwoColourAverageAndPaethRoundTrip)
{
    // 32 bytes per pixel: more than any fixed block of zero bytes before a
    // row would hold. Run under the sanitizers too.
    for (const Params& p : {Params{9, 32, 8}, Params{3, 40, 16}}) {
        const std::string raw = CodecTest::Mixed(32, size_t(p.RowLength()) * 50);
        for (size_t kind : {size_t(3), size_t(4)}) {
            const Kind& k = Kinds()[kind];
            SCOPED_TRACE(std::string(k.name) + ", " + p.Name());
            const std::string encoded = Encode(k.encoder, raw, p, 7);
            EXPECT_TRUE(SameBytes(Decode(k.decoder, encoded, p, 5), raw));
            EXPECT_TRUE(SameBytes(Decode(MakerOf<GPNGOptiDecode>(), encoded, p, 3), raw));
            EXPECT_TRUE(SameBytes(Qpdf(encoded, 14, p), raw)) << "qpdf";
        }
    }
}

// A Flate encoder reads its source in requests of 102,400 bytes: a predictor
// encoder under it must fill them for every row length, or the image is cut.
void FlateRoundTripsEveryRowLength(const Kind& k)
{
    const std::string data = CodecTest::Mixed(64, 1 << 20);
    for (int32_t rowLength = 1; rowLength <= 64; ++rowLength) {
        SCOPED_TRACE(std::string(k.name) + ", rows of " + std::to_string(rowLength));
        const Params p{rowLength, 1, 8};
        const std::string raw = data.substr(0, data.size() - data.size() % size_t(rowLength));
        const std::string flated = Through(raw, [&](GInStream* s) { return new GFlateEncode(k.encoder(s, p), 1); },
                                           1 << 20);
        const std::string back = Through(flated, [&](GInStream* s) {
            return new GPNGOptiDecode(new GFlateDecode(s), p.columns, p.colors, p.bits);
        }, 1 << 20);
        ASSERT_TRUE(SameBytes(back, raw));
    }
}

TEST(GPNGNoneEncode, UnderFlateRoundTripsAMebibyteForRowsOf1To64Bytes)
{
    FlateRoundTripsEveryRowLength(Kinds()[0]);
}

TEST(GPNGSubEncode, UnderFlateRoundTripsAMebibyteForRowsOf1To64Bytes)
{
    FlateRoundTripsEveryRowLength(Kinds()[1]);
}

TEST(GPNGUpEncode, UnderFlateRoundTripsAMebibyteForRowsOf1To64Bytes)
{
    FlateRoundTripsEveryRowLength(Kinds()[2]);
}

TEST(GPNGAvgEncode, UnderFlateRoundTripsAMebibyteForRowsOf1To64Bytes)
{
    FlateRoundTripsEveryRowLength(Kinds()[3]);
}

TEST(GPNGPaethEncode, UnderFlateRoundTripsAMebibyteForRowsOf1To64Bytes)
{
    FlateRoundTripsEveryRowLength(Kinds()[4]);
}

TEST(GPNGPredictors, InvalidParametersThrow40017AndFreeAnOwnedSource)
{
    const std::vector<Params> invalid = {{0, 1, 8},         {1, 0, 8},  {1, 1, 0},         {-5, 3, 8},
                                         {3, -1, 8},        {3, 3, -8}, {1 << 30, 4, 16},  {0x7FFFFFFF, 0x7FFFFFFF, 16},
                                         {(1 << 28) + 1, 1, 8}};
    std::vector<Maker> makers;
    for (const Kind& k : Kinds()) {
        makers.push_back(k.decoder);
        makers.push_back(k.encoder);
    }
    makers.push_back(MakerOf<GPNGOptiDecode>());
    for (const Params& p : invalid) {
        for (const Maker& make : makers) {
            int deletions = 0;
            EXPECT_EQ(CodecTest::ThrownId([&] { delete make(new TrackedStream("abc", &deletions), p); }), 40017)
                << p.Name();
            EXPECT_EQ(deletions, 1) << "the owned source is deleted";
        }
    }
    // The limit is a setting; a row at the limit is accepted.
    GBuffer none;
    GMemoryInStream source(none);
    GImageRowLimit::SetMaxRowBytes(1000);
    EXPECT_EQ(CodecTest::ThrownId([&] { GPNGUpDecode(source, 1001, 1, 8); }), 40017);
    EXPECT_EQ(GPNGUpDecode(source, 1000, 1, 8).GetRowLength(), 1000);
    GImageRowLimit::SetMaxRowBytes(0);
    EXPECT_EQ(GImageRowLimit::GetMaxRowBytes(), int64_t(256) << 20) << "back to the default";
}

}  // namespace
