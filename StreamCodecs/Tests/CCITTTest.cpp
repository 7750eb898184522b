// The fax filters against libtiff's and netpbm's coding of the eight CCITT
// test charts, round trips over the parameters, and the edge cases.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CCITTTestSupport.h"
#include "CodecTestData.h"
#include "FilterHarness.h"

namespace {

using namespace CCITTTest;
using namespace StreamTest;
using CodecTest::ThrownId;

const int32_t cTIFFProblem = 2458;

TEST(GCCITTDecode, EveryChartFromLibtiffsGroup4Strip)
{
    for (int n = 1; n <= 8; ++n) {
        const Page& page = Chart(n);
        const std::string strip = StripOf(Group4Tiff(page));
        Params p;
        p.k = -1;
        p.blackIs1 = true;
        EXPECT_TRUE(SameBytes(Decode(strip, p), page.rows)) << "chart " << n;
        p.blackIs1 = false;
        EXPECT_TRUE(SameBytes(Decode(strip, p, 4096), Inverted(page.rows))) << "chart " << n;
    }
}

TEST(GCCITTDecode, EveryChartFromTiffcpsTwoDimensionalGroup3StripWithFill)
{
    for (int n = 1; n <= 8; ++n) {
        const Page& page = Chart(n);
        Params p;
        p.k = 1;
        p.endOfLine = true;
        p.byteAlign = true;
        p.rows = page.height;  // a TIFF strip carries no end mark
        p.blackIs1 = true;
        EXPECT_TRUE(SameBytes(Decode(TiffcpStrip(page, "g3:2d:fill"), p), page.rows)) << "chart " << n;
    }
}

TEST(GCCITTDecode, EveryChartFromPbmtog3)
{
    for (int n = 1; n <= 8; ++n) {
        const Page& page = Chart(n);
        const OracleTools::ToolResult g3 = OracleTools::Run({"pbmtog3", "-nofixedwidth"}, PbmOf(page));
        ASSERT_EQ(g3.exitCode, 0) << g3.err;
        Params p;
        p.k = 0;
        p.endOfLine = true;
        p.endOfBlock = true;
        p.blackIs1 = true;
        EXPECT_TRUE(SameBytes(Decode(g3.out, p), page.rows)) << "chart " << n;
    }
}

// Seeded pages of runs that come and go between rows (so that the coders
// use many pass modes, some right before the end of a row), through
// libtiff's Group 4 and two-dimensional Group 3 coders.
TEST(GCCITTDecode, RandomPagesFromLibtiffDecodeExactly)
{
    const int32_t width = 1024, height = 160, rowBytes = width / 8;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 gen(seed);
        Page page{width, height, std::string(size_t(rowBytes) * height, '\0')};
        std::vector<int32_t> changes;  // of the row above
        for (int32_t r = 0; r < height; ++r) {
            std::vector<int32_t> next;
            if (r > 0 && gen() % 4 != 0) {
                // The row above with its changes moved a little; some black
                // runs vanish, some appear.
                for (size_t i = 0; i + 1 < changes.size(); i += 2) {
                    if (gen() % 6 == 0)
                        continue;
                    const int32_t a = changes[i] + int32_t(gen() % 9) - 4, b = changes[i + 1] + int32_t(gen() % 9) - 4;
                    next.push_back(a);
                    next.push_back(b);
                }
                if (gen() % 3 == 0) {
                    const int32_t a = int32_t(gen() % width);
                    next.push_back(a);
                    next.push_back(a + 1 + int32_t(gen() % 12));
                }
            } else {
                for (int32_t x = int32_t(gen() % 40); x < width; x += 2 + int32_t(gen() % 90)) {
                    next.push_back(x);
                    x += 1 + int32_t(gen() % (gen() % 2 ? 6 : 200));
                    next.push_back(x);
                }
            }
            // Paint the black runs; the row's own changes are what is left.
            std::string& rows = page.rows;
            for (size_t i = 0; i + 1 < next.size(); i += 2)
                for (int32_t x = std::max(next[i], 0); x < std::min(next[i + 1], width); ++x)
                    rows[size_t(r) * rowBytes + size_t(x / 8)] |= char(0x80 >> (x % 8));
            changes.clear();
            for (int32_t x = 0, colour = 0; x < width; ++x) {
                const int bit = (rows[size_t(r) * rowBytes + size_t(x / 8)] >> (7 - x % 8)) & 1;
                if (bit != colour) {
                    changes.push_back(x);
                    colour = bit;
                }
            }
            if (changes.size() % 2)
                changes.push_back(width);
        }
        Params p;
        p.columns = width;
        p.blackIs1 = true;
        p.k = -1;
        EXPECT_TRUE(SameBytes(Decode(StripOf(Group4Tiff(page)), p), page.rows)) << "Group 4, seed " << seed;
        p.k = 1;
        p.endOfLine = true;
        p.rows = height;
        for (const char* compression : {"g3:2d", "g3:2d:fill"}) {
            p.byteAlign = std::string(compression).find("fill") != std::string::npos;
            EXPECT_TRUE(SameBytes(Decode(TiffcpStrip(page, compression), p), page.rows))
                << compression << ", seed " << seed;
        }
    }
}

