// The fax codec driven directly: Modified Huffman rows, the end-of-data mark
// met twice, end-of-line codes where a stream has none, and the window of
// the decoder for the widest rows a two-dimensional encoder writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCITTTestSupport.h"
#include "CodecTestData.h"
#include "GFaxCodec.h"

namespace {

using namespace CCITTTest;
using namespace StreamTest;

// Rows of `columns` pixels: stripes of several widths, 1 bits black.
std::string Stripes(int32_t columns, int32_t rows)
{
    const int32_t rowBytes = (columns + 7) / 8;
    std::string s(size_t(rowBytes) * rows, '\0');
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t x = 0; x < columns; ++x)
            if ((x / (1 + r % 9) + r) % 2)
                s[size_t(r) * rowBytes + size_t(x / 8)] |= char(0x80 >> (x % 8));
    return s;
}

// Each row coded alone, one-dimensionally, without end-of-line codes, its
// last byte padded; with `word` an odd row gets one more zero byte.
std::string ModifiedHuffman(const std::string& rows, int32_t columns, bool word)
{
    const int32_t rowBytes = (columns + 7) / 8;
    std::string all;
    for (size_t at = 0; at < rows.size(); at += size_t(rowBytes)) {
        GFaxCodec coder(GFaxCodec::eGroup3, GFaxCodec::eNoEndOfLine | GFaxCodec::eNoEndOfData, GFaxCodec::eFillBits,
                        columns);
        coder.PreEncode();
        GBuffer out;
        coder.EncodeRow(reinterpret_cast<const unsigned char*>(rows.data()) + at, out);
        coder.PostEncode(out);
        std::string row = Str(out);
        if (word && row.size() % 2)
            row += '\0';
        all += row;
    }
    return all;
}

std::string DecodeAll(GFaxCodec& codec, const std::string& data, int32_t rows)
{
    codec.SetRawData(reinterpret_cast<const unsigned char*>(data.data()), int32_t(data.size()));
    codec.PreDecode();
    std::string got;
    std::vector<unsigned char> row(size_t(codec.RowBytes()));
    for (int32_t r = 0; r < rows; ++r) {
        EXPECT_EQ(codec.DecodeRow(row.data()), GFaxCodec::eRowDecoded) << "row " << r;
        got.append(reinterpret_cast<const char*>(row.data()), row.size());
    }
    return got;
}

TEST(GFaxCodec, ModifiedHuffmanRowsByteAndWordAligned)
{
    for (int32_t columns : {13, 1728}) {
        const std::string rows = Stripes(columns, 12);
        for (bool word : {false, true}) {
            GFaxCodec codec(GFaxCodec::eModifiedHuffman,
                            GFaxCodec::eNoEndOfLine | GFaxCodec::eNoEndOfData |
                                (word ? GFaxCodec::eWordAligned : GFaxCodec::eByteAligned),
                            0, columns);
            EXPECT_TRUE(SameBytes(DecodeAll(codec, ModifiedHuffman(rows, columns, word), 12), rows))
                << columns << (word ? " words" : " bytes");
            // What is left is the zero fill the reader adds at the end.
            EXPECT_TRUE(codec.OnlyFillLeft());
        }
    }
}

TEST(GFaxCodec, TheEndOfDataMarkMetTwiceTakesNothing)
{
    for (GFaxCodec::Scheme scheme : {GFaxCodec::eGroup3, GFaxCodec::eGroup4}) {
        const int32_t options = scheme == GFaxCodec::eGroup3 ? GFaxCodec::eTwoDimensional : 0;
        GFaxCodec coder(scheme, GFaxCodec::eNoEndOfLine, options, 40);
        coder.PreEncode();
        coder.SetFax2DPeriod(3);
        const std::string rows = Stripes(40, 4);
        GBuffer out;
        for (int r = 0; r < 4; ++r)
            coder.EncodeRow(reinterpret_cast<const unsigned char*>(rows.data()) + r * 5, out);
        coder.PostEncode(out);
        // One bit more, so that the mark is followed by something.
        std::string data = Str(out) + std::string(1, '\0');
        GFaxCodec codec(scheme, GFaxCodec::eNoEndOfLine, options, 40);
        EXPECT_EQ(DecodeAll(codec, data, 4), rows);
        std::vector<unsigned char> row(5, 0xAA);
        const int32_t left = codec.RawLeft();
        EXPECT_EQ(codec.DecodeRow(row.data()), GFaxCodec::eEndOfData);
        EXPECT_EQ(codec.DecodeRow(row.data()), GFaxCodec::eEndOfData);
        EXPECT_EQ(codec.RawLeft(), left) << "nothing taken";
        EXPECT_EQ(row, std::vector<unsigned char>(5, 0xAA)) << "nothing filled";
    }
}

