// The JPEG decoder against djpeg (the same library with the same defaults)
// on files that cjpeg makes, the colour-transform rules, and hostile input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "DCTTestSupport.h"
#include "FilterHarness.h"
#include "GDCTDecode.h"
#include "GMemoryInStream.h"

namespace {

using namespace DCTTest;
using namespace StreamTest;
using CodecTest::ThrownId;
using FilterTest::FilterCase;
using FilterTest::FilterData;

// The exception id every decoding failure in these tests must carry, as ThrownId reports it; it
// differs from 40017, which construction throws for a bad transform, and from the source's own
// 31337 further down.
const int32_t cJPEGProblem = 2456;

// One shape of cjpeg file: a name for failure messages, picture size, components in the generated
// picture, and extra cjpeg options.
struct Kind {
    const char* name;
    int w, h, components;
    std::vector<std::string> options;
};

// Built once; tests pick entries by position (0 baseline, 1 progressive, 4 grayscale), so
// reordering the list changes what those tests check.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"Baseline", 64, 48, 3, {"-baseline"}},
        {"Progressive", 70, 50, 3, {"-progressive"}},
        {"Optimised", 64, 40, 3, {"-optimize"}},
        {"RestartMarkers", 80, 64, 3, {"-restart", "1"}},
        {"Grayscale", 45, 33, 1, {}},
        {"GrayscaleFromColour", 40, 24, 3, {"-grayscale"}},
        {"Sampling444", 48, 48, 3, {"-sample", "1x1"}},
        {"Sampling420", 48, 48, 3, {"-sample", "2x2"}},
        {"OddSize", 37, 23, 3, {}},
        {"OneByOne", 1, 1, 3, {}},
        {"OddProgressiveGray", 101, 3, 1, {"-progressive"}},
    };
    return kinds;
}

// Each call draws the picture again and runs cjpeg again.
std::string Made(const Kind& k)
{
    return Cjpeg(k.w, k.h, k.components, Picture(k.w, k.h, k.components), k.options);
}

TEST(GDCTDecode, EveryKindOfFileGivesDjpegsSamples)
{
    for (const Kind& k : Kinds()) {
        const std::string jpeg = Made(k);
        const std::string expected = Djpeg(jpeg);
        ASSERT_FALSE(expected.empty()) << k.name;
        EXPECT_TRUE(SameBytes(Decode(jpeg, GDCTEnums::eDefaultTransform), expected)) << k.name;
    }
    // sEnoughData is a static flag on the decoder; after whole files it must still be true.
    EXPECT_TRUE(GDCTDecode::sEnoughData) << "whole files never run dry";
}

TEST(GDCTDecode, FilesCutInTheirDataAreCompletedAsDjpegCompletesThem)
{
    for (const Kind& k : Kinds()) {
        // Only OneByOne is skipped; a one-pixel file has too little entropy-coded data to cut
        // inside.
        if (k.w * k.h < 100)
            continue;
        const std::string whole = Made(k);
        // Inside the first scan's data and inside the last scan's.
        const std::vector<Range> scans = EntropyRanges(whole);
        ASSERT_FALSE(scans.empty()) << k.name;
        std::vector<size_t> cuts;
        // Cuts midway through the first and last entropy-coded ranges, e.g. a range from 600 to
        // 900 is cut at 750; ranges of one byte or none are skipped because their midpoint would
        // not fall inside. A single-scan file gives the same cut twice.
        for (const Range& r : {scans.front(), scans.back()})
            if (r.end > r.begin + 1)
                cuts.push_back((r.begin + r.end) / 2);
        ASSERT_FALSE(cuts.empty()) << k.name;
        for (size_t cut : cuts) {
            const std::string jpeg = whole.substr(0, cut);
            // Set before each decode, so the check below sees that this decode, not an earlier
            // one, cleared it.
            GDCTDecode::sEnoughData = true;
            std::string got;
            ASSERT_EQ(ThrownId([&] { got = Decode(jpeg, GDCTEnums::eDefaultTransform); }), 0)
                << k.name << " cut at " << cut << " of " << whole.size();
            EXPECT_FALSE(GDCTDecode::sEnoughData) << k.name << " cut at " << cut;
            // cjpeg -grayscale writes one component from a three-component picture, so that kind
            // gives one byte per pixel; Baseline gives 64 x 48 x 3 = 9216 bytes.
            EXPECT_EQ(got.size(), size_t(k.w) * k.h * (k.name == std::string("GrayscaleFromColour") ? 1 : k.components))
                << "every row is delivered";
            EXPECT_TRUE(SameBytes(got, Djpeg(jpeg))) << k.name << " cut at " << cut;
        }
    }
}

