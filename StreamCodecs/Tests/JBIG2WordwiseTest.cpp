// The word-wise bitmap operations against their byte-at-a-time forms: every
// width from 1 to 65 at every offset across each edge, every operator, and
// random bitmaps. Rows are compared whole, pad bits included (the bitmaps
// start with random pad bits, which neither form may show or change).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "JBIG2Bitmap.h"

namespace {

std::unique_ptr<JBIG2Bitmap> RandomBitmap(int32_t width, int32_t height, std::mt19937& gen)
{
    auto b = std::make_unique<JBIG2Bitmap>(0, width, height);
    const size_t bytes = size_t(b->GetBytesPerRow()) * size_t(height);
    for (size_t i = 0; i < bytes; ++i)
        b->GetData()[i] = uint8_t(gen());
    return b;
}

std::string Rows(const JBIG2Bitmap& b)
{
    return std::to_string(b.GetWidth()) + "x" + std::to_string(b.GetHeight()) + ":" +
           std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetBytesPerRow()) * size_t(b.GetHeight()));
}

// Combine and CombineBytes on copies of the same destination.
::testing::AssertionResult SameCombination(const JBIG2Bitmap& dest, const JBIG2Bitmap& source, int64_t x, int64_t y,
                                           int op)
{
    auto words = dest.Copy();
    auto bytes = dest.Copy();
    words->Combine(source, x, y, op);
    bytes->CombineBytes(source, x, y, op);
    if (Rows(*words) == Rows(*bytes))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << source.GetWidth() << "x" << source.GetHeight() << " onto "
                                         << dest.GetWidth() << "x" << dest.GetHeight() << " at " << x << "," << y
                                         << " op " << op;
}

::testing::AssertionResult SameExtraction(const JBIG2Bitmap& source, int64_t x, int64_t y, int32_t width,
                                          int32_t height)
{
    if (Rows(*source.Extract(x, y, width, height)) == Rows(*source.ExtractBytes(x, y, width, height)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << width << "x" << height << " at " << x << "," << y << " of "
                                         << source.GetWidth() << "x" << source.GetHeight();
}

// Sources 1 to 65 pixels wide at every column from wholly left to wholly
// right of destinations whose rows end at each bit of a byte and of a word,
// clipped at the top, at the bottom (the last rows meet the bitmap's end),
// and within; each operator, and 5 to 7 which change nothing.
TEST(JBIG2Wordwise, CombineMatchesTheBytewiseFormAtEveryEdge)
{
    std::mt19937 gen(8801);
    for (int32_t destWidth : {1, 7, 8, 9, 56, 57, 64, 65, 121}) {
        const auto dest = RandomBitmap(destWidth, 5, gen);
        for (int32_t width = 1; width <= 65; ++width) {
            const auto source = RandomBitmap(width, 3, gen);
            for (int64_t x = -width - 1; x <= destWidth + 1; ++x)
                for (int64_t y : {-3, -2, 0, 1, 3, 4, 5})
                    for (int op = 0; op < 8; ++op)
                        ASSERT_TRUE(SameCombination(*dest, *source, x, y, op));
        }
    }
}

// Far offsets, and a source as wide as the destination at offset 0.
TEST(JBIG2Wordwise, CombineMatchesTheBytewiseFormFarOffAndWhole)
{
    std::mt19937 gen(8802);
    const auto dest = RandomBitmap(200, 40, gen);
    const auto whole = RandomBitmap(200, 40, gen);
    const auto wide = RandomBitmap(300, 50, gen);
    for (int op = 0; op < 5; ++op) {
        EXPECT_TRUE(SameCombination(*dest, *whole, 0, 0, op));
        EXPECT_TRUE(SameCombination(*dest, *wide, -37, -5, op));
        for (int64_t far : {int64_t(INT32_MIN), -(int64_t(1) << 40), int64_t(INT32_MAX), int64_t(1) << 40}) {
            EXPECT_TRUE(SameCombination(*dest, *whole, far, 3, op));
            EXPECT_TRUE(SameCombination(*dest, *whole, 3, far, op));
        }
    }
}

TEST(JBIG2Wordwise, CombineMatchesTheBytewiseFormOnRandomBitmaps)
{
    std::mt19937 gen(8803);
    for (int round = 0; round < 4000; ++round) {
        const auto dest = RandomBitmap(1 + int32_t(gen() % 200), 1 + int32_t(gen() % 30), gen);
        const auto source = RandomBitmap(1 + int32_t(gen() % 140), 1 + int32_t(gen() % 30), gen);
        const int64_t x = int64_t(gen() % uint32_t(dest->GetWidth() + source->GetWidth() + 20)) - source->GetWidth() - 10;
        const int64_t y =
            int64_t(gen() % uint32_t(dest->GetHeight() + source->GetHeight() + 6)) - source->GetHeight() - 3;
        ASSERT_TRUE(SameCombination(*dest, *source, x, y, int(gen() % 8))) << "round " << round;
    }
}

// Cut-outs 1 to 65 pixels wide from every column left of, across and right of
// sources whose rows end at each bit of a byte and of a word, through the top
// and bottom edges.
TEST(JBIG2Wordwise, ExtractMatchesTheBytewiseFormAtEveryEdge)
{
    std::mt19937 gen(8804);
    for (int32_t sourceWidth : {1, 7, 8, 9, 56, 57, 64, 65, 121}) {
        const auto source = RandomBitmap(sourceWidth, 4, gen);
        for (int32_t width = 1; width <= 65; ++width)
            for (int64_t x = -width - 9; x <= sourceWidth + 9; ++x)
                for (int64_t y : {-2, 0, 1, 3})
                    ASSERT_TRUE(SameExtraction(*source, x, y, width, 3));
    }
}

TEST(JBIG2Wordwise, ExtractMatchesTheBytewiseFormOnRandomBitmaps)
{
    std::mt19937 gen(8805);
    for (int round = 0; round < 4000; ++round) {
        const auto source = RandomBitmap(1 + int32_t(gen() % 300), 1 + int32_t(gen() % 20), gen);
        const int32_t width = 1 + int32_t(gen() % 150);
        const int32_t height = 1 + int32_t(gen() % 20);
        const int64_t x = int64_t(gen() % uint32_t(source->GetWidth() + width + 40)) - width - 20;
        const int64_t y = int64_t(gen() % uint32_t(source->GetHeight() + height + 6)) - height - 3;
        ASSERT_TRUE(SameExtraction(*source, x, y, width, height)) << "round " << round;
    }
}

}  // namespace
