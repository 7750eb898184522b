// The JPEG encoder: its data against libjpeg used directly and its pixels
// against cjpeg's (decoded by djpeg), its markers, the quality range, short
// sources and restarts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodecTestData.h"
#include "DCTTestSupport.h"
#include "FilterHarness.h"
#include "GDCTEncode.h"
#include "GMemoryInStream.h"

namespace {

using namespace DCTTest;
using namespace StreamTest;
using CodecTest::ThrownId;
using FilterTest::FilterCase;
using FilterTest::FilterData;

std::string Encode(const std::string& samples, int w, int h, int components, GDCTEnums::ColorTransform transform,
                   int quality, int32_t request = 1 << 20)
{
    GMemoryInStream source(new GBuffer(Buf(samples)));
    GDCTEncode encoder(source, w, h, components, transform, quality);
    return ReadAll(encoder, request);
}

TEST(GDCTEncode, DecodesToThePixelsOfCjpegBaselineAtEachQuality)
{
    const int w = 61, h = 45;
    const std::string rgb = Picture(w, h, 3, 4);
    for (int q : {0, 50, 75, 95}) {
        const std::string ours = Encode(rgb, w, h, 3, GDCTEnums::eDefaultTransform, q);
        const std::string theirs = Cjpeg(w, h, 3, rgb, {"-quality", std::to_string(q), "-baseline"});
        const std::string pixels = Djpeg(ours);
        ASSERT_EQ(pixels.size(), rgb.size()) << q;
        EXPECT_TRUE(SameBytes(pixels, Djpeg(theirs))) << "quality " << q;
        EXPECT_NE(ours, theirs) << "the markers differ";
    }
}

TEST(GDCTEncode, GivesLibjpegsBytesForItsSettings)
{
    const struct {
        int components;
        GDCTEnums::ColorTransform transform;
        int resolved;
    } cases[] = {
        {3, GDCTEnums::eDefaultTransform, 1}, {3, GDCTEnums::eNoTransform, 0}, {1, GDCTEnums::eDefaultTransform, 0},
        {1, GDCTEnums::eTransform, 0},        {2, GDCTEnums::eTransform, 0},   {4, GDCTEnums::eTransform, 1},
    };
    for (const auto& c : cases) {
        const std::string samples = Picture(33, 20, c.components, 8);
        EXPECT_TRUE(SameBytes(Encode(samples, 33, 20, c.components, c.transform, 60),
                              RawEncode(samples, 33, 20, c.components, c.resolved, 60)))
            << c.components << " components, transform " << c.transform;
    }
}

TEST(GDCTEncode, StartsWithAnAdobeSegmentAndHasNoJFIFHeader)
{
    const std::string jpeg = Encode(Picture(16, 16, 3), 16, 16, 3, GDCTEnums::eTransform, 75);
    ASSERT_GT(jpeg.size(), 20u);
    EXPECT_EQ(jpeg.substr(0, 4), std::string("\xFF\xD8\xFF\xEE", 4));
    EXPECT_EQ(jpeg.substr(6, 5), "Adobe");
    EXPECT_EQ(jpeg[17], 1) << "the transform flag: YCbCr";
    EXPECT_EQ(jpeg.find("\xFF\xE0"), std::string::npos) << "no APP0";
    EXPECT_EQ(jpeg.find("JFIF"), std::string::npos);
    EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos) << "a baseline frame";
}

TEST(GDCTEncode, QualityIsClampedToZeroToNinetyFive)
{
    const std::string rgb = Picture(24, 24, 3, 2);
    const std::string q0 = Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, 0);
    const std::string q95 = Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, 95);
    EXPECT_NE(q0, q95);
    EXPECT_TRUE(SameBytes(Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, -10), q0));
    EXPECT_TRUE(SameBytes(Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, 100), q95));
    EXPECT_TRUE(SameBytes(Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, 96), q95));
    EXPECT_NE(Encode(rgb, 24, 24, 3, GDCTEnums::eDefaultTransform, 94), q95);
}