// Bits written as '0' and '1', first bit first, and one zero byte more.
std::string FromBits(const std::string& bits)
{
    std::string data((bits.size() + 7) / 8 + 1, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            data[i / 8] |= char(0x80 >> (i % 8));
    return data;
}

TEST(GFaxCodec, AnEndOfLineCodeBeforeARowOfAStreamWithoutThem)
{
    // A two-dimensional stream without end-of-line codes but with its end
    // mark, 24 columns: row 1
    // (tag 1, white 24), then an end-of-line code where row 2's tag belongs,
    // the tag 1 and row 2 (white 0, black 8, white 16), coded from T.4's lists.
    const std::string bits = std::string("1") + "0101000" + "000000000001" + "1" + "00110101" + "000101" + "101010";
    const std::string data = FromBits(bits);
    GFaxCodec codec(GFaxCodec::eGroup3, GFaxCodec::eNoEndOfLine, GFaxCodec::eTwoDimensional, 24);
    EXPECT_EQ(DecodeAll(codec, data, 2), std::string("\0\0\0\xFF\0\0", 6));
}

// A pass mode that takes a0 to the end of the row leaves the run it passed
// over open; a V0 code (a single 1 bit) must follow to close it at the end
// of the row. Anything else there is a bad code word. Rows of 24 columns:
// row 1 is white 8, black 8, white 8; row 2 is coded against it, and row 3,
// all V0 codes, repeats row 2 when the final V0 was taken.
TEST(GFaxCodec, ARowEndedByAPassNeedsAFinalV0)
{
    struct Case {
        const char* what;
        std::string row2;
        const char* pixels;  // row 2, or null for 2458
        const char* row3;    // V0 at each of row 2's changes
    } cases[] = {
        // V0 (black from 8), a pass to 24: the open black run reaches the end.
        {"black run closed", "1" "0001" "1", "\x00\xFF\xFF", "11"},
        {"black run left open", "1" "0001" "0", nullptr, ""},
        // Two passes over the reference's changes: one white run.
        {"white run closed", "0001" "0001" "1", "\x00\x00\x00", "1"},
        {"white run left open", "0001" "0001" "0", nullptr, ""},
        // A row that ends on a V0 needs nothing more.
        {"no pass", "111", "\x00\xFF\x00", "111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Group 4 (row 1 in horizontal mode, white 8, black 8, then V0), and
        // two-dimensional Group 3 without end-of-line codes (row 1 coded
        // one-dimensionally, tag bits before the rows).
        for (GFaxCodec::Scheme scheme : {GFaxCodec::eGroup4, GFaxCodec::eGroup3}) {
            const bool four = scheme == GFaxCodec::eGroup4;
            const std::string row1 = four ? "001" "10011" "000101" "1" : "1" "10011" "000101" "10011";
            const std::string tag = four ? "" : "0";
            const std::string data = FromBits(row1 + tag + c.row2 + tag + c.row3);
            GFaxCodec codec(scheme, GFaxCodec::eNoEndOfLine | GFaxCodec::eNoEndOfData,
                            four ? 0 : GFaxCodec::eTwoDimensional, 24);
            codec.SetRawData(reinterpret_cast<const unsigned char*>(data.data()), int32_t(data.size()));
            codec.PreDecode();
            std::vector<unsigned char> row(3);
            ASSERT_EQ(codec.DecodeRow(row.data()), GFaxCodec::eRowDecoded);
            ASSERT_EQ(std::string(row.begin(), row.end()), std::string("\x00\xFF\x00", 3));
            if (!c.pixels) {
                EXPECT_EQ(CodecTest::ThrownId([&] { codec.DecodeRow(row.data()); }), 2458);
                continue;
            }
            for (int r = 2; r <= 3; ++r) {
                EXPECT_EQ(codec.DecodeRow(row.data()), GFaxCodec::eRowDecoded) << "row " << r;
                EXPECT_EQ(std::string(row.begin(), row.end()), std::string(c.pixels, 3)) << "row " << r;
            }
        }
    }
}

// Damaged two-dimensional data through the filter: a row ended by a pass and
// then an end-of-line code.
TEST(GCCITTDecode, ARowEndedByAPassAndAnEndOfLineCodeIs2458)
{
    // K 1 with end-of-line codes, 24 columns: EOL, tag 1, white 8, black 8,
    // white 8; EOL, tag 0, V0 and a pass to the end; EOL.
    const std::string bits = std::string("000000000001") + "1" + "10011" + "000101" + "10011" +
        "000000000001" + "0" + "1" + "0001" + "000000000001" + "1";
    Params p;
    p.k = 1;
    p.endOfLine = true;
    p.columns = 24;
    p.rows = 2;
    p.blackIs1 = true;
    EXPECT_EQ(CodecTest::ThrownId([&] { Decode(FromBits(bits), p); }), 2458);
}

TEST(GCCITTDecode, TheWidestTwoDimensionalRowsFitTheWindow)
{
    // Rows of alternating single pixels under white rows are coded in
    // horizontal mode, 6 bits a pixel; white rows in between move where such
    // a row starts in the decoder's window.
    const int32_t columns = 2736;
    const int32_t rowBytes = columns / 8;
    for (int32_t lead = 0; lead < 12; ++lead) {
        std::string rows;
        for (int32_t r = 0; r < lead; ++r)
            rows += std::string(size_t(rowBytes), '\0');
        for (int32_t r = 0; r < 14; ++r)
            rows += std::string(size_t(rowBytes), r % 2 ? '\0' : char(0x55));
        Params p;
        p.k = 1000;
        p.endOfLine = true;
        p.columns = columns;
        p.blackIs1 = true;
        const std::string coded = Encode(rows, p);
        EXPECT_TRUE(SameBytes(Decode(coded, p, 4096), rows)) << lead << " white rows first";
    }
}

}  // namespace
