/*
 * Checks the bytes GJPXEncode::WriteJP2Header produces by recording each write to a
 * RecordingOutStream and comparing it with boxes spelled in hex. Hex builds the expected bytes,
 * Image and OneSpec build the description the writer reads, and Write returns the writes in order.
 * Every case expects exactly five writes: signature, file type, reader requirements, one header
 * super-box, and a code-stream box header. The header super-box holds ihdr, the colour boxes and,
 * when given, palette, mapping and channel boxes. The last test feeds the written header plus
 * code-stream bytes to GJPXParser to check that writer and parser agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GJPXEncode.h"
#include "GJPXImageInfo.h"
#include "GJPXParser.h"
#include "GMemoryInStream.h"
#include "StreamTestSupport.h"

namespace {

using StreamTest::Buf;
using StreamTest::RecordingOutStream;
using StreamTest::Str;
using Table = GJPXImageInfo::ColourSpaceTable;

// Bytes typed as hexadecimal pairs; blanks are ignored and 'text' in quotes
// stands for its letters.
std::string Hex(const std::string& text)
{
    // A quote mark toggles literal mode. Outside it, hex digits are gathered two at a time and
    // each pair becomes one byte, so "0D 'ab'" yields 0x0D, 'a', 'b'.
    std::string bytes;
    bool quoted = false;
    std::string pair;
    for (char c : text) {
        if (c == '\'') {
            quoted = !quoted;
        } else if (quoted) {
            bytes += c;
        } else if (c != ' ') {
            // Blanks are skipped even between the two digits of a pair, so "0 D" also yields 0x0D.
            // A single digit left over at the end is dropped, because only a full pair is
            // appended.
            pair += c;
            if (pair.size() == 2) {
                bytes += char(std::stoi(pair, nullptr, 16));
                pair.clear();
            }
        }
    }
    return bytes;
}

// The boxes every header starts and ends with.
const std::string cSignature = Hex("0000000C 'jP  ' 0D0A870A");
// The length 0x1C is 28 bytes: an 8-byte box header, a 4-byte brand, 4 bytes of zeros and three
// 4-byte compatibility entries.
const std::string cFileType = Hex("0000001C 'ftyp' 'jp2 ' 00000000 'jp2 ' 'jpxb' 'jpx '");
const std::string cRequirements = Hex("0000001E 'rreq' 01 F8 F8 0005 0001 80 0005 40 000C 20 0012 10 002C 08 0000");
// The length field is zero, so the box runs to the end of the file and the writer needs no
// code-stream size. The code stream is simply appended after this last write.
const std::string cCodestream = Hex("00000000 'jp2c'");

// Each buffer the writer handed to the stream comes back as its own string, so tests check both
// the bytes and how they were split into writes.
std::vector<std::string> Write(const GJPXImageInfo& info)
{
    RecordingOutStream out;
    GJPXEncode::WriteJP2Header(info, out);
    return out.writes;
}

// Every image here is 640 wide (0x0280) and 480 high (0x01E0). ihdr stores the height first, which
// is why the expected bytes read 000001E0 before 00000280.
GJPXImageInfo Image(uint16_t components, uint8_t bits, GSmartPtr<Table> table = GSmartPtr<Table>())
{
    return GJPXImageInfo(components, 0x0280, 0x01E0, bits, table);
}

// Builds a shared one-entry colour table with precedence 0 and approximation 1 unless given. The
// profile bytes are stored even when the method is enumerated.
GSmartPtr<Table> OneSpec(uint8_t method, uint32_t space, const std::string& profile = std::string(),
                         int8_t precedence = 0, uint8_t approximation = 1)
{
    GJPXImageInfo::ColourSpaceInfo spec;
    spec.mMethod = method;
    spec.mPrecedence = precedence;
    spec.mApproximation = approximation;
    spec.mEnumeratedSpace = space;
    spec.mICCProfile = Buf(profile);
    GSmartPtr<Table> table(new Table);
    table->Append(spec);
    return table;
}

// Writes 0, 1, 2 and 4 are the same for every image. Write 3, the header super-box, depends on the
// image and is checked by the next tests.
TEST(JPXHeaderWriter, WritesEachBoxWithOneWrite)
{
    const std::vector<std::string> writes = Write(Image(1, 8));
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], cSignature);
    EXPECT_EQ(writes[1], cFileType);
    EXPECT_EQ(writes[2], cRequirements);
    EXPECT_EQ(writes[4], cCodestream);
}

TEST(JPXHeaderWriter, HeaderBoxesAsTheFormatTablesGiveThem)
{
    // ihdr for 480 x 640, and the given components and depth.
    auto ihdr = [](const char* components, const char* depthLessOne) {
        // ihdr is 0x16 = 22 bytes: the 8-byte header, 4 for height, 4 for width, 2 for the
        // component count, 1 for depth and 3 more. The depth byte is bits minus one, so 8 bits
        // give 07 and 16 give 0F.
        return Hex(std::string("00000016 'ihdr' 000001E0 00000280 ") + components + " " + depthLessOne + " 07 00 00");
    };
    struct Case {
        const char* name;
        GJPXImageInfo info;
        std::string jp2h;
    };
    const std::string icc = "ICC profile bytes";
    // Worked lengths: an enumerated colr is 0x0F = 15 (8 + 3 + 4), so jp2h is 0x2D = 45 (8 + 22 +
    // 15). The vendor colr is 31 = 11 + 5 × 4, and jp2h is 0x3D. The CIELab colr is 43 = 11 + 4 +
    // 6 × 4 + 4. The ICC colr is 11 + 17 profile bytes = 0x1C. With no table, 1, 3 and 4
    // components choose spaces 0x11, 0x10 and 0x0C; other counts get method 4 with the count. A
    // table entry is written as is, so precedence -2 becomes FE.
    const Case cases[] = {
        {"grey without a table", Image(1, 8),
         Hex("0000002D 'jp2h'") + ihdr("0001", "07") + Hex("0000000F 'colr' 01 00 01 00000011")},
        {"RGB without a table", Image(3, 8),
         Hex("0000002D 'jp2h'") + ihdr("0003", "07") + Hex("0000000F 'colr' 01 00 01 00000010")},
        {"CMYK without a table", Image(4, 16),
         Hex("0000002D 'jp2h'") + ihdr("0004", "0F") + Hex("0000000F 'colr' 01 00 01 0000000C")},
        {"two components: vendor method", Image(2, 8),
         Hex("0000003D 'jp2h'") + ihdr("0002", "07") +
             Hex("0000001F 'colr' 04 00 01 00000000 00000000 00000000 00000000 00000002")},
        {"five components: vendor method", Image(5, 1),
         Hex("0000003D 'jp2h'") + ihdr("0005", "00") +
             Hex("0000001F 'colr' 04 00 01 00000000 00000000 00000000 00000000 00000005")},
        {"CIELab below 3 bits", Image(3, 2, OneSpec(1, 14)),
         Hex("00000049 'jp2h'") + ihdr("0003", "01") +
             Hex("0000002B 'colr' 01 00 01 0000000E 00000064 00000000 000000AA 00000001 000000C8 00000001 "
                 "00443530")},
        {"CIELab at 3 bits", Image(3, 3, OneSpec(1, 14)),
         Hex("0000002D 'jp2h'") + ihdr("0003", "02") + Hex("0000000F 'colr' 01 00 01 0000000E")},
        {"a table's entry as it is", Image(1, 8, OneSpec(1, 16, "", -2, 0)),
         Hex("0000002D 'jp2h'") + ihdr("0001", "07") + Hex("0000000F 'colr' 01 FE 00 00000010")},
        {"ICC profile", Image(3, 8, OneSpec(2, 0, icc)),
         Hex("0000003A 'jp2h'") + ihdr("0003", "07") + Hex("0000001C 'colr' 02 00 01") + icc},
        {"an empty table counts as none", Image(3, 8, GSmartPtr<Table>(new Table)),
         Hex("0000002D 'jp2h'") + ihdr("0003", "07") + Hex("0000000F 'colr' 01 00 01 00000010")},
    };
    // The first three writes are compared joined. Their split is already fixed by the first test,
    // and the size check keeps the header as the fourth write.
    for (const Case& c : cases) {
        const std::vector<std::string> writes = Write(c.info);
        ASSERT_EQ(writes.size(), 5u) << c.name;
        EXPECT_EQ(writes[0] + writes[1] + writes[2], cSignature + cFileType + cRequirements) << c.name;
        EXPECT_EQ(writes[3], c.jp2h) << c.name;
        EXPECT_EQ(writes[4], cCodestream) << c.name;
    }
}

TEST(JPXHeaderWriter, PaletteMappingAndChannelDefinitions)
{
    GJPXImageInfo info = Image(1, 8, OneSpec(1, 16));
    GJPXImageInfo::ColourSpaceInfo second;
    second.mMethod = 3;
    second.mPrecedence = 0;
    second.mApproximation = 2;
    second.mICCProfile = Buf("P");
    // This appends to the table OneSpec made. The second entry becomes its own colr box of 12
    // bytes, 11 plus the one profile byte 'P'.
    info.mColourSpaces->Append(second);
    // Two entries of three columns need 6 data bytes. pclr is 0x14 = 20 = 8 + 2 count + 1 column
    // count + 3 depth bytes + 6. Each depth byte comes out as 07, the same as the image's depth
    // byte here.
    info.mPaletteEntryCount = 2;
    info.mPaletteColumnCount = 3;
    info.mPaletteEntries = GSmartPtr<GBuffer>(new GBuffer(Buf(Hex("FF0000 00FF00"))));
    // Each word packs the component in its low 16 bits, the mapping type in bits 16–23 and the
    // palette column in the top byte. So 0x01010000 is written as 0000 01 01, and the three 4-byte
    // entries make cmap 8 + 12 = 0x14.
    info.mComponentMapping.Append(0x00010000u);
    info.mComponentMapping.Append(0x01010000u);
    info.mComponentMapping.Append(0x02010000u);
    // Entries are channel, type, association, each written as 2 bytes. cdef is 8 + 2 + 3 × 6 = 28
    // = 0x1C.
    info.mChannelDefinitions.Append({0, 0, 1});
    info.mChannelDefinitions.Append({1, 0, 2});
    info.mChannelDefinitions.Append({2, 0, 3});
    // The resolution bytes are not written. The expected super-box has no res box: 0x7D = 125 = 8
    // + 22 + 15 + 12 + 20 + 20 + 28.
    info.mResolution = GSmartPtr<GBuffer>(new GBuffer("never written"));
    const std::string expected =
        Hex("0000007D 'jp2h'") + Hex("00000016 'ihdr' 000001E0 00000280 0001 07 07 00 00") +
        Hex("0000000F 'colr' 01 00 01 00000010") + Hex("0000000C 'colr' 03 00 02 'P'") +
        Hex("00000014 'pclr' 0002 03 07 07 07 FF0000 00FF00") +
        Hex("00000014 'cmap' 0000 01 00 0000 01 01 0000 01 02") +
        Hex("0000001C 'cdef' 0003 0000 0000 0001 0001 0000 0002 0002 0000 0003");
    const std::vector<std::string> writes = Write(info);
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[3], expected);
}

TEST(JPXHeaderWriter, TheParserReadsBackWhatWasWritten)
{
    // Method 2, precedence 3 and a 12-bit depth must survive the trip. The depth goes out as the
    // byte 0B and comes back as 12.
    GJPXImageInfo info = Image(3, 12, OneSpec(2, 0, "profile", 3, 1));
    info.mPaletteEntryCount = 1;
    info.mPaletteColumnCount = 2;
    info.mPaletteEntries = GSmartPtr<GBuffer>(new GBuffer(Buf(Hex("0FFF 0ABC"))));
    // Component 2, mapping type 1 and palette column 1 in one word; the parser must rebuild the
    // same packed value.
    info.mComponentMapping.Append(0x01010002u);
    info.mChannelDefinitions.Append({2, 1, 0xFFFF});
    RecordingOutStream out;
    GJPXEncode::WriteJP2Header(info, out);
    // Bytes appended after the header fall inside the open code-stream box. The parser must hand
    // them out as the code stream even though no length was written for them.
    GMemoryInStream source(new GBuffer(Buf(out.All() + "code stream")));
    GSmartPtr<GInStream> code;
    GJPXParser parser(source, code);
    ASSERT_TRUE(parser.IsValid());
    const GJPXImageInfo& back = *parser.GetImageInfo();
    EXPECT_EQ(back.mNumComponents, 3);
    EXPECT_EQ(back.mWidth, 0x280u);
    EXPECT_EQ(back.mHeight, 0x1E0u);
    EXPECT_EQ(back.mBitsPerComponent, 12);
    ASSERT_EQ(back.mColourSpaces->GetCount(), 1);
    EXPECT_EQ((*back.mColourSpaces)[0].mPrecedence, 3);
    EXPECT_EQ(Str(back.GetICCProfileData()), "profile");
    EXPECT_EQ(back.mPaletteEntryCount, 1);
    EXPECT_EQ(back.mPaletteColumnCount, 2);
    EXPECT_EQ(Str(*back.mPaletteEntries), Hex("0FFF 0ABC"));
    ASSERT_EQ(back.mComponentMapping.GetCount(), 1);
    EXPECT_EQ(back.mComponentMapping[0], 0x01010002u);
    ASSERT_EQ(back.mChannelDefinitions.GetCount(), 1);
    EXPECT_EQ(back.mChannelDefinitions[0].mAssociation, 0xFFFF);
    // No res box is written, so nothing can come back for it.
    EXPECT_TRUE(back.mResolution.IsNull() || back.mResolution->IsEmpty());
    ASSERT_FALSE(code.IsNull());
    EXPECT_EQ(StreamTest::ReadAll(*code, 100), "code stream");
}

}  // namespace
