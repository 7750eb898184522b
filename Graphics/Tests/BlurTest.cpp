/*
 * Tests the Gaussian blur and unsharp mask image filters by running byte strings through them and
 * comparing whole outputs, read to the end with ReadWhole. Blur and Sharpen build a filter over a
 * source of the given width, height, components and bit depth. The cases cover kernel shape, zero
 * or invalid radii, constant images, edge handling, sources that end early, threshold and amount
 * limits, 1-bit packing, and sources that cannot be cloned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GImageGaussianBlur.h"
#include "GImageUnsharpMask.h"
#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using StreamTest::SameBytes;

namespace {

std::string Blur(const std::string& image, int32_t w, int32_t h, int32_t c, int32_t bits, double radius)
{
    GImageGaussianBlur b(new Source(image), GSizeBase<int32_t>(w, h), c, bits, radius);
    return ReadWhole(b, 1000);
}

std::string Sharpen(GInStream* source, int32_t w, int32_t h, int32_t c, int32_t bits, int32_t amount,
                    double radius, int32_t threshold)
{
    GImageUnsharpMask u(source, GSizeBase<int32_t>(w, h), c, bits, amount, radius, threshold);
    return ReadWhole(u, 777);
}

}  // namespace

TEST(GImageGaussianBlur, KernelWidthsAndEndWeights)
{
    struct Case {
        double radius;
        double R;
        int32_t K;
        double endScale;  // the fraction the end weights are scaled by
    };
    // The pixel radius is three times the radius. The table fits a width of 2 * ceil(R) + 1 and an
    // end factor of R - (ceil(R) - 1): radius 0.5 gives R = 1.5, width 5 and ends scaled by 0.5.
    const Case cases[] = {{1, 3, 7, 1}, {0.5, 1.5, 5, 0.5}, {0.3, 0.9, 3, 0.9}, {2.5, 7.5, 17, 0.5}};
    for (const Case& c : cases) {
        GImageGaussianBlur b(new Source(""), GSizeBase<int32_t>(3, 3), 1, 8, c.radius);
        EXPECT_DOUBLE_EQ(b.GetPixelRadius(), c.R);
        ASSERT_EQ(b.GetKernelWidth(), c.K);
        const GTable<double>& k = b.GetKernel();
        ASSERT_EQ(k.GetCount(), c.K);
        double sum = 0;
        for (int32_t i = 0; i < c.K; ++i)
            sum += k[i];
        EXPECT_NEAR(sum, 1, 1e-15);
        const int32_t e = c.K / 2;
        for (int32_t i = 0; i < e; ++i)
            EXPECT_DOUBLE_EQ(k[i], k[c.K - 1 - i]) << "symmetric";
        // Gaussian of sigma = radius between neighbours, the ends scaled.
        const double s2 = 2 * c.radius * c.radius;
        if (c.K >= 5) {
            // With e the half-width, k[1] and k[2] lie e - 1 and e - 2 from the centre; the check
            // needs a width of at least 5 so that k[2] is not itself an end weight.
            EXPECT_NEAR(k[1] / k[2], std::exp(-((e - 1.0) * (e - 1.0) - (e - 2.0) * (e - 2.0)) / s2), 1e-12);
        }
        // Only the end weight carries the scale factor on top of the Gaussian ratio.
        EXPECT_NEAR(k[0] / k[1], c.endScale * std::exp(-(e * e - (e - 1.0) * (e - 1.0)) / s2), 1e-12);
    }
}

TEST(GImageGaussianBlur, NoRadiusPassesTheImageThrough)
{
    const std::string image = StreamTest::RandomBytes(11, 9 * 7 * 3);
    // A radius of zero, a negative radius and a NaN radius all mean no blur.
    for (double radius : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(SameBytes(Blur(image, 9, 7, 3, 8, radius), image)) << radius;
        // 1 bit: 9 x 3 samples leave 5 pad bits per row, which come back zero.
        const std::string packed = Samples(Values(StreamTest::RandomBytes(12, 4 * 7), 1, 27), 1, 27);
        EXPECT_TRUE(SameBytes(Blur(packed, 9, 7, 3, 1, radius), packed)) << radius;
    }
}

TEST(GImageGaussianBlur, AConstantImageStaysConstantAtEveryRadius)
{
    // Truncating the sums literally turns 200 into 199 at 36 of these radii.
    struct Case {
        int32_t bits;
        uint32_t value;
    };
    // Constant values at 8, 16, 32 and 4 bits, some near the top of their range, must survive
    // every radius from 0.1 to 10.0.
    const Case cases[] = {{8, 200}, {16, 51400}, {32, 3000000000u}, {4, 13}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> flat(size_t(11 * 6 * 3), c.value);
        const std::string image = Samples(flat, c.bits, 33);
        for (int tenth = 1; tenth <= 100; ++tenth) {
            const double radius = tenth / 10.0;
            EXPECT_EQ(Values(Blur(image, 11, 6, 3, c.bits, radius), c.bits, 33), flat)
                << c.bits << " bits, radius " << radius;
        }
    }
}

TEST(GImageGaussianBlur, EdgesBlurAgainstCopiesOfThemselves)
{
    // A one-pixel-wide image is a column of an image whose columns are all
    // alike; a one-row image is a row of an image whose rows are all alike.
    const std::string column = StreamTest::RandomBytes(13, 12 * 2);  // 12 rows of 2 components
    std::string wide;
    for (size_t r = 0; r < 12; ++r)
        for (int x = 0; x < 5; ++x)
            wide += column.substr(r * 2, 2);
    const std::string blurredWide = Blur(wide, 5, 12, 2, 8, 1.5);
    std::string middleColumn;
    // Row r of the 5-pixel-wide result starts at byte r * 10, and its middle pixel at offset 4
    // within that row.
    for (size_t r = 0; r < 12; ++r)
        middleColumn += blurredWide.substr(r * 10 + 4, 2);
    EXPECT_EQ(Blur(column, 1, 12, 2, 8, 1.5), middleColumn);

    const std::string row = StreamTest::RandomBytes(14, 10 * 2 * 2);  // 10 pixels, 2 components, 16 bits
    std::string tall;
    for (int y = 0; y < 7; ++y)
        tall += row;
    const std::string blurredTall = Blur(tall, 10, 7, 2, 16, 0.8);
    // Row 3 of the seven-row result; each row is 10 pixels of 2 components of 2 bytes, 40 bytes in
    // all.
    EXPECT_EQ(Blur(row, 10, 1, 2, 16, 0.8), blurredTall.substr(3 * 40, 40));
}

TEST(GImageGaussianBlur, ASourceEndingEarlyBlursZeroRows)
{
    const std::string image = StreamTest::RandomBytes(15, 8 * 10);
    // The cut ends 3 bytes into row 6 of 10, and the rest must blur exactly as the explicitly
    // zero-padded source does.
    const std::string cut = image.substr(0, 8 * 6 + 3);
    std::string padded = cut + std::string(image.size() - cut.size(), '\0');
    EXPECT_EQ(Blur(cut, 8, 10, 1, 8, 1), Blur(padded, 8, 10, 1, 8, 1));
}

TEST(GImageUnsharpMask, EdgeCases)
{
    const std::string noise = StreamTest::RandomBytes(21, 17 * 11 * 3 * 2);
    struct Case {
        const char* what;
        int32_t bits, amount, threshold;
        double radius;
        bool same;  // the output is the source
    };
    // A threshold above twice the largest difference leaves every pixel as it was: 511 exceeds 2 *
    // 255 at 8 bits, and 131071 exceeds 2 * 65535 at 16 bits.
    const Case cases[] = {
        {"amount 0", 8, 0, 0, 1.5, true},
        {"amount 0 at 16 bits", 16, 0, 3, 2.5, true},
        {"a threshold above twice the largest difference", 8, 500, 511, 1, true},
        {"a threshold above twice the largest difference at 16 bits", 16, 250, 131071, 0.7, true},
        {"a smaller threshold", 8, 500, 200, 1, false},
        {"an ordinary mask", 16, 150, 4, 1, false},
    };
    for (const Case& c : cases) {
        // Bytes for 17 x 11 pixels of 3 components at 1 or 2 bytes per sample.
        const std::string image = noise.substr(0, size_t(17 * 11 * 3 * (c.bits / 8)));
        const std::string out = Sharpen(new Source(image), 17, 11, 3, c.bits, c.amount, c.radius, c.threshold);
        ASSERT_EQ(out.size(), image.size()) << c.what;
        EXPECT_EQ(out == image, c.same) << c.what;
    }
}

TEST(GImageUnsharpMask, OneBitImagesStayOneBitAndPacked)
{
    // 13 samples a row: 3 pad bits.
    std::vector<uint32_t> bits;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            bits.push_back((x / 3 + y / 2) % 2);
    const std::string packed = Samples(bits, 1, 13);
    const std::string out = Sharpen(new Source(packed), 13, 9, 1, 1, 400, 1, 0);
    ASSERT_EQ(out.size(), packed.size());
    for (size_t row = 0; row < 9; ++row)
        EXPECT_EQ(uint8_t(out[row * 2 + 1]) & 0x07, 0) << "pad bits of row " << row;
    // Sharpening a two-level image moves nothing out of its levels.
    EXPECT_EQ(Values(out, 1, 13), bits);
    // An image of 1-bit noise holds isolated pixels that a sharpened blur
    // keeps: still only the values 0 and 1, which the packing shows.
    const std::string noise = StreamTest::RandomBytes(22, 2 * 9);
    EXPECT_EQ(Sharpen(new Source(noise), 13, 9, 1, 1, 1000, 2, 0).size(), noise.size());
}

TEST(GImageUnsharpMask, OverASourceThatCannotBeClonedTheOutputIsTheSame)
{
    struct Case {
        int32_t w, h, c, bits;
        double radius;
    };
    const Case cases[] = {{17, 11, 3, 8, 1.0}, {9, 14, 1, 16, 2.5}, {13, 9, 4, 2, 0.5}, {6, 5, 1, 32, 0},
                          {1, 7, 3, 8, 1}, {7, 1, 2, 16, 0.7}};
    for (const Case& c : cases) {
        // Rows below 8 bits round up to whole bytes: 13 x 4 samples at 2 bits are 104 bits, which
        // is 13 bytes.
        const int32_t rowBytes = c.bits < 8 ? (c.w * c.c * c.bits + 7) / 8 : c.w * c.c * c.bits / 8;
        const std::string image = StreamTest::RandomBytes(uint32_t(c.w + c.bits), size_t(rowBytes * c.h));
        const std::string clonable = Sharpen(new Source(image), c.w, c.h, c.c, c.bits, 180, c.radius, 2);
        // The false third argument makes the source non-clonable, so the mask has to share its
        // single source with its blur and still match the clonable result.
        GImageUnsharpMask fixed(new Source(image, nullptr, false), GSizeBase<int32_t>(c.w, c.h), c.c, c.bits, 180,
                                c.radius, 2);
        EXPECT_TRUE(fixed.SharesSourceWithBlur());
        EXPECT_TRUE(SameBytes(ReadWhole(fixed, 5), clonable)) << c.w << " x " << c.h << " at " << c.bits;
    }
}

TEST(GImageUnsharpMask, ShortRowsAreCompletedWithZeros)
{
    const std::string image = StreamTest::RandomBytes(23, 10 * 8 * 3);
    // The cut ends 7 bytes into row 5 of 8 rows of 30 bytes.
    const std::string cut = image.substr(0, 10 * 3 * 5 + 7);
    const std::string padded = cut + std::string(image.size() - cut.size(), '\0');
    // Both a clonable and a non-clonable source that ends early must match the zero-padded full
    // source.
    for (bool clonable : {true, false}) {
        EXPECT_EQ(Sharpen(new Source(cut, nullptr, clonable), 10, 8, 3, 8, 200, 1, 0),
                  Sharpen(new Source(padded), 10, 8, 3, 8, 200, 1, 0))
            << (clonable ? "clonable" : "not clonable");
    }
}
