// The fax codec driven directly: Modified Huffman rows, the end-of-data mark
// met twice, end-of-line codes where a stream has none, and the window of
// the decoder for the widest rows a two-dimensional encoder writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCITTTestSupport.h"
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

TEST(GFaxCodec, AnEndOfLineCodeBeforeARowOfAStreamWithoutThem)
{
    // A two-dimensional stream without end-of-line codes but with its end
    // mark, 24 columns: row 1
    // (tag 1, white 24), then an end-of-line code where row 2's tag belongs,
    // the tag 1 and row 2 (white 0, black 8, white 16), coded from T.4's lists.
    const std::string bits = std::string("1") + "0101000" + "000000000001" + "1" + "00110101" + "000101" + "101010";
    std::string data((bits.size() + 7) / 8 + 1, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            data[i / 8] |= char(0x80 >> (i % 8));
    GFaxCodec codec(GFaxCodec::eGroup3, GFaxCodec::eNoEndOfLine, GFaxCodec::eTwoDimensional, 24);
    EXPECT_EQ(DecodeAll(codec, data, 2), std::string("\0\0\0\xFF\0\0", 6));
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