TEST(GDCTEncode, ASourceOneByteShortThrowsOnTheReadThatReachesTheLastRow)
{
    const int w = 20, h = 40;
    const std::string rgb = Picture(w, h, 3);
    int deletions = 0;
    TrackedStream source(rgb.substr(0, rgb.size() - 1), &deletions);
    GDCTEncode encoder(source, w, h, 3, GDCTEnums::eDefaultTransform, 75);
    GBuffer out;
    int32_t thrown = 0;
    for (int reads = 0; thrown == 0 && reads < 10000; ++reads) {
        const size_t before = source.requests.size();
        thrown = ThrownId([&] { ASSERT_GE(encoder.Read(out, 50), 1); });
        if (thrown == 0)
            EXPECT_LT(source.requests.size(), size_t(h)) << "the last row was asked for without a throw";
        else
            EXPECT_LT(before, size_t(h));
    }
    EXPECT_EQ(thrown, 2453);
    EXPECT_EQ(source.requests.size(), size_t(h));
    for (int32_t r : source.requests)
        EXPECT_EQ(r, w * 3) << "one request per row";
}

TEST(GDCTEncode, ResetMidwayGivesTheSameBytesAgain)
{
    const std::string rgb = Picture(50, 50, 3);
    const std::string whole = RawEncode(rgb, 50, 50, 3, 1, 75);
    int deletions = 0;
    TrackedStream source(rgb, &deletions);
    GDCTEncode encoder(source, 50, 50, 3, GDCTEnums::eDefaultTransform, 75);
    EXPECT_EQ(ReadSome(encoder, 10), whole.substr(0, 10));
    encoder.Reset();
    EXPECT_EQ(source.resets, 1);
    EXPECT_TRUE(SameBytes(ReadAll(encoder, 333), whole));
}

TEST(GDCTEncode, BadParametersThrow)
{
    const std::string rgb = Picture(8, 8, 3);
    const struct {
        int w, h, components;
        int32_t id;
    } cases[] = {
        {0, 8, 3, 2456}, {8, 0, 3, 2456}, {-1, 8, 3, 2456}, {70000, 1, 1, 2456}, {8, 8, 0, 2456}, {8, 8, 11, 2456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThrownId([&] { Encode(rgb, c.w, c.h, c.components, GDCTEnums::eNoTransform, 50); }), c.id)
            << c.w << "x" << c.h << "x" << c.components;
    int deletions = 0;
    EXPECT_EQ(ThrownId([&] {
                  GDCTEncode e(new TrackedStream(rgb, &deletions), 8, 8, 3, GDCTEnums::ColorTransform(3), 50);
              }),
              40017);
    EXPECT_EQ(deletions, 1);
}

TEST(GDCTEncode, TheSourcesOwnExceptionPassesThrough)
{
    int deletions = 0;
    TrackedStream source(Picture(8, 8, 3), &deletions);
    source.throwOnRead = true;
    GDCTEncode encoder(source, 8, 8, 3, GDCTEnums::eDefaultTransform, 50);
    GBuffer out;
    EXPECT_THROW(encoder.Read(out, 4096), std::runtime_error);
}

std::vector<FilterCase> EncodeCases()
{
    std::vector<FilterCase> c;
    c.push_back({"RGB", [] {
                     const std::string rgb = Picture(90, 70, 3, 3);
                     return FilterData{rgb, RawEncode(rgb, 90, 70, 3, 1, 75)};
                 },
                 FilterTest::Factory<GDCTEncode>(int32_t(90), int32_t(70), int32_t(3), GDCTEnums::eDefaultTransform,
                                                 int32_t(75)),
                 FilterTest::CloneRule::Null, -1});
    c.push_back({"Gray", [] {
                     const std::string gray = Picture(300, 20, 1, 3);
                     return FilterData{gray, RawEncode(gray, 300, 20, 1, 0, 30)};
                 },
                 FilterTest::Factory<GDCTEncode>(int32_t(300), int32_t(20), int32_t(1), GDCTEnums::eDefaultTransform,
                                                 int32_t(30)),
                 FilterTest::CloneRule::Null, -1});
    return c;
}

FILTER_CONTRACT(DCTEncode, EncodeCases());

}  // namespace