// The JFIF equations from YCbCr to RGB.
void ToRgb(const unsigned char* ycc, double rgb[3])
{
    // Cb and Cr are centred on 128; the results are left unclamped and the caller clamps them.
    const double y = ycc[0], cb = ycc[1] - 128.0, cr = ycc[2] - 128.0;
    rgb[0] = y + 1.402 * cr;
    rgb[1] = y - 0.344136 * cb - 0.714136 * cr;
    rgb[2] = y + 1.772 * cb;
}

TEST(GDCTDecode, TransformZeroDeliversTheYCbCrOfAJFIFFile)
{
    for (const char* sampling : {"1x1", "2x2"}) {
        const std::string jpeg = Cjpeg(40, 30, 3, Picture(40, 30, 3, 9), {"-sample", sampling});
        const std::string rgb = Djpeg(jpeg);
        const std::string ycc = Decode(jpeg, GDCTEnums::eNoTransform);
        ASSERT_EQ(ycc.size(), rgb.size());
        // With no transform the decoder hands back the stored YCbCr, which must differ from
        // djpeg's RGB.
        EXPECT_FALSE(SameBytes(ycc, rgb)) << "the values are not RGB already";
        int worst = 0;
        for (size_t i = 0; i < ycc.size(); i += 3) {
            double want[3];
            ToRgb(reinterpret_cast<const unsigned char*>(ycc.data()) + i, want);
            for (int c = 0; c < 3; ++c) {
                const double clamped = std::min(255.0, std::max(0.0, want[c]));
                // The largest gap between the clamped, rounded conversion and djpeg's byte over
                // all samples; the check below allows a gap of one.
                worst = std::max(worst, std::abs(int(std::lround(clamped)) - int(static_cast<unsigned char>(rgb[i + c]))));
            }
        }
        EXPECT_LE(worst, 1) << sampling;
        // Both an explicit transform and the default must then match djpeg exactly for a
        // three-component JFIF file.
        EXPECT_TRUE(SameBytes(Decode(jpeg, GDCTEnums::eTransform), rgb));
        EXPECT_TRUE(SameBytes(Decode(jpeg, GDCTEnums::eDefaultTransform), rgb));
    }
}

TEST(GDCTDecode, AdobeMarkerDecidesForFourComponentsWhateverTheParameter)
{
    const std::string cmyk = Picture(24, 16, 4, 5);
    for (int transform : {0, 1}) {
        // For each value of the file's own transform flag, all three decoder parameters must give
        // exactly what RawDecode gives, so the parameter changes nothing for four components.
        const std::string jpeg = RawEncode(cmyk, 24, 16, 4, transform, 90);
        const std::string expected = RawDecode(jpeg);
        ASSERT_EQ(expected.size(), cmyk.size());
        for (GDCTEnums::ColorTransform t :
             {GDCTEnums::eDefaultTransform, GDCTEnums::eNoTransform, GDCTEnums::eTransform})
            EXPECT_TRUE(SameBytes(Decode(jpeg, t), expected)) << "file " << transform << ", parameter " << t;
    }
}

TEST(GDCTDecode, OtherTransformValuesAreRefusedAtConstruction)
{
    // Values outside the enum are refused with 40017 by both constructors; deletions is counted
    // afresh each pass.
    for (int value : {-2, 2, 100}) {
        int deletions = 0;
        EXPECT_EQ(ThrownId([&] {
                      GDCTDecode d(new TrackedStream("x", &deletions), GDCTEnums::ColorTransform(value));
                  }),
                  40017);
        // The constructor taking a pointer owns the source and deletes it even when it throws; the
        // one taking a reference leaves it, so the count stays at one.
        EXPECT_EQ(deletions, 1) << "the owned source goes";
        TrackedStream borrowed("x", &deletions);
        EXPECT_EQ(ThrownId([&] { GDCTDecode d(borrowed, GDCTEnums::ColorTransform(value)); }), 40017);
        EXPECT_EQ(deletions, 1) << "a borrowed one stays";
    }
}

std::vector<FilterCase> DecodeCases()
{
    std::vector<FilterCase> c;
    // Baseline, Progressive and Grayscale; each case makes its file and djpeg's expected output
    // only when the harness runs it.
    for (size_t i : {size_t(0), size_t(1), size_t(4)}) {
        const Kind& k = Kinds()[i];
        c.push_back({k.name, [k] {
                         const std::string jpeg = Made(k);
                         return FilterData{jpeg, Djpeg(jpeg)};
                     },
                     FilterTest::Factory<GDCTDecode>(GDCTEnums::eDefaultTransform), FilterTest::CloneRule::Continues, 0});
    }
    return c;
}

