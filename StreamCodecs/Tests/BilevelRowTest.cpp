// The 64-pixel scans and the run painter of bilevel rows against plain
// pixel-by-pixel loops, on rows made to trip them (changes on and around
// byte and word boundaries, the last pixels of a row, pad bits of either
// value) and on seeded random rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BilevelRow.h"

namespace {

int PixelOf(const std::vector<unsigned char>& row, int32_t x)
{
    return (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

// The first x' >= x whose pixel is not colour, one pixel at a time.
int32_t SlowNextOther(const std::vector<unsigned char>& row, int32_t x, int32_t width, int colour)
{
    for (; x < width; ++x)
        if (PixelOf(row, x) != colour)
            return x;
    return width;
}

// Every start and colour of a row gives the slow loop's answer, and every
// change found is the one NextChange finds.
void ExpectScansAgree(const std::vector<unsigned char>& row, int32_t width, const std::string& what)
{
    for (int32_t x = 0; x <= width; ++x) {
        for (int colour = 0; colour < 2; ++colour)
            ASSERT_EQ(BilevelRow::NextOther(row.data(), x, width, colour), SlowNextOther(row, x, width, colour))
                << what << ": width " << width << ", from " << x << ", colour " << colour;
        const int before = x == 0 ? 0 : PixelOf(row, x - 1);
        ASSERT_EQ(BilevelRow::NextChange(row.data(), x, width), SlowNextOther(row, x, width, before))
            << what << ": width " << width << ", change from " << x;
    }
}

std::vector<unsigned char> RowOf(int32_t width, const std::vector<std::pair<int32_t, int32_t>>& black, bool padOnes)
{
    std::vector<unsigned char> row(size_t((width + 7) / 8), 0);
    for (const auto& run : black)
        for (int32_t x = run.first; x < run.second && x < width; ++x)
            row[size_t(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
    if (padOnes && width % 8)
        row.back() |= static_cast<unsigned char>(0xFF >> (width % 8));
    return row;
}

TEST(BilevelRow, ScansAgreeWithAPixelLoopOnRowsMadeToTripThem)
{
    for (int32_t width : {1, 7, 8, 9, 63, 64, 65, 71, 72, 127, 128, 129, 200, 1728}) {
        for (bool padOnes : {false, true}) {
            const std::string pad = padOnes ? " pad 1" : " pad 0";
            ExpectScansAgree(RowOf(width, {}, padOnes), width, "white" + pad);
            ExpectScansAgree(RowOf(width, {{0, width}}, padOnes), width, "black" + pad);
            // Single pixels and short runs on every boundary a scan meets.
            for (int32_t at : {0, 1, 6, 7, 8, 9, 55, 56, 57, 62, 63, 64, 65, 120, 127, 128, 129, width - 2, width - 1}) {
                if (at < 0 || at >= width)
                    continue;
                ExpectScansAgree(RowOf(width, {{at, at + 1}}, padOnes), width, "pixel " + std::to_string(at) + pad);
                ExpectScansAgree(RowOf(width, {{0, at}}, padOnes), width, "black to " + std::to_string(at) + pad);
                ExpectScansAgree(RowOf(width, {{at, width}}, padOnes), width, "black from " + std::to_string(at) + pad);
            }
            // Alternate pixels, and runs that grow by one.
            std::vector<std::pair<int32_t, int32_t>> alternate, growing;
            for (int32_t x = 1; x < width; x += 2)
                alternate.push_back({x, x + 1});
            for (int32_t x = 0, n = 1; x < width; x += 2 * n, ++n)
                growing.push_back({x, x + n});
            ExpectScansAgree(RowOf(width, alternate, padOnes), width, "alternate" + pad);
            ExpectScansAgree(RowOf(width, growing, padOnes), width, "growing" + pad);
        }
    }
}

TEST(BilevelRow, ScansAgreeWithAPixelLoopOnRandomRows)
{
    std::mt19937 gen(88);
    for (int t = 0; t < 300; ++t) {
        const int32_t width = 1 + int32_t(gen() % 700);
        std::vector<unsigned char> row(size_t((width + 7) / 8));
        // Runs of random lengths, short and long, pad bits random.
        const uint32_t spread = gen() % 2 ? 4 : 150;
        for (int32_t x = 0, colour = int32_t(gen() % 2); x < width; colour ^= 1) {
            const int32_t end = std::min(width, x + 1 + int32_t(gen() % spread));
            for (; x < end; ++x)
                if (colour)
                    row[size_t(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
        if (width % 8)
            row.back() |= static_cast<unsigned char>(gen() & (0xFF >> (width % 8)));
        ExpectScansAgree(row, width, "random row " + std::to_string(t));
    }
}

// SetBlack over every run [x, end) of rows up to 200 pixels, on rows of
// random bytes: exactly those pixels become black, nothing else changes.
TEST(BilevelRow, SetBlackPaintsExactlyItsRun)
{
    std::mt19937 gen(8);
    for (int32_t width : {1, 8, 13, 64, 130, 200}) {
        for (int32_t x = 0; x < width; ++x)
            for (int32_t end = x + 1; end <= width; ++end) {
                std::vector<unsigned char> row(size_t((width + 7) / 8));
                for (unsigned char& b : row)
                    b = static_cast<unsigned char>(gen() % 3 == 0 ? 0 : gen());
                std::vector<unsigned char> expected = row;
                for (int32_t p = x; p < end; ++p)
                    expected[size_t(p >> 3)] |= static_cast<unsigned char>(0x80 >> (p & 7));
                BilevelRow::SetBlack(row.data(), x, end);
                ASSERT_EQ(row, expected) << "width " << width << ", run " << x << " to " << end;
            }
    }
}

}  // namespace