TEST(GCCITTEncode, Group4IsLibtiffsStripForEveryChart)
{
    for (int n = 1; n <= 8; ++n) {
        const Page& page = Chart(n);
        Params p;
        p.k = -1;
        p.rows = page.height;
        p.blackIs1 = true;
        EXPECT_TRUE(SameBytes(Encode(page.rows, p), StripOf(Group4Tiff(page)))) << "chart " << n;
    }
}

// Our Group 3 data in a TIFF file libtiff reads: fax2tiff wraps it, tifftopnm
// gives the page (with white rows for the end mark, which are cut here).
TEST(GCCITTEncode, Group3WithEndOfLineCodesReadsBackThroughFax2tiff)
{
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("chart " + std::to_string(n));
        const Page& page = Chart(n);
        struct Case {
            int32_t k;
            bool align;
            std::vector<std::string> options;
        } cases[] = {
            {0, false, {"-1"}},
            {0, true, {"-1", "-A"}},
            {4, false, {"-2"}},
            {4, true, {"-2", "-A"}},
        };
        for (const Case& c : cases) {
            Params p;
            p.k = c.k;
            p.endOfLine = true;
            p.byteAlign = c.align;
            p.blackIs1 = true;
            const std::string g3 = OracleTools::WriteFile("page.g3", Encode(page.rows, p));
            const std::string tif = OracleTools::SandboxPath("page.tif");
            std::vector<std::string> argv = {"fax2tiff", "-M"};
            argv.insert(argv.end(), c.options.begin(), c.options.end());
            argv.insert(argv.end(), {"-o", tif, g3});
            const OracleTools::ToolResult wrapped = OracleTools::Run(argv);
            ASSERT_EQ(wrapped.exitCode, 0) << wrapped.err;
            const OracleTools::ToolResult pnm = OracleTools::Run({"tifftopnm", tif});
            ASSERT_EQ(pnm.exitCode, 0) << pnm.err;
            const Page back = ParsePbm(pnm.out);
            ASSERT_GE(back.height, page.height) << "K " << c.k << " align " << c.align;
            EXPECT_TRUE(SameBytes(back.rows.substr(0, page.rows.size()), page.rows)) << "K " << c.k << " align " << c.align;
        }
        // One-dimensional data also through netpbm's own reader.
        Params p;
        p.k = 0;
        p.endOfLine = true;
        p.blackIs1 = true;
        const OracleTools::ToolResult pbm = OracleTools::Run({"g3topbm"}, Encode(page.rows, p));
        ASSERT_EQ(pbm.exitCode, 0) << pbm.err;
        EXPECT_TRUE(SameBytes(ParsePbm(pbm.out).rows, page.rows));
    }
}