FILTER_CONTRACT(DCTDecode, DecodeCases());

TEST(GDCTDecode, ResetBeforeTheFirstReadDoesNothing)
{
    int deletions = 0;
    TrackedStream source(Made(Kinds()[0]), &deletions);
    GDCTDecode decoder(source, GDCTEnums::eDefaultTransform);
    // A Reset before any Read must neither reset nor read the source, and decoding afterwards
    // still gives djpeg's output.
    decoder.Reset();
    EXPECT_EQ(source.resets, 0);
    EXPECT_TRUE(source.requests.empty());
    EXPECT_TRUE(SameBytes(ReadAll(decoder, 1000), Djpeg(Made(Kinds()[0]))));
}

TEST(GDCTDecode, TheSourceIsReadInChunksOf1024Bytes)
{
    int deletions = 0;
    const std::string jpeg = Made(Kinds()[1]);
    TrackedStream source(jpeg, &deletions);
    GDCTDecode decoder(source, GDCTEnums::eDefaultTransform);
    ReadAll(decoder, 4096);
    ASSERT_FALSE(source.requests.empty());
    // Whatever the consumer asks for, each read from the source asks for exactly 1024 bytes.
    for (int32_t r : source.requests)
        EXPECT_EQ(r, 1024);
}

// Corrupt files: each throws 2456 on the first Read.
TEST(GDCTDecode, CorruptHeadersThrow2456)
{
    const std::string good = Made(Kinds()[0]);
    const size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string zeroWidth = good;
    // Width follows the SOF0 marker, its length, its precision and its height, at offsets 7 and 8;
    // both bytes zero give a width of 0.
    zeroWidth[sof + 7] = 0;
    zeroWidth[sof + 8] = 0;
    std::string badPrecision = good;
    badPrecision[sof + 4] = 12;
    // Keeps everything before the first Huffman table and ends the file there, so no scan follows.
    std::string noImage = good.substr(0, good.find("\xFF\xC4")) + "\xFF\xD9";
    std::string badComponent = good;
    const size_t sos = good.find("\xFF\xDA");
    // After the SOS marker come its length and the component count; offset 5 holds the first scan
    // component's id.
    badComponent[sos + 5] = 9;  // a component the frame does not have
    std::string badTable = good;
    const size_t dht = good.find("\xFF\xC4");
    for (int i = 0; i < 16; ++i)
        badTable[dht + 5 + i] = char(0xFF);  // more codes than a Huffman table holds
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"notJpeg", "GIF89a and more bytes than that"},
        {"startOnly", "\xFF\xD8"},
        {"zeroWidth", zeroWidth},
        {"twelveBitPrecision", badPrecision},
        {"tablesWithoutImage", noImage},
        {"unknownScanComponent", badComponent},
        {"overfullHuffmanTable", badTable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThrownId([&] { Decode(c.data, GDCTEnums::eDefaultTransform); }), cJPEGProblem) << c.name;
}

TEST(GDCTDecode, AfterAFailureTheDecoderEndsAndResetsCleanly)
{
    int deletions = 0;
    TrackedStream source("not a jpeg at all", &deletions);
    GDCTDecode decoder(source, GDCTEnums::eDefaultTransform);
    GBuffer out;
    EXPECT_EQ(ThrownId([&] { decoder.Read(out, 100); }), cJPEGProblem);
    // After the failure the decoder counts as ended: Read gives -1 rather than throwing again.
    EXPECT_EQ(decoder.Read(out, 100), -1);
    decoder.Reset();
    // Reset passes through to the source once, and the next Read parses the header again and fails
    // the same way.
    EXPECT_EQ(source.resets, 1);
    EXPECT_EQ(ThrownId([&] { decoder.Read(out, 100); }), cJPEGProblem) << "it starts again from the header";
}

// Puts the decoder's limits back when a test that changed them ends.
struct LimitsKept {
    const int64_t coefficients = GDCTDecode::sMaxCoefficientBytes;
    const int32_t scans = GDCTDecode::sMaxScans;
    ~LimitsKept()
    {
        GDCTDecode::sMaxCoefficientBytes = coefficients;
        GDCTDecode::sMaxScans = scans;
    }
};

// A progressive file with its frame's dimensions replaced.
std::string WithSize(std::string jpeg, int w, int h)
{
    const size_t sof = jpeg.find("\xFF\xC2");
    EXPECT_NE(sof, std::string::npos);
    // Height and width are big-endian 16-bit fields at offsets 5 to 8 after the SOF2 marker; 65000
    // is stored as 0xFD 0xE8.
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xFF);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xFF);
    return jpeg;
}

