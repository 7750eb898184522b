#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GMemoryInStream.h"
#include "GScanline.h"
#include "GScanlineCache.h"
#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using StreamTest::Buf;
using StreamTest::Str;

TEST(GScanline, SetDataReadsBigEndianSamplesOfEachWidth)
{
    struct Case {
        std::string bytes;
        int32_t bytesPerSample;
        std::vector<uint32_t> samples;
    };
    const Case cases[] = {
        {std::string("\x12\x34\xFF\xFE", 4), 2, {0x1234, 0xFFFE}},
        {std::string("\x12\x34\xFF\xFE", 4), 1, {0x12, 0x34, 0xFF, 0xFE}},
        {std::string("\x12\x34\xFF\xFE\x80\x00\x00\x01", 8), 4, {0x1234FFFEu, 0x80000001u}},
        {std::string("\x12\x34\xFF", 3), 2, {0x1234}},  // a partial last sample is dropped
    };
    for (const Case& c : cases) {
        GScanline line(c.bytesPerSample, 1);
        line.SetData(Buf(c.bytes));
        ASSERT_EQ(line.GetSampleCount(), int32_t(c.samples.size()));
        for (size_t k = 0; k < c.samples.size(); ++k)
            EXPECT_EQ(line.Get(int32_t(k), 0), c.samples[k]) << c.bytesPerSample << " bytes, sample " << k;
    }
}

TEST(GScanline, GetAddressesPixelAndComponentAndSetWritesTheLowBytesOfItsWidth)
{
    GScanline line(1, 3);
    line.SetData(Buf("abcdef"));
    EXPECT_EQ(line.Get(1, 0), uint32_t('d'));
    EXPECT_EQ(line.Get(0, 2), uint32_t('c'));

    struct Case {
        int32_t bytesPerSample;
        uint32_t value;
        std::string written;
    };
    const Case cases[] = {
        {2, 0x1ABCD, std::string("\xAB\xCD", 2)},
        {1, 0x1ABCD, std::string("\xCD", 1)},
        {4, 0x1ABCD, std::string("\x00\x01\xAB\xCD", 4)},
    };
    for (const Case& c : cases) {
        GBuffer target;
        target.SetLength(4 * c.bytesPerSample);
        std::memset(target.GetWritePtr(), 0x55, size_t(target.GetLength()));
        GScanline writer(target, c.bytesPerSample, 2);
        writer.SetData(Buf(std::string(size_t(4 * c.bytesPerSample), '\x07')));
        writer.Set(1, 0, c.value);  // the third sample
        const std::string all = Str(target);
        EXPECT_EQ(all.substr(size_t(2 * c.bytesPerSample), size_t(c.bytesPerSample)), c.written);
        EXPECT_EQ(all.substr(0, size_t(2 * c.bytesPerSample)), std::string(size_t(2 * c.bytesPerSample), '\x55'))
            << "nothing else is written";
        const uint32_t sevens = c.bytesPerSample == 1 ? 0x07u : (c.bytesPerSample == 2 ? 0x0707u : 0x07070707u);
        EXPECT_EQ(writer.Get(1, 0), sevens) << "the decoded samples stay";
    }
}

TEST(GScanline, CopiesOwnTheirSamples)
{
    GScanline a(1, 1);
    a.SetData(Buf("xyz"));
    GScanline b(a);
    a.SetData(Buf("pq"));
    EXPECT_EQ(b.GetSampleCount(), 3);
    EXPECT_EQ(b.Get(2, 0), uint32_t('z'));
    b = a;
    EXPECT_EQ(b.GetSampleCount(), 2);
    EXPECT_EQ(b.Get(1, 0), uint32_t('q'));
}

namespace {

// A cache over an image of height rows whose row r holds the bytes
// 'a' + r (width pixels of one byte).
struct RowsImage {
    RowsImage(int32_t width, int32_t height, std::string data = std::string())
    {
        if (data.empty())
            for (int32_t r = 0; r < height; ++r)
                data += std::string(size_t(width), char('a' + r));
        source.reset(new Source(data));
        cache.Initialize(source.get(), GSizeBase<int32_t>(width, height), 1, 1);
    }
    // The first byte of each scanline in the window.
    std::string Rows()
    {
        std::string rows;
        for (int32_t k = 0; k < cache.NrLines(); ++k)
            rows += char(cache.Get(k).Get(0, 0));
        return rows;
    }
    std::unique_ptr<Source> source;
    GScanlineCache cache;
};

}  // namespace