// Rows of a small picture: stripes, single pixels, solid rows.
std::string RandomRows(int32_t columns, int32_t rows, uint32_t seed)
{
    const int32_t rowBytes = (columns + 7) / 8;
    std::string s(size_t(rowBytes) * rows, '\0');
    std::mt19937 gen(seed);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t x = 0; x < columns; ++x) {
            bool black = ((x / (1 + (r * 7 + x / 50) % 13)) + r) % 3 == 0;
            if (r % 5 == 1)
                black = x % 2 == 1;
            else if (r % 5 == 3)
                black = gen() % 2 == 0;
            else if (r == 4)
                black = true;
            if (black)
                s[size_t(r) * rowBytes + size_t(x / 8)] |= char(0x80 >> (x % 8));
        }
    // Pad bits as the decoder delivers them: 1.
    if (columns % 8)
        for (int32_t r = 0; r < rows; ++r)
            s[size_t(r) * rowBytes + size_t(rowBytes - 1)] |= char(0xFF >> (columns % 8));
    return s;
}

TEST(GCCITT, RoundTripsOverEveryParameter)
{
    for (int32_t k : {-1, 0, 1, 4})
        for (int flags = 0; flags < 8; ++flags)
            for (bool blackIs1 : {false, true})
                for (int32_t columns : {1, 7, 8, 1725, 1728, 4000}) {
                    Params p;
                    p.k = k;
                    p.endOfLine = flags & 1;
                    p.byteAlign = flags & 2;
                    p.endOfBlock = flags & 4;
                    p.blackIs1 = blackIs1;
                    p.columns = columns;
                    const int32_t rows = 11;
                    std::string picture = RandomRows(columns, rows, uint32_t(columns + k));
                    const std::string input = blackIs1 ? picture : Inverted(picture);
                    std::string expected = input;
                    if (columns % 8 && !blackIs1)
                        expected = [&] {
                            std::string e = input;
                            const int32_t rb = (columns + 7) / 8;
                            for (int32_t r = 0; r < rows; ++r)
                                e[size_t(r) * rb + size_t(rb - 1)] |= char(0xFF >> (columns % 8));
                            return e;
                        }();
                    const std::string coded = Encode(input, p);
                    for (int32_t rowsParam : {0, rows}) {
                        Params d = p;
                        d.rows = rowsParam;
                        EXPECT_TRUE(SameBytes(Decode(coded, d, 333), expected))
                            << "K " << k << " EOL " << p.endOfLine << " align " << p.byteAlign << " EOB "
                            << p.endOfBlock << " BlackIs1 " << blackIs1 << " columns " << columns << " Rows "
                            << rowsParam;
                    }
                }
}

TEST(GCCITTEncode, KFourWritesTheTagsOneZeroZeroZero)
{
    for (bool align : {false, true}) {
        Params p;
        p.k = 4;
        p.endOfLine = true;
        p.byteAlign = align;
        p.columns = 16;
        p.blackIs1 = true;
        const std::string coded = Encode(RandomRows(16, 9, 3), p);
        // An end-of-line code is eleven or more zero bits and a 1 (valid
        // data never holds eleven zeros in a row); the tag bit follows.
        std::vector<int> tags;
        int zeros = 0;
        bool tagNext = false;
        for (size_t i = 0; i < coded.size() * 8; ++i) {
            const int bit = (static_cast<unsigned char>(coded[i / 8]) >> (7 - i % 8)) & 1;
            if (tagNext) {
                tags.push_back(bit);
                tagNext = false;
            } else if (bit == 0) {
                ++zeros;
            } else {
                tagNext = zeros >= 11;
            }
            if (bit)
                zeros = 0;
        }
        // Nine rows, then the six codes of the end-of-data mark (tag 1).
        const std::vector<int> expected = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(tags, expected) << (align ? "aligned" : "not aligned");
    }
}

TEST(GCCITTDecode, RowsBeyondTheMarkRepeatTheLastGoodRow)
{
    Params p;
    p.k = 2;
    p.endOfLine = true;
    p.columns = 64;
    p.blackIs1 = true;
    const std::string six = RandomRows(64, 6, 9);
    const std::string coded = Encode(six, p);
    p.rows = 10;
    const std::string got = Decode(coded, p);
    ASSERT_EQ(got.size(), 80u);
    EXPECT_EQ(got.substr(0, 48), six);
    for (int r = 6; r < 10; ++r)
        EXPECT_EQ(got.substr(size_t(r) * 8, 8), six.substr(40, 8)) << "row " << r;
}

