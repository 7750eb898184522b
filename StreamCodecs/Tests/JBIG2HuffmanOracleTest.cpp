// The standard Huffman tables against jbig2dec: values coded with the
// decoder's tables B.6 to B.13 move a one-pixel symbol about a text region,
// and jbig2dec must put each pixel where those values say.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "JBIG2Fixtures.h"
#include "JBIG2HuffmanEncoder.h"

using namespace JBIG2TestEncoder;

namespace {

const JBIG2HuffTable& Std(int n)
{
    return JBIG2HuffTable::GetStandard(n);
}

// A Huffman-coded symbol dictionary of one 1 x 1 black symbol: height
// class 1 (B.4), width 1 (B.2), raw collective bitmap (size 0 in B.1),
// exported by runs 0 and 1 (B.1).
std::string OnePixelDictionary()
{
    std::string data = U16(0x0001) + U32(1) + U32(1);
    BitWriter bits;
    PutHuffman(bits, Std(4), 1);
    PutHuffman(bits, Std(2), 1);
    PutOOB(bits, Std(2));
    PutHuffman(bits, Std(1), 0);
    bits.Align();
    bits.Put(0x80, 8);
    PutHuffman(bits, Std(1), 0);
    PutHuffman(bits, Std(1), 1);
    return data + bits.Bytes();
}

// One strip of a text region: its delta T, its first S, then the delta S
// before each further instance.
struct Strip {
    int64_t dt;
    int64_t fs;
    std::vector<int64_t> ds;
};

// A Huffman text region (top-left corner, strips of 1) placing the one
// symbol; `fs`, `ds`, `dt` pick B.6 + fs, B.8 + ds, B.11 + dt. The pixels
// it places go into `expected`; false when a pixel falls off the page.
bool TextRegion(int32_t w, int32_t h, int fs, int ds, int dt, const std::vector<Strip>& strips, std::string& data,
                Picture& expected)
{
    size_t instances = 0;
    for (const Strip& s : strips)
        instances += 1 + s.ds.size();
    data = RegionInformation(uint32_t(w), uint32_t(h), 0, 0, 0) + U16(0x0011) + U16(uint32_t(fs | (ds << 2) | (dt << 4))) +
           U32(uint32_t(instances));
    BitWriter bits;
    // Symbol identifiers: run code 1 has the only length (1); the symbol's
    // code length is then 1.
    for (int i = 0; i < 35; ++i)
        bits.Put(i == 1 ? 1 : 0, 4);
    bits.Put(0, 1);
    bits.Align();
    expected = Picture(w, h);
    bool inside = true;
    // Initial STRIPT -1: each strip's T is the sum of the deltas less 1.
    PutHuffman(bits, Std(11 + dt), 1);
    int64_t t = -1, firstS = 0;
    for (const Strip& s : strips) {
        t += s.dt;
        firstS += s.fs;
        int64_t curS = firstS;
        if (!PutHuffman(bits, Std(11 + dt), s.dt) || !PutHuffman(bits, Std(6 + fs), s.fs))
            return false;
        bits.Put(0, 1);
        inside = inside && curS >= 0 && curS < w && t >= 0 && t < h;
        expected.Set(curS, t, 1);
        for (int64_t d : s.ds) {
            if (!PutHuffman(bits, Std(8 + ds), d))
                return false;
            curS += d;
            bits.Put(0, 1);
            inside = inside && curS >= 0 && curS < w;
            expected.Set(curS, t, 1);
        }
        PutOOB(bits, Std(8 + ds));
    }
    data += bits.Bytes();
    return inside;
}

// Values hitting each line of a table at its ends and middle; the open
// ranges a little beyond their ends.
std::vector<int64_t> LineValues(const JBIG2HuffTable& table)
{
    std::vector<int64_t> out;
    for (const JBIG2HuffEntry& e : table.GetEntries()) {
        if (e.rangeLength == JBIG2HuffTable::cLowerRange) {
            for (int64_t d : {0, 3})
                out.push_back(e.value - d);
        } else if (e.rangeLength == 32) {
            for (int64_t d : {0, 5})
                out.push_back(e.value + d);
        } else if (e.rangeLength >= 0) {
            const int64_t top = (int64_t(1) << e.rangeLength) - 1;
            for (int64_t d : {int64_t(0), top / 2, top})
                out.push_back(e.value + d);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void CheckWithOracle(const std::string& region, const Picture& expected)
{
    const std::string data = Segment(0, 48, {}, PageInformation(uint32_t(expected.width), uint32_t(expected.height), 0)) +
                             Segment(1, 0, {}, OnePixelDictionary()) + Segment(2, 6, {1}, region);
    Picture page;
    ASSERT_TRUE(JBIG2Fixtures::OraclePage(data, std::string(), page)) << "jbig2dec refuses the stream";
    ASSERT_EQ(page.width, expected.width);
    ASSERT_EQ(page.height, expected.height);
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            if (page.Get(x, y) != expected.Get(x, y)) {
                FAIL() << "jbig2dec differs first at (" << x << ", " << y << ")";
            }
}

// Delta T (B.11 to B.13): one strip per value, each a row further down.
TEST(JBIG2HuffmanOracle, DeltaTTables)
{
    for (int dt = 0; dt < 3; ++dt) {
        SCOPED_TRACE("B." + std::to_string(11 + dt));
        std::vector<Strip> strips;
        int64_t rows = 0;
        for (int64_t v : LineValues(Std(11 + dt))) {
            strips.push_back({v, strips.empty() ? 3 : 0, {}});
            rows += v;
        }
        std::string region;
        Picture expected;
        ASSERT_TRUE(TextRegion(8, int32_t(rows), 0, 0, dt, strips, region, expected));
        CheckWithOracle(region, expected);
    }
}

// First S (B.6, B.7): a strip for each value, and one taking it back (the
// tables hold every value, through their open ranges).
TEST(JBIG2HuffmanOracle, FirstSTables)
{
    for (int fs = 0; fs < 2; ++fs) {
        SCOPED_TRACE("B." + std::to_string(6 + fs));
        const int64_t middle = 4096;
        std::vector<Strip> strips{{1, middle, {}}};
        for (int64_t v : LineValues(Std(6 + fs))) {
            strips.push_back({1, v, {}});
            strips.push_back({1, -v, {}});
        }
        std::string region;
        Picture expected;
        ASSERT_TRUE(TextRegion(int32_t(2 * middle), int32_t(strips.size()), fs, 0, 0, strips, region, expected));
        CheckWithOracle(region, expected);
    }
}

// Delta S (B.8 to B.10): one strip per value, two instances that far apart.
TEST(JBIG2HuffmanOracle, DeltaSTables)
{
    for (int ds = 0; ds < 3; ++ds) {
        SCOPED_TRACE("B." + std::to_string(8 + ds));
        std::vector<Strip> strips;
        int64_t widest = 0;
        for (int64_t v : LineValues(Std(8 + ds))) {
            strips.push_back({1, strips.empty() ? 64 : 0, {v}});
            widest = std::max(widest, v);
        }
        std::string region;
        Picture expected;
        ASSERT_TRUE(TextRegion(int32_t(widest + 65), int32_t(strips.size()), 0, ds, 0, strips, region, expected));
        CheckWithOracle(region, expected);
    }
}

}  // namespace
