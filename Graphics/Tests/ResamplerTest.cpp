/*
 * Tests GImageResampler through its static helpers, small hand-worked images, and properties that
 * must hold at any size. Images go in as sample lists packed by Samples into a Source and come out
 * through ReadWhole and Values, in rows of width x components samples. Later tests cover the
 * in-between reduction stage, overshoot on hard edges, constant images, wide sums, sources that
 * end early, and block means of packed or byte-sized samples matched against the same values
 * stored as 32 bits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GImageResampler.h"
#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using R = GImageResampler;

namespace {

// Input rows hold w * c samples and output rows ow * c, so packed depths pad each row on its own.
std::vector<uint32_t> Resample(const std::vector<uint32_t>& samples, int32_t w, int32_t h, int32_t c, int32_t bits,
                               int32_t ow, int32_t oh, R::ResampleMethod method)
{
    R r(new Source(Samples(samples, bits, w * c)), GSizeBase<int32_t>(w, h), c, bits, GSizeBase<int32_t>(ow, oh),
        method);
    return Values(ReadWhole(r), bits, ow * c);
}

}  // namespace

TEST(GImageResampler, HelpersFollowTheirFormulas)
{
    // CatMull gives its second point at 0 and its third at 1.
    EXPECT_DOUBLE_EQ(R::CatMull(0, 7, 3, 9, 1), 3);
    EXPECT_DOUBLE_EQ(R::CatMull(1, 7, 3, 9, 1), 9);
    EXPECT_DOUBLE_EQ(R::CatMull(0.5, 0, 0, 1, 1), 0.5);
    EXPECT_DOUBLE_EQ(R::CatMull(0.5, 0, 0, 1, 0), 0.5625);  // -0.5 * (0.375 - 1 - 0.5): it bulges
    // The cubic B-spline weights: 4/6 at 0, 1/6 at distance 1, none from distance 2 on.
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(0), 4.0 / 6);
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(1), 1.0 / 6);
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(-1), 1.0 / 6);
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(2), 0);
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(-2.5), 0);
    EXPECT_DOUBLE_EQ(R::BSplineWeighingFunction(0.5), 23.0 / 48);
    EXPECT_DOUBLE_EQ(R::PositiveRamp(-3), 0);
    EXPECT_DOUBLE_EQ(R::PositiveRamp(2.5), 2.5);
    // Block sizes round up: 10 over 3 needs 4, and the largest 32-bit value over 2 gives 2^31
    // without overflowing.
    EXPECT_EQ(R::CalculateBlockSize(10, 3), 4u);
    EXPECT_EQ(R::CalculateBlockSize(9, 3), 3u);
    EXPECT_EQ(R::CalculateBlockSize(4294967295u, 2), 2147483648u);
    // Blocks of 4 cover 10 in 3 blocks starting at 0, 4 and 8; 4 blocks of 2 for 5 would start the
    // last at 6.
    EXPECT_TRUE(R::IsValidBlockSize(4, 10, 3));
    EXPECT_FALSE(R::IsValidBlockSize(3, 10, 3));  // too short
    EXPECT_FALSE(R::IsValidBlockSize(5, 10, 3));  // the last block starts outside
    EXPECT_FALSE(R::IsValidBlockSize(2, 5, 4));
    EXPECT_DOUBLE_EQ(R::GetLowThreshold(R::cMean3x3), 2.0);
    for (R::ResampleMethod m : {R::cBicubic, R::cBilinear, R::cBSpline})
        EXPECT_DOUBLE_EQ(R::GetLowThreshold(m), 1.5);
    for (R::ResampleMethod m : {R::cNearest, R::cBlockAverage})
        EXPECT_GT(R::GetLowThreshold(m), 1e36);
    // 1000 to 100 at threshold 2 gives 200, blocks of 5; at 1.5 it gives 167, that is 1000 / 6
    // rounded up; sources not large enough keep their size.
    EXPECT_EQ(R::GetInBetweenSize(1000, 100, 2.0), 200u);
    EXPECT_EQ(R::GetInBetweenSize(1000, 100, 1.5), 167u);
    EXPECT_EQ(R::GetInBetweenSize(200, 100, 2.0), 200u);
    EXPECT_EQ(R::GetInBetweenSize(50, 100, 1.5), 50u);
}

TEST(GImageResampler, EdgeCases)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> in;
        int32_t w, h, c, bits, ow, oh;
        R::ResampleMethod method;
        std::vector<uint32_t> expected;
    };
    std::vector<uint32_t> noise;
    // Random 16-bit noise, 7 x 5 pixels of 3 channels.
    for (uint32_t v : Values(StreamTest::RandomBytes(9, 7 * 5 * 3 * 2), 16))
        noise.push_back(v);
    // Block means 2.5, 4.5, 10.5 and 12.5 all come out rounded up. 5 columns to 2 take blocks of 3
    // and 2 (means 20, 45); to 4 they take blocks of 2 starting at 0, 2, 4 and 6, and the one at 6
    // lies outside, so it repeats the last column, 50.
    const Case cases[] = {
        {"equal sizes by method 1 return the image", noise, 7, 5, 3, 16, 7, 5, R::cNearest, noise},
        {"4 x 4 to 2 x 2 by method 5: the rounded means of the blocks",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4, 4, 1, 8, 2, 2, R::cBlockAverage,
         {3, 5, 11, 13}},
        {"5 to 2 columns: blocks of 3 and 2", {10, 20, 30, 40, 50}, 5, 1, 1, 8, 2, 1, R::cBlockAverage, {20, 45}},
        {"a block that starts beyond the image averages the last column",
         {10, 20, 30, 40, 50}, 5, 1, 1, 8, 4, 1, R::cBlockAverage, {15, 35, 50, 50}},
        {"a block that starts beyond the image averages the last row",
         {10, 20, 30, 40, 50}, 1, 5, 1, 16, 1, 4, R::cBlockAverage, {15, 35, 50, 50}},
        {"1 bit doubled by method 1", {1, 0, 1, 1, 0, 0, 1, 0, 0, 1}, 5, 2, 1, 1, 10, 4, R::cNearest,
         {1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1,
          0, 0, 1, 1, 0, 0, 0, 0, 1, 1}},
        {"3 x 3 mean of a reduction by 3", {9, 9, 9, 0, 0, 0, 18, 18, 18, 9, 9, 9, 0, 0, 0, 18, 18, 18,
                                            9, 9, 9, 0, 0, 0, 18, 18, 18},
         9, 3, 1, 8, 3, 1, R::cMean3x3, {9, 0, 18}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resample(c.in, c.w, c.h, c.c, c.bits, c.ow, c.oh, c.method), c.expected) << c.what;
}

TEST(GImageResampler, OneBitRowsComeBackPackedAndPadded)
{
    // A row of 10 one-bit samples fills a byte and two bits: 1100111100 padded gives 0xCF 0x00,
    // the second row 0x30 0xC0, and nearest repeats each row twice.
    R r(new Source(Samples({1, 0, 1, 1, 0, 0, 1, 0, 0, 1}, 1, 5)), GSizeBase<int32_t>(5, 2), 1, 1,
        GSizeBase<int32_t>(10, 4), R::cNearest);
    EXPECT_EQ(ReadWhole(r), std::string("\xCF\x00\xCF\x00\x30\xC0\x30\xC0", 8));
}

TEST(GImageResampler, LargeReductionsGoThroughAnInBetweenSize)
{
    struct Case {
        R::ResampleMethod method;
        int32_t workingWidth, workingHeight;
    };
    // Working sizes for 1000 x 60 to 100 x 30: in each case only the width changes.
    const Case cases[] = {
        {R::cMean3x3, 200, 60},  // blocks of 5 (height 60 <= 2 x 30 needs none)
        {R::cBicubic, 167, 60},  // blocks of 6
        {R::cBilinear, 167, 60},
        {R::cBSpline, 167, 60},
        {R::cNearest, 1000, 60},  // never a stage
        {R::cBlockAverage, 1000, 60},
    };
    const std::string image = StreamTest::RandomBytes(3, 1000 * 60);
    for (const Case& c : cases) {
        R r(new Source(image), GSizeBase<int32_t>(1000, 60), 1, 8, GSizeBase<int32_t>(100, 30), c.method);
        EXPECT_EQ(r.GetWorkingSize(), GSizeBase<int32_t>(c.workingWidth, c.workingHeight)) << c.method;
        EXPECT_EQ(r.HasInBetweenStage(), c.workingWidth != 1000) << c.method;
        // With one 8-bit channel the output is exactly 100 x 30 bytes.
        EXPECT_EQ(ReadWhole(r).size(), 100u * 30u);
    }
    // The stage's output is what a block-average resampler to that size gives.
    R staged(new Source(image), GSizeBase<int32_t>(1000, 60), 1, 8, GSizeBase<int32_t>(100, 30), R::cMean3x3);
    R twoStep(new R(new Source(image), GSizeBase<int32_t>(1000, 60), 1, 8, GSizeBase<int32_t>(200, 60),
                    R::cBlockAverage),
              GSizeBase<int32_t>(200, 60), 1, 8, GSizeBase<int32_t>(100, 30), R::cMean3x3);
    // Its source is already 200 x 60, at most twice 100 x 30 in each direction, so no second stage
    // starts.
    EXPECT_FALSE(twoStep.HasInBetweenStage());
    EXPECT_EQ(ReadWhole(staged), ReadWhole(twoStep));
}

TEST(GImageResampler, CatmullRomOnASharpEdgeStaysInRange)
{
    // Overshoot beyond 15 or below 0 would wrap in 4 bits and break the
    // rise across the edge.
    std::vector<uint32_t> edge;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x)
            edge.push_back(x < 4 ? 0 : 15);
    for (R::ResampleMethod m : {R::cBicubic, R::cBSpline}) {
        // An 8 x 4 four-bit edge enlarged to 29 x 7 by bicubic and by B-spline.
        const std::vector<uint32_t> out = Resample(edge, 8, 4, 1, 4, 29, 7, m);
        ASSERT_EQ(out.size(), 29u * 7u);
        for (int32_t y = 0; y < 7; ++y) {
            // Each output row must start at 0, end at 15 and never fall in between.
            EXPECT_EQ(out[size_t(y) * 29], 0u);
            EXPECT_EQ(out[size_t(y) * 29 + 28], 15u);
            for (int32_t x = 1; x < 29; ++x)
                EXPECT_LE(out[size_t(y) * 29 + x - 1], out[size_t(y) * 29 + x]) << "method " << m << " at " << x;
        }
    }
}

TEST(GImageResampler, EnlargingAConstantImageKeepsTheConstant)
{
    // Method 3 included: its edge sample stands in for the missing
    // neighbour (leaving the term out would fade the last row and column).
    struct Case {
        int32_t bits;
        uint32_t value;
    };
    const Case cases[] = {{8, 200}, {16, 51234}, {32, 4294967295u}, {4, 9}, {32, 3000000001u}};
    for (const Case& c : cases)
        for (int m = 0; m <= 5; ++m) {
            const std::vector<uint32_t> in(5 * 3 * 2, c.value);
            // 5 x 3 pixels of 2 channels go to 10 x 6 by each of the six methods.
            const std::vector<uint32_t> out = Resample(in, 5, 3, 2, c.bits, 10, 6, R::ResampleMethod(m));
            EXPECT_EQ(out, std::vector<uint32_t>(10 * 6 * 2, c.value)) << c.bits << " bits, method " << m;
        }
}

TEST(GImageResampler, SumsOfLargeSamplesDoNotOverflow)
{
    // 9 or 4 samples of 32 bits, and a block of 90,000 16-bit samples,
    // overflow a 32-bit sum.
    struct Case {
        int32_t w, h, bits, ow, oh;
        R::ResampleMethod method;
        uint32_t value;
    };
    // 90,000 x 65535 is about 5.9e9, and 4 x 4000000000 is 1.6e10, both past 2^32.
    const Case cases[] = {
        {6, 6, 32, 2, 2, R::cMean3x3, 4294967295u},
        {6, 6, 32, 3, 3, R::cBlockAverage, 4000000000u},
        {300, 300, 16, 1, 1, R::cBlockAverage, 65535},
        {40, 40, 32, 7, 7, R::cBicubic, 4294967295u},  // the in-between stage sums blocks too
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> in(size_t(c.w) * size_t(c.h), c.value);
        // A constant image must come out as the same constant at the output size.
        EXPECT_EQ(Resample(in, c.w, c.h, 1, c.bits, c.ow, c.oh, c.method),
                  std::vector<uint32_t>(size_t(c.ow) * size_t(c.oh), c.value))
            << c.w << " x " << c.h << " by method " << c.method;
    }
}

TEST(GImageResampler, ASourceEndingEarlyGivesZeroRows)
{
    // Two of four rows: the rest are read as zeros.
    R r(new Source(std::string("\x10\x20\x30\x40", 4)), GSizeBase<int32_t>(2, 4), 1, 8, GSizeBase<int32_t>(2, 4),
        R::cNearest);
    // Two of four 8-bit rows of 2 pixels are held; nearest at equal size copies them and fills
    // rows 3 and 4 with zeros.
    EXPECT_EQ(ReadWhole(r), std::string("\x10\x20\x30\x40\0\0\0\0", 8));
}

namespace {

// The block means of narrow samples (read straight from the raw rows) and of
// the same values as 32-bit samples (read through the scanline cache).
void ExpectBlockMeansAsWide(const std::vector<uint32_t>& in, int32_t w, int32_t h, int32_t c, int32_t bits, int32_t ow,
                            int32_t oh, size_t sourceSamples, const std::string& what)
{
    const int32_t rowSamples = w * c;
    std::string narrow = Samples(in, bits, rowSamples);
    std::string wide = Samples(in, 32, rowSamples);
    // A source that ends early: cut at a sample (a row of packed bits is
    // cut at its end).
    if (sourceSamples < in.size()) {
        // Byte depths are cut at whole samples, packed rows only at whole rows: 5 held samples of
        // 12-sample rows keep no row when packed but 5 bytes at 8 bits. The wide source keeps the
        // same samples at 4 bytes each.
        narrow.resize(bits >= 8 ? sourceSamples * size_t(bits / 8)
                                : sourceSamples / size_t(rowSamples) * ((size_t(rowSamples) * bits + 7) / 8));
        wide.resize((bits >= 8 ? sourceSamples : sourceSamples / size_t(rowSamples) * size_t(rowSamples)) * 4);
    }
    R fast(new Source(narrow), GSizeBase<int32_t>(w, h), c, bits, GSizeBase<int32_t>(ow, oh), R::cBlockAverage);
    R general(new Source(wide), GSizeBase<int32_t>(w, h), c, 32, GSizeBase<int32_t>(ow, oh), R::cBlockAverage);
    // Requests of 777 bytes cross row boundaries; Values unpacks each output at its own depth so
    // the lists compare directly.
    EXPECT_EQ(Values(ReadWhole(fast, 777), bits, ow * c), Values(ReadWhole(general, 777), 32, ow * c)) << what;
}

std::vector<uint32_t> RandomValues(std::mt19937& gen, size_t n, int32_t bits)
{
    std::vector<uint32_t> v(n);
    // 1u << 32 would be undefined, so 32 bits take the full mask.
    const uint32_t high = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (uint32_t& x : v)
        x = gen() % 4 == 0 ? high : gen() % 4 == 0 ? 0 : gen() & high;
    return v;
}

}  // namespace

TEST(GImageResampler, BlockMeansOfNarrowSamplesAreThoseOfTheSameValuesAs32Bits)
{
    struct Case {
        const char* what;
        int32_t w, h, c, ow, oh;
        double sourceShare;  // of the samples the source holds
    };
    const Case cases[] = {
        {"blocks of 4 x 4", 16, 12, 3, 4, 3, 1},
        {"a last block cut short", 10, 7, 1, 3, 2, 1},
        {"blocks starting beyond the image (last column and row again)", 5, 5, 2, 4, 4, 1},
        {"rows and columns each one block", 9, 6, 4, 1, 1, 1},
        {"no reduction", 6, 4, 3, 6, 4, 1},
        {"one pixel", 1, 1, 1, 1, 1, 1},
        {"a source ending inside the image", 12, 9, 3, 5, 4, 0.4},
        {"a source ending inside the first row", 12, 9, 1, 4, 3, 0.05},
        {"an empty source", 8, 8, 1, 2, 2, 0},
        {"blocks beyond the image from a short source", 5, 7, 1, 4, 5, 0.5},
    };
    std::mt19937 gen(5);
    for (int32_t bits : {1, 2, 4, 8, 16})
        for (const Case& k : cases) {
            // n counts samples: w x h x c.
            const size_t n = size_t(k.w) * size_t(k.h) * size_t(k.c);
            // For example 0.4 of 12 x 9 x 3 = 324 samples holds 129.
            ExpectBlockMeansAsWide(RandomValues(gen, n, bits), k.w, k.h, k.c, bits, k.ow, k.oh,
                                   size_t(double(n) * k.sourceShare), std::string(k.what) + ", " + std::to_string(bits) + " bits");
        }
}

TEST(GImageResampler, BlockMeansOfNarrowSamplesAreThoseOfTheSameValuesAs32BitsOnRandomImages)
{
    std::mt19937 gen(88);
    for (int t = 0; t < 200; ++t) {
        const int32_t bits = std::vector<int32_t>{1, 2, 4, 8, 16}[gen() % 5];
        // Random sizes up to 60 x 40 with 1 to 4 channels; the output never exceeds the input in
        // either direction.
        const int32_t w = 1 + int32_t(gen() % 60), h = 1 + int32_t(gen() % 40), c = 1 + int32_t(gen() % 4);
        const int32_t ow = 1 + int32_t(gen() % uint32_t(w)), oh = 1 + int32_t(gen() % uint32_t(h));
        const size_t n = size_t(w) * size_t(h) * size_t(c);
        // One case in five gets a source holding a random count of samples from 0 to n; the rest
        // hold the whole image.
        const size_t held = gen() % 5 == 0 ? gen() % (n + 1) : n;
        ExpectBlockMeansAsWide(RandomValues(gen, n, bits), w, h, c, bits, ow, oh, held,
                               "case " + std::to_string(t) + ": " + std::to_string(w) + " x " + std::to_string(h) +
                                   " x " + std::to_string(c) + " to " + std::to_string(ow) + " x " + std::to_string(oh) +
                                   ", " + std::to_string(bits) + " bits, " + std::to_string(held) + " samples held");
    }
}