TEST(GCCITTDecode, AFirstRowCutShortIsWhite)
{
    Params p;
    p.k = 0;
    p.columns = 1725;
    p.blackIs1 = false;
    const std::string coded = Encode(RandomRows(1725, 3, 4), p);
    const std::string cut = coded.substr(0, 3);
    p.rows = 1;
    const std::string white = Decode(cut, p);
    ASSERT_EQ(white.size(), 216u);
    EXPECT_EQ(white, std::string(216, char(0xFF)));
    p.blackIs1 = true;
    const std::string black = Decode(cut, p);
    EXPECT_EQ(black.substr(0, 215), std::string(215, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(black[215]), 0x07) << "the pad bits read 1";
}

// A one-strip TIFF file of Modified Huffman data with byte-aligned rows
// (compression 2), 1 bits black, for libtiff to read.
std::string ModifiedHuffmanTiff(const std::string& strip, int32_t width, int32_t height)
{
    return OracleTools::OneStripTiff({{256, 4, uint32_t(width)},
                                      {257, 4, uint32_t(height)},
                                      {258, 4, 1},
                                      {259, 4, 2},
                                      {262, 4, 0},
                                      {273, 4, 0},
                                      {278, 4, uint32_t(height)},
                                      {279, 4, uint32_t(strip.size())}},
                                     strip);
}

// The rows libtiff reads from Modified Huffman data with byte-aligned rows,
// pad bits set as the decoder sets them.
std::string LibtiffRowsOfModifiedHuffman(const std::string& strip, int32_t width, int32_t height)
{
    const std::string tif = OracleTools::WriteFile("mh.tif", ModifiedHuffmanTiff(strip, width, height));
    const OracleTools::ToolResult pbm = OracleTools::Run({"tifftopnm", tif});
    EXPECT_EQ(pbm.exitCode, 0) << pbm.err;
    std::string rows = ParsePbm(pbm.out).rows;
    const int32_t rowBytes = (width + 7) / 8;
    if (width % 8)
        for (size_t at = size_t(rowBytes) - 1; at < rows.size(); at += size_t(rowBytes))
            rows[at] |= char(0xFF >> (width % 8));
    return rows;
}

// Rows of a narrow picture, each white, black or random, whose codes are a few
// bits long; pad bits 1, as the decoder delivers them.
std::string ShortCodedRows(int32_t columns, int32_t rows, uint32_t seed)
{
    const int32_t rowBytes = (columns + 7) / 8;
    std::string s(size_t(rowBytes) * rows, '\0');
    std::mt19937 gen(seed);
    for (int32_t r = 0; r < rows; ++r) {
        const uint32_t kind = gen() % 3;
        for (int32_t x = 0; x < columns; ++x)
            if (kind == 1 || (kind == 2 && gen() % 2))
                s[size_t(r) * rowBytes + size_t(x / 8)] |= char(0x80 >> (x % 8));
        if (columns % 8)
            s[size_t(r) * rowBytes + size_t(rowBytes - 1)] |= char(0xFF >> (columns % 8));
    }
    return s;
}

// Rows that start on a byte, with no end-of-block mark after the last: the
// alignment before a row skips only what is left of the byte the row before
// ended in, even when the data's last bits are all that is left.
TEST(GCCITTDecode, ByteAlignedRowsDecodeAsLibtiffReadsThemToTheLastBit)
{
    Params p;
    p.k = 0;
    p.byteAlign = true;
    p.endOfBlock = false;
    p.columns = 3;
    p.rows = 2;
    p.blackIs1 = true;
    const std::string rows("\x60\x00", 2);
    const std::string coded = Encode(rows, p);
    ASSERT_TRUE(SameBytes(coded, "\x1f\x80"));
    const std::string libtiff = LibtiffRowsOfModifiedHuffman(coded, 3, 2);
    ASSERT_TRUE(SameBytes(libtiff, "\x7f\x1f"));
    EXPECT_TRUE(SameBytes(Decode(coded, p), libtiff));

    // Narrow pages, whose last rows take a few bits.
    for (int32_t columns : {1, 2, 5, 9, 13, 17})
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            p.columns = columns;
            p.rows = 1 + int32_t(seed % 4);
            const std::string picture = ShortCodedRows(columns, p.rows, seed * 31 + uint32_t(columns));
            const std::string data = Encode(picture, p);
            EXPECT_TRUE(SameBytes(Decode(data, p), LibtiffRowsOfModifiedHuffman(data, columns, p.rows)))
                << "columns " << columns << " seed " << seed;
        }
}