TEST(GDCTDecode, MultiScanFilesPastTheCoefficientLimitAreRefusedBeforeDecoding)
{
    const LimitsKept kept;
    const std::string huge = WithSize(Made(Kinds()[1]), 65000, 65000);
    int deletions = 0;
    TrackedStream source(huge, &deletions);
    GDCTDecode decoder(source, GDCTEnums::eDefaultTransform);
    GBuffer out;
    EXPECT_EQ(ThrownId([&] { decoder.Read(out, 100); }), cJPEGProblem);
    // 65000 x 65000 x 3 x 2 is about 25 billion bytes; the refusal comes after only the first
    // 1024-byte chunk, or the whole file if it is shorter.
    EXPECT_EQ(source.Position(), std::min<size_t>(huge.size(), 1024)) << "refused after the header's chunk";

    // The limit is exact: width x height x components x 2 bytes.
    const Kind& k = Kinds()[1];
    const std::string jpeg = Made(k);
    // For Progressive 70 x 50 x 3 x 2 = 21000 bytes: a limit of 20999 is refused and 21000
    // decodes.
    const int64_t need = int64_t(k.w) * k.h * 3 * 2;
    GDCTDecode::sMaxCoefficientBytes = need - 1;
    EXPECT_EQ(ThrownId([&] { Decode(jpeg, GDCTEnums::eDefaultTransform); }), cJPEGProblem);
    GDCTDecode::sMaxCoefficientBytes = need;
    EXPECT_TRUE(SameBytes(Decode(jpeg, GDCTEnums::eDefaultTransform), Djpeg(jpeg)));
    // A single-scan file decodes row by row and needs no limit.
    GDCTDecode::sMaxCoefficientBytes = 0;
    const std::string baseline = Made(Kinds()[0]);
    EXPECT_TRUE(SameBytes(Decode(baseline, GDCTEnums::eDefaultTransform), Djpeg(baseline)));
}

TEST(GDCTDecode, FilesWithMoreScansThanTheLimitEndWith2456)
{
    const LimitsKept kept;
    const std::string jpeg = Made(Kinds()[1]);
    int scans = 0;
    // Counts SOS markers to learn the file's number of scans; a limit one below that is refused
    // and a limit equal to it decodes.
    for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
        ++scans;
    ASSERT_GT(scans, 3);
    GDCTDecode::sMaxScans = scans - 1;
    EXPECT_EQ(ThrownId([&] { Decode(jpeg, GDCTEnums::eDefaultTransform); }), cJPEGProblem);
    GDCTDecode::sMaxScans = scans;
    EXPECT_TRUE(SameBytes(Decode(jpeg, GDCTEnums::eDefaultTransform), Djpeg(jpeg)));
}

// A source that fails after some bytes with an exception of its own.
class FailingSource : public GInStream {
public:
    // Serves data until its position reaches failAt, then throws 31337 on every read; failAt 0
    // throws on the first read.
    FailingSource(std::string data, size_t failAt) : mData(std::move(data)), mFailAt(failAt) {}
    GInStream* CreateClone() const override { return nullptr; }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        if (mPos >= mFailAt)
            throw GSimpleException(31337);
        const size_t n = std::min<size_t>(size_t(max), mData.size() - mPos);
        out = Buf(mData.substr(mPos, n));
        mPos += n;
        // At the end of the data it returns -1, not 0.
        return n ? int32_t(n) : -1;
    }
    void Reset() override { mPos = 0; }

private:
    std::string mData;
    size_t mFailAt;
    size_t mPos = 0;
};

TEST(GDCTDecode, TheSourcesOwnExceptionPassesThrough)
{
    const std::string jpeg = Made(Kinds()[0]);
    // Offsets past the end of the file are skipped; the decoder owns the source, and the id must
    // stay 31337 rather than become 2456.
    for (size_t failAt : {size_t(0), size_t(1024), size_t(2048)}) {
        if (failAt >= jpeg.size())
            continue;
        GDCTDecode decoder(new FailingSource(jpeg, failAt), GDCTEnums::eDefaultTransform);
        EXPECT_EQ(ThrownId([&] { CodecTest::Drain(decoder, 100); }), 31337) << failAt;
    }
    // A standard exception too, not only the framework's.
    int deletions = 0;
    TrackedStream source(jpeg, &deletions);
    // TrackedStream then throws std::runtime_error, which must also reach the caller unchanged.
    source.throwOnRead = true;
    GDCTDecode decoder(source, GDCTEnums::eDefaultTransform);
    GBuffer out;
    EXPECT_THROW(decoder.Read(out, 10), std::runtime_error);
}

}  // namespace