TEST(GScanlineCache, ReadNextLineReplicatesTheEdgePixels)
{
    struct Case {
        std::string row;
        int32_t left, right;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 1, 2, "aabccc"},
        {"abc", 0, 0, "abc"},
        {"ab", 2, 1, "aaabb"},
        {"a", 1, 2, "aaaa"},  // one pixel: L + 1 + R copies
        {"abcdef", 3, 0, "aaaabcdef"},
    };
    for (const Case& c : cases) {
        Source source(c.row);
        GScanlineCache cache;
        cache.Initialize(&source, GSizeBase<int32_t>(int32_t(c.row.size()), 1), 1, 1);
        cache.SetEdgeSizes(c.left, c.right);
        GBuffer row;
        cache.ReadNextLine(row);
        EXPECT_EQ(Str(row), c.expected) << c.row << " with edges " << c.left << ", " << c.right;
    }
}

TEST(GScanlineCache, ThreeComponentPixelsAreReplicatedWhole)
{
    Source source("RGBrgb");
    GScanlineCache cache;
    cache.Initialize(&source, GSizeBase<int32_t>(2, 1), 3, 1);
    cache.SetEdgeSizes(1, 1);
    GBuffer row;
    cache.ReadNextLine(row);
    EXPECT_EQ(Str(row), "RGBRGBrgbrgb");
}

TEST(GScanlineCache, EnsuredReadLineCompletesAShortSourceWithZeros)
{
    // Half a row of 4 pixels of 2 components of 2 bytes.
    Source source(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    GScanlineCache cache;
    cache.Initialize(&source, GSizeBase<int32_t>(4, 1), 2, 2);
    GBuffer row("old");
    cache.EnsuredReadLine(row, 4);
    EXPECT_EQ(Str(row), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string(8, '\0'));
    cache.EnsuredReadLine(row, 4);
    EXPECT_EQ(Str(row), std::string(16, '\0')) << "the end of the source gives a row of zeros, no error";
}

TEST(GScanlineCache, BuildCacheRepeatsEdgeRowsAndReadsEachRowOnce)
{
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> windows;
        std::string rows;     // the last window, by first byte
        size_t sourceBytes;   // read from the 10-row source so far
    };
    const Case cases[] = {
        {{{-2, 2}}, "aaabc", 3},
        {{{8, 12}}, "ijjjj", 10},
        {{{-1, 1}, {0, 2}, {1, 3}}, "bcd", 4},
        {{{-3, 3}, {-2, 4}, {5, 11}}, "fghijjj", 10},
        {{{3, 5}, {3, 5}}, "def", 6},            // the same window: nothing happens
        {{{3, 5}, {9, 12}, {13, 14}}, "jj", 10},  // beyond the end: copies of the last row
        {{{4, 6}, {2, 8}}, "efg", 7},              // backward: left as it is
    };
    for (const Case& c : cases) {
        RowsImage image(3, 10);
        for (const auto& w : c.windows)
            image.cache.BuildCache(w.first, w.second);
        EXPECT_EQ(image.Rows(), c.rows) << "after " << c.windows.size() << " windows ending at "
                                        << c.windows.back().first;
        EXPECT_EQ(image.source->Position(), c.sourceBytes * 3);
    }
}

TEST(GScanlineCache, ASourceEndingEarlyGivesZeroRows)
{
    // 2 of 4 rows and half of the third.
    RowsImage image(4, 4, "aaaabbbbcc");
    image.cache.BuildCache(0, 5);
    EXPECT_EQ(image.Rows(), std::string("abc\0\0\0", 6));
    EXPECT_EQ(image.cache.Get(2).Get(1, 0), uint32_t('c'));
    EXPECT_EQ(image.cache.Get(2).Get(2, 0), 0u) << "the second half of the short row is zero";
}

TEST(GScanlineCache, CopiesOwnTheirScanlinesAndGoOnFromTheSamePlace)
{
    RowsImage image(2, 6);
    image.cache.BuildCache(0, 2);
    Source other(*image.source);
    GScanlineCache copy(image.cache);
    copy.SetSource(&other);
    image.cache.BuildCache(3, 4);
    copy.BuildCache(1, 3);
    EXPECT_EQ(image.Rows(), "de");
    std::string rows;
    for (int32_t k = 0; k < copy.NrLines(); ++k)
        rows += char(copy.Get(k).Get(0, 0));
    EXPECT_EQ(rows, "bcd") << "the copy kept rows 1 and 2 and read row 3 from its own source";
}