// Narrow pages of every coding, byte-aligned rows and no end-of-block mark:
// every row comes back, none is a copy of the row before.
TEST(GCCITT, NarrowByteAlignedPagesRoundTripToTheLastRow)
{
    for (int32_t k : {-1, 0, 1, 4})
        for (bool endOfLine : {false, true})
            for (int32_t columns : {1, 2, 3, 6, 11, 16, 23})
                for (uint32_t seed = 1; seed <= 8; ++seed) {
                    const int32_t rows = 1 + int32_t(seed % 5);
                    Params p;
                    p.k = k;
                    p.endOfLine = endOfLine;
                    p.byteAlign = true;
                    p.endOfBlock = false;
                    p.blackIs1 = true;
                    p.columns = columns;
                    const std::string picture = ShortCodedRows(columns, rows, seed * 100 + uint32_t(columns));
                    const std::string coded = Encode(picture, p);
                    for (int32_t rowsParam : {0, rows}) {
                        p.rows = rowsParam;
                        EXPECT_TRUE(SameBytes(Decode(coded, p), picture))
                            << "K " << k << " EOL " << endOfLine << " columns " << columns << " seed " << seed
                            << " Rows " << rowsParam;
                    }
                }
}

TEST(GCCITTEncode, ASourceOfThreeAndAHalfRows)
{
    const std::string rows = RandomRows(64, 4, 2).substr(0, 28);
    Params p;
    p.k = -1;
    p.columns = 64;
    p.blackIs1 = true;
    const std::string coded = Encode(rows, p);
    p.rows = 0;
    EXPECT_EQ(Decode(coded, p), rows.substr(0, 24)) << "three rows coded";
    p.rows = 4;
    EXPECT_EQ(ThrownId([&] { Encode(rows, p); }), 2453);
}

TEST(GCCITTEncode, RequestsOfNothingAndResetChangeNothing)
{
    const std::string rows = RandomRows(200, 20, 5);
    Params p;
    p.k = -1;
    p.columns = 200;
    p.blackIs1 = true;
    const std::string whole = Encode(rows, p);
    int deletions = 0;
    TrackedStream source(rows, &deletions);
    GCCITTEncode e(source, -1, false, false, 200, 0, true, true, 0);
    GBuffer out;
    EXPECT_EQ(e.Read(out, 0), 0);
    EXPECT_TRUE(source.requests.empty());
    EXPECT_EQ(e.Read(out, 1), 1) << "the first Read codes everything";
    EXPECT_EQ(Str(out), whole.substr(0, 1));
    EXPECT_EQ(source.requests.size(), 21u);
    ReadSome(e, 9);
    e.Reset();
    EXPECT_EQ(source.resets, 0);
    EXPECT_EQ(ReadAll(e, 100), whole.substr(10));
    e.Reset();
    EXPECT_EQ(e.Read(out, 10), -1);
    EXPECT_EQ(e.Read(out, 0), -1);
}

TEST(GCCITTDecode, ResetMidwayStartsFromTheFirstRow)
{
    const std::string rows = RandomRows(300, 30, 6);
    Params p;
    p.k = 1;
    p.endOfLine = true;
    p.columns = 300;
    p.blackIs1 = true;
    const std::string coded = Encode(rows, p);
    int deletions = 0;
    TrackedStream source(coded, &deletions);
    GCCITTDecode d(source, 1, true, false, 300, 0, true, true, 0);
    EXPECT_EQ(ReadSome(d, 100), rows.substr(0, 100));
    d.Reset();
    EXPECT_EQ(source.resets, 1);
    EXPECT_TRUE(SameBytes(ReadAll(d, 77), rows));
}

TEST(GCCITTDecode, ColumnsOutsideTheLimitThrowAtTheFirstRead)
{
    for (int32_t columns : {0, -5, (1 << 20) + 1}) {
        int deletions = 0;
        TrackedStream source("\x00\x01", &deletions);
        GCCITTDecode d(source, -1, false, false, columns, 0, true, true, 0);
        GBuffer out;
        EXPECT_EQ(ThrownId([&] { d.Read(out, 10); }), cTIFFProblem) << columns;
        EXPECT_TRUE(source.requests.empty()) << "nothing read, nothing allocated";
    }
}

// Every chart's Group 4 and two-dimensional Group 3 data, cut at 200 places
// and with bits flipped in 100 ways: rows or 2458, never more rows than
// asked for or the data can hold, never a crash (the sanitizer build runs this too).
TEST(GCCITTDecode, DamagedChartsGiveRowsOr2458)
{
    std::mt19937 gen(7);
    for (int n = 1; n <= 8; ++n) {
        const Page& page = Chart(n);
        for (bool four : {true, false}) {
            const std::string whole = four ? StripOf(Group4Tiff(page)) : TiffcpStrip(page, "g3:2d:fill");
            for (int i = 0; i < 300; ++i) {
                std::string data = whole;
                if (i < 200) {
                    data.resize(whole.size() * size_t(i) / 200);
                } else {
                    for (int f = 0; f < 1 + i % 5; ++f)
                        data[gen() % data.size()] ^= char(1 << (gen() % 8));
                }
                const int32_t k = four ? -1 : 1;
                const int32_t rows = i % 2 ? page.height : 0;
                std::string got;
                const int32_t id = ThrownId([&] {
                    GCCITTDecode d(new GMemoryInStream(new GBuffer(Buf(data))), k, !four, !four, page.width, rows,
                                   true, true, 3);
                    got = CodecTest::Drain(d, 50000);
                });
                EXPECT_TRUE(id == 0 || id == cTIFFProblem) << id;
                EXPECT_EQ(got.size() % 216, 0u);
                // Rows the data no longer holds are not made up; a mark met
                // early with Rows 0 ends the data there.
                EXPECT_LE(got.size(), rows ? page.rows.size() : page.rows.size() + 216 * 4)
                    << "chart " << n << " case " << i;
                if (i == 0) {
                    EXPECT_TRUE(got.empty()) << "no data, no rows";
                }
            }
        }
    }
}

TEST(GCCITTDecode, DamagedRowsBeforeErrorChangesNothing)
{
    const std::string rows = RandomRows(100, 12, 3);
    Params p;
    p.k = 1;
    p.endOfLine = true;
    p.columns = 100;
    p.blackIs1 = true;
    std::string coded = Encode(rows, p);
    coded[coded.size() / 2] ^= 0x10;  // a damaged row to repair
    const std::string reference = Decode(coded, p);
    for (int32_t damaged : {-1, 0, 1, 1000}) {
        GCCITTDecode d(new GMemoryInStream(new GBuffer(Buf(coded))), 1, true, false, 100, 0, true, true, damaged);
        EXPECT_EQ(CodecTest::Drain(d), reference) << damaged;
    }
}

std::vector<FilterTest::FilterCase> CCITTCases()
{
    std::vector<FilterTest::FilterCase> c;
    c.push_back({"Group4Decode", [] {
                     const std::string rows = RandomRows(500, 40, 8);
                     Params p;
                     p.k = -1;
                     p.columns = 500;
                     p.blackIs1 = true;
                     return FilterTest::FilterData{StripOf(Group4Tiff(Page{500, 40, rows})), rows};
                 },
                 FilterTest::Factory<GCCITTDecode>(int32_t(-1), false, false, int32_t(500), int32_t(0), true, true,
                                                   int32_t(0)),
                 FilterTest::CloneRule::Null, -1});
    return c;
}

FILTER_CONTRACT(CCITT, CCITTCases());

}  // namespace
