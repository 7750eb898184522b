/*
 * Checks how GStreamSupport tells file kinds apart from the bytes at the start of a stream.
 * Helpers build small fixtures (sfnt fonts, binary EPS, bitmaps, ICC profiles, a resource fork)
 * from big- and little-endian field writers. A parameterised suite runs each fixture through
 * GetStreamType and StreamIsOfType and checks that the caller's position is kept. Further tests
 * fix the 4096-byte prefix, which kind wins where several match, the font directory checks,
 * streams examined through clones, the embedding check, and the kind texts read from the string
 * pool.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GDecryptInStream.h"
#include "GMemoryInStream.h"
#include "GPartialInStream.h"
#include "GReadAheadStream.h"
#include "GStreamSupport.h"
#include "GStringPoolSupport.h"
#include "StreamTestSupport.h"
#include "StringPoolTestSupport.h"

namespace {

using namespace StreamTest;
using T = GTypeEnums;

// Writes only the low two bytes of v, high byte first; any higher bits are dropped.
std::string BigEndian16(uint32_t v)
{
    return std::string{char(v >> 8), char(v)};
}

// Four bytes, most significant first, used for the font, profile and fork fields.
std::string BigEndian32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Four bytes, least significant first, used for the binary EPS and bitmap headers.
std::string LittleEndian32(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// An sfnt-style font: a 4-byte version tag, the table count, the search fields,
// then one 16-byte directory entry per table (tag, checksum, offset, length)
// and 16 bytes of data per table after the directory.
std::string Font(const std::string& version, const std::vector<std::string>& tags)
{
    // A four-byte version tag, the two-byte count and six zero bytes make the 12-byte header; a
    // version of another length would shift every offset below.
    std::string font = version + BigEndian16(uint32_t(tags.size())) + std::string(6, '\0');
    // Table data begins right after the directory: for the ten CFF tables at 12 + 16 * 10 = 172,
    // with table i at 172 + 16 * i.
    const uint32_t data = uint32_t(12 + 16 * tags.size());
    std::string tables;
    for (size_t i = 0; i < tags.size(); ++i) {
        // Tags must be four bytes long for each entry to stay 16 bytes; the checksum is always 0
        // and each length is 16.
        font += tags[i] + BigEndian32(0) + BigEndian32(data + uint32_t(16 * i)) + BigEndian32(16);
        // Each table's data is a run of a single letter, 'a' for the first table, so the tables
        // differ in content.
        tables += std::string(16, char('a' + i % 26));
    }
    return font + tables;
}

const std::vector<std::string> cCFFTables = {"CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "post", "name", "OS/2", "GPOS"};
const std::vector<std::string> cTrueTypeTables = {"glyf", "loca", "cmap", "head", "hhea", "hmtx", "maxp", "post"};
const std::vector<std::string> cTrueMacTables = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};

std::vector<std::string> With(std::vector<std::string> tags, const std::vector<std::string>& more)
{
    tags.insert(tags.end(), more.begin(), more.end());
    return tags;
}

// A binary EPS file: its header with the offset and length of the PostScript
// section, filler, then the section.
std::string BinaryEPS(uint32_t offset, const std::string& section)
{
    // The header is 12 bytes: four signature bytes, then the offset and the length; the offset
    // must be at least 12, or the filler length below wraps around.
    std::string eps = "\xC5\xD0\xD3\xC6" + LittleEndian32(offset) + LittleEndian32(uint32_t(section.size()));
    // Fills with 0x01 up to the offset so the section starts exactly there.
    eps += std::string(offset - eps.size(), '\x01');
    return eps + section;
}

std::string Bitmap(uint32_t size)
{
    // A 14-byte header holding the total size at byte 2 and 54 at byte 10; size must be at least
    // 14.
    std::string bmp = "BM" + LittleEndian32(size) + std::string(4, '\0') + LittleEndian32(54);
    // Pads with 0x7F so the string is exactly size bytes, matching its own size field.
    return bmp + std::string(size - bmp.size(), '\x7F');
}

std::string ICCProfile(uint32_t size)
{
    // The size field comes first, so the declared length always equals the length of the string
    // built.
    std::string icc = BigEndian32(size) + "lcms" + BigEndian32(0x02100000) + "mntrRGB XYZ ";
    // Zero-pads to byte 36 and places the four-byte tag there, which makes the header 40 bytes, so
    // size must be at least 40.
    icc += std::string(36 - icc.size(), '\0') + "acsp";
    return icc + std::string(size - icc.size(), '\0');
}

struct KindCase {
    const char* name;
    std::string bytes;
    T::Types kind;
};

// A resource fork of one 'POST' resource: the header, the data area (the
// resource's length and bytes), then the map: 24 reserved bytes, the list
// offsets, the type list led by its count, one reference without a name, and
// the empty name list at the map's end.
std::string ResourceFork(const std::string& data)
{
    // The data area holds a four-byte length before the bytes, hence the 4.
    const uint32_t dataLength = uint32_t(4 + data.size());
    // The type list sits at map offset 28, after the 24 reserved bytes and the two offset words,
    // and the name list at 28 + 2 + 8 + 12 = 50 (count word, one 8-byte type entry, one 12-byte
    // reference), which is the map's whole length; the type entry's 10 is the reference's offset
    // from the type list, 2 + 8.
    const std::string map = std::string(24, '\0') + BigEndian16(28) + BigEndian16(28 + 2 + 8 + 12) + BigEndian16(0) +
                            "POST" + BigEndian16(0) + BigEndian16(10) + BigEndian16(501) + BigEndian16(0xFFFF) +
                            std::string(4, '\0') + BigEndian32(0);
    // The 16-byte header gives data offset 16, map offset, data length and map length; with the
    // fixture's 28 data bytes the data area is 32 bytes and the map starts at 48.
    return BigEndian32(16) + BigEndian32(16 + dataLength) + BigEndian32(dataLength) +
           BigEndian32(uint32_t(map.size())) + BigEndian32(uint32_t(data.size())) + data + map;
}

// One small fixture per kind of the table, each built from its format's own
// first bytes.
std::vector<KindCase> KindCases()
{
    // JPEGWithEndMarker begins with the two bytes that close the first JPEG fixture and is still a
    // JPEG; the fork's data puts PDF text 22 bytes in, well inside the prefix.
    return {
        {"Unrecognised", "Just some text, nothing more.\n", T::cNotImplemented},
        {"Empty", "", T::cEmpty},
        {"PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", T::cPDF},
        {"PostScript", "%!PS-Adobe-3.0\n%%Creator: test\n/Helvetica findfont\nshowpage\n", T::cPostScript},
        {"EPS", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\nshowpage\n", T::cEPS},
        {"BinaryEPS", BinaryEPS(30, "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 10 10\r"), T::cEPS},
        {"JPEG", "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9", T::cJPEG},
        {"JPEGWithEndMarker", "\xFF\xD9\xFF\xE0\x00\x10JFIF\x00", T::cJPEG},
        {"GIF89a", "GIF89a\x01\x00\x01\x00\x80\x00\x00", T::cGIF},
        {"GIF87a", "GIF87a\x01\x00\x01\x00\x00\x00\x00;", T::cGIF},
        {"TIFFIntel", std::string("II*\0\x08\0\0\0", 8), T::cTIFF},
        {"TIFFMotorola", std::string("MM\0*\0\0\0\x08", 8), T::cTIFF},
        {"Bitmap", Bitmap(70), T::cBitmap},
        {"CMap", "%!PS-Adobe-3.0 Resource-CMap\n%%DocumentNeededResources: ProcSet (CIDInit)\n", T::cCMap},
        {"MultipleMasterType1", "%!PS-AdobeFont-1.0: TestMM 001.000\n/BlendDesignPositions [[0][1]] def\n",
         T::cMMType1},
        {"Type1PFB", std::string("\x80\x01\x20\x00\x00\x00", 6) + "%!PS-AdobeFont-1.0: TestPFB 001.000\n",
         T::cWinType1},
        {"Type1PFA", "%!FontType1-1.1: TestPFA 001.000\n/FontName /TestPFA def\n", T::cPSType1},
        {"OpenTypeCFF", Font("OTTO", cCFFTables), T::cOpenTypeCFF},
        {"TrueType", Font(std::string("\0\x01\0\0", 4), cTrueTypeTables), T::cTrueType},
        {"OpenTypeBothOutlines", Font("OTTO", With(cCFFTables, {"glyf", "loca"})), T::cOpenTypeCFFTrueType},
        {"TrueTypeWithCFFToo", Font(std::string("\0\x01\0\0", 4), With(cTrueTypeTables, {"CFF "})),
         T::cOpenTypeCFFTrueType},
        {"TrueTypeCollection", "ttcf" + BigEndian32(0x00010000) + BigEndian32(2) + BigEndian32(20) + BigEndian32(200),
         T::cTrueTypeCollection},
        {"Typ1Font", Font("typ1", {"TYP1", "name"}), T::cType1MacSFNT},
        {"TrueMacFont", Font("true", cTrueMacTables), T::cTrueTypeMac},
        {"ICCProfile", ICCProfile(128), T::cICCProfile},
        {"FontMetrics", "StartFontMetrics 4.1\nFontName Test\nEndFontMetrics\n", T::cFontMetrics},
        {"XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", T::cXML},
        // The fork's test comes before the PDF test.
        {"MacResourceFork", ResourceFork(std::string("\x01\x00", 2) + "%PDF-1.4 in a font's bytes"),
         T::cMacResourceFork},
    };
}

class StreamKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(StreamKinds, DetectedAsItsKind)
{
    const GBuffer data = Buf(GetParam().bytes);
    GMemoryInStream s(data);
    EXPECT_EQ(GStreamSupport::GetStreamType(s), GetParam().kind);
}

TEST_P(StreamKinds, OnlyTheTestOfItsOwnKindIsSureToPass)
{
    const GBuffer data = Buf(GetParam().bytes);
    GMemoryInStream s(data);
    const T::Types kind = GetParam().kind;
    // Both are results rather than kinds to test for; below, StreamIsOfType answers false for them
    // and for kind 23 whatever the bytes.
    if (kind != T::cNotImplemented && kind != T::cEmpty) {
        EXPECT_TRUE(GStreamSupport::StreamIsOfType(s, kind));
    }
    EXPECT_FALSE(GStreamSupport::StreamIsOfType(s, T::cNotImplemented));
    EXPECT_FALSE(GStreamSupport::StreamIsOfType(s, T::cEmpty));
    EXPECT_FALSE(GStreamSupport::StreamIsOfType(s, T::Types(23)));
    // Kinds no fixture belongs to by accident.
    for (T::Types other : {T::cGIF, T::cTIFF, T::cXML, T::cFontMetrics, T::cICCProfile}) {
        if (other != kind) {
            EXPECT_FALSE(GStreamSupport::StreamIsOfType(s, other)) << "kind " << other;
        }
    }
}

TEST_P(StreamKinds, DetectionLeavesTheCallersStreamWhereItWas)
{
    const std::string& bytes = GetParam().bytes;
    const GBuffer data = Buf(bytes);
    GMemoryInStream s(data);
    // Moves the stream 3 bytes in before detecting.
    const std::string head = ReadSome(s, 3);
    EXPECT_EQ(GStreamSupport::GetStreamType(s), GetParam().kind) << "a stream part-way is examined whole";
    GStreamSupport::StreamIsOfType(s, GetParam().kind);
    // The bytes read after detection continue from byte 3, so both calls put the position back
    // where they found it.
    EXPECT_EQ(head + ReadAll(s, 100), bytes);
}

// Names each instance after its case so a failure shows the kind.
INSTANTIATE_TEST_SUITE_P(EveryKind, StreamKinds, ::testing::ValuesIn(KindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

T::Types KindOf(const std::string& bytes)
{
    const GBuffer data = Buf(bytes);
    GMemoryInStream s(data);
    return GStreamSupport::GetStreamType(s);
}

bool IsOfType(const std::string& bytes, T::Types kind)
{
    const GBuffer data = Buf(bytes);
    GMemoryInStream s(data);
    return GStreamSupport::StreamIsOfType(s, kind);
}

// Filler that no test recognises.
std::string Filler(size_t n)
{
    // Dots only, so that filler never adds a signature of its own.
    return std::string(n, '.');
}

TEST(StreamKindPrefix, ASignatureCountsOnlyWithinTheFirst4096Bytes)
{
    EXPECT_EQ(KindOf(Filler(3000) + "%PDF-1.7\n"), T::cPDF);
    EXPECT_EQ(KindOf(Filler(5000) + "%PDF-1.7\n"), T::cNotImplemented);
    // 4091 bytes plus the five bytes of "%PDF-" end at byte 4096; only those five need to lie in
    // the prefix.
    EXPECT_EQ(KindOf(Filler(4091) + "%PDF-1.7\n"), T::cPDF) << "ends on the last byte of the prefix";
    EXPECT_EQ(KindOf(Filler(4092) + "%PDF-1.7\n"), T::cNotImplemented) << "its last byte is byte 4,097";
    // "StartFontMetrics" is 16 bytes: 4080 + 16 = 4096 fits, 4081 + 16 does not.
    EXPECT_EQ(KindOf(Filler(4080) + "StartFontMetrics"), T::cFontMetrics);
    EXPECT_EQ(KindOf(Filler(4081) + "StartFontMetrics"), T::cNotImplemented);
    // 4093 + 10 bytes of "%!PS-Adobe" pass 4096, while 4086 + 10 ends exactly on it.
    EXPECT_FALSE(IsOfType(Filler(4093) + "%!PS-Adobe-3.0\n", T::cPostScript));
    EXPECT_TRUE(IsOfType(Filler(4086) + "%!PS-Adobe", T::cPostScript));
}

TEST(StreamKindPrefix, APDFWinsOverThePostScriptItContains)
{
    const std::string pdf = "%PDF-1.3\n" + Filler(100) + "%!PS-Adobe-3.0 EPSF-3.0\n";
    // GetStreamType answers PDF, while StreamIsOfType still finds the PostScript and EPSF header
    // at byte 109, inside the prefix.
    EXPECT_EQ(KindOf(pdf), T::cPDF);
    EXPECT_TRUE(IsOfType(pdf, T::cPostScript));
    EXPECT_TRUE(IsOfType(pdf, T::cEPS));
}

TEST(StreamKindPrefix, ABinaryEPSSectionIsReadWhereverItLies)
{
    // The header's offset leads past the prefix to the section, so EPSF there still counts.
    EXPECT_EQ(KindOf(BinaryEPS(10000, "%!PS-Adobe-3.0 EPSF-3.0\n%%EOF\n")), T::cEPS);
    // Without EPSF on the header line it is plain PostScript only if that
    // text lies in the first bytes; here it does not.
    EXPECT_EQ(KindOf(BinaryEPS(10000, "%!PS-Adobe-3.0\n%EPSF later\n")), T::cNotImplemented);
    // At offset 200 the section lies inside the prefix, so its plain header gives PostScript.
    EXPECT_EQ(KindOf(BinaryEPS(200, "%!PS-Adobe-3.0\n%EPSF later\n")), T::cPostScript);
    EXPECT_EQ(KindOf(BinaryEPS(200, "%!PS-Adobe-3.0 EPSF-3.0")), T::cPostScript) << "no line end";
    // An offset beyond the data reads nothing.
    std::string pointing = BinaryEPS(20, "%!PS-Adobe-3.0 EPSF-3.0\n");
    // Bytes 4 to 7 are the offset field; the new value lies far past the 44 bytes of data.
    pointing.replace(4, 4, LittleEndian32(1000000));
    EXPECT_FALSE(IsOfType(pointing, T::cEPS));
}

TEST(StreamKindPrefix, TheEPSFMustBeOnTheHeaderLine)
{
    EXPECT_EQ(KindOf("%!PS-Adobe-3.0\nEPSF-3.0\n"), T::cPostScript);
    // A CR LF after EPSF ends the header line as well.
    EXPECT_EQ(KindOf("%!PS-Adobe-3.0 EPSF-3.0\r\n"), T::cEPS);
}

TEST(StreamKindPrefix, AFontDirectoryIsReadOnlyWithinThePrefix)
{
    // 300 tables: entries past the 255th lie beyond the first 4,096 bytes.
    std::vector<std::string> first, last;
    // Tags run from "x000" to "x289", four bytes each; with the ten CFF tables that makes 300
    // entries, and entry i ends at 12 + 16 * (i + 1), so only entries 0 to 254 end within 4096.
    for (int i = 0; i < 290; ++i)
        first.push_back("x" + std::to_string(1000 + i).substr(1));
    last = first;
    first.insert(first.begin(), cCFFTables.begin(), cCFFTables.end());
    last.insert(last.end(), cCFFTables.begin(), cCFFTables.end());
    // Placed first, the CFF tables are entries 0 to 9; placed last, 290 to 299, they are never
    // read.
    EXPECT_EQ(KindOf(Font("OTTO", first)), T::cOpenTypeCFF);
    EXPECT_EQ(KindOf(Font("OTTO", last)), T::cNotImplemented);
}

TEST(StreamKindFonts, TablesMustLieWithinTheDataAndBeEnough)
{
    // Seven tables are too few for an OpenType font.
    EXPECT_EQ(KindOf(Font("OTTO", {"CFF ", "cmap", "head", "hhea", "hmtx", "maxp", "post"})), T::cNotImplemented);
    // A required table missing.
    EXPECT_EQ(KindOf(Font("OTTO", With({"CFF ", "cmap", "head", "hhea", "hmtx", "maxp"}, {"aaaa", "bbbb"}))),
              T::cNotImplemented);
    // A CFF font whose CFF table points past the end of the data.
    std::string font = Font("OTTO", cCFFTables);
    // Byte 20 is the first entry's offset field (12 header, 4 tag, 4 checksum); setting it to the
    // font's length puts that table's 16 bytes past the end.
    font.replace(12 + 8, 4, BigEndian32(uint32_t(font.size())));
    EXPECT_EQ(KindOf(font), T::cNotImplemented);
    // A directory that claims more entries than the data holds.
    std::string claims = Font("true", cTrueMacTables);
    // Nine tables make 12 + 144 + 144 = 300 bytes; the count 300 / 16 + 1 = 19 needs a directory
    // of 316 bytes.
    claims.replace(4, 2, BigEndian16(uint32_t(claims.size() / 16 + 1)));
    EXPECT_EQ(KindOf(claims), T::cNotImplemented);
    // The placeholder of the Windows font registry is no Type 1 font.
    EXPECT_EQ(KindOf("%!PS-AdobeFont-1.0: X\n%This file serves as a place holder in the Windows font registry\n"),
              T::cPostScript);
}

TEST(StreamKindFonts, ACollectionNeedsAFontCountBelowItsLength)
{
    const std::string header = "ttcf" + BigEndian32(0x00010000);
    // 20 bytes with a count of 2 pass; a count of 20 is not below the 20-byte length.
    EXPECT_EQ(KindOf(header + BigEndian32(2) + Filler(8)), T::cTrueTypeCollection);
    EXPECT_EQ(KindOf(header + BigEndian32(20) + Filler(8)), T::cNotImplemented);
    EXPECT_EQ(KindOf(header + BigEndian32(2) + Filler(4)), T::cNotImplemented) << "16 bytes are too few";
}

TEST(StreamKindImages, TheBinarySignaturesAreExact)
{
    // Each differs from the matching fixture's first bytes in one byte value or in their order,
    // and is rejected.
    EXPECT_EQ(KindOf("\xFF\xD8\xFF\xE1\x00\x10" "Exif"), T::cNotImplemented);
    EXPECT_EQ(KindOf("GIF88a\x01\x00"), T::cNotImplemented);
    EXPECT_EQ(KindOf(std::string("II\0*\0\0\0\x08", 8)), T::cNotImplemented);
    // A bitmap is known by its size field alone, whatever its first bytes.
    std::string forty = Bitmap(40);
    forty.replace(0, 2, "zz");
    // The first two bytes are overwritten and the bitmap is still found, its size field 40
    // matching the stream's length; a field of 41 is not.
    EXPECT_EQ(KindOf(forty), T::cBitmap);
    std::string wrongSize = Bitmap(40);
    wrongSize.replace(2, 4, LittleEndian32(41));
    EXPECT_EQ(KindOf(wrongSize), T::cNotImplemented);
    // A profile of fewer than 127 bytes is none.
    EXPECT_EQ(KindOf(ICCProfile(126)), T::cNotImplemented);
    // 127 bytes is the smallest profile accepted.
    EXPECT_EQ(KindOf(ICCProfile(127)), T::cICCProfile);
}

TEST(StreamKindFilters, StreamsThatCloneAreExaminedThroughTheirClones)
{
    const std::string pdf = "%PDF-1.5\n" + Filler(300000);
    GBuffer data = Buf("junk" + pdf + "junk");
    GMemoryInStream whole(data);
    // The window starts at byte 4 of the buffer, where the PDF begins; detection sees the window's
    // start, not the buffer's.
    GPartialInStream window(whole, 4, int64_t(pdf.size()));
    EXPECT_EQ(GStreamSupport::GetStreamType(window), T::cPDF);

    GBuffer plain = Buf(pdf);
    GMemoryInStream source(plain);
    // Detection goes through a clone, so the read-ahead stream keeps its position and buffers.
    GReadAheadStream ahead(source, 4096, 3);
    EXPECT_EQ(GStreamSupport::GetStreamType(ahead), T::cPDF);
    EXPECT_TRUE(GStreamSupport::StreamIsOfType(ahead, T::cPDF));
    // Reading afterwards still returns the whole PDF from its first byte.
    EXPECT_TRUE(SameBytes(ReadAll(ahead, 65536), pdf)) << "the read-ahead stream itself is untouched";
}

TEST(StreamKindFilters, AStreamThatCannotBeClonedIsOfNoKind)
{
    GDecryptInStream s(new GMemoryInStream(new GBuffer(Buf("%PDF-1.4\n"))));
    EXPECT_EQ(GStreamSupport::GetStreamType(s), T::cNotImplemented);
    EXPECT_FALSE(GStreamSupport::StreamIsOfType(s, T::cPDF));
    int32_t length = 99;
    EXPECT_FALSE(GStreamSupport::StreamIsOpenTypeEmbeddable(s, length));
    // A stream that cannot be examined sets length to 0 rather than leaving the caller's 99.
    EXPECT_EQ(length, 0);
}

TEST(StreamKindFonts, EmbeddableFontsHaveTheTablesEmbeddingNeeds)
{
    struct Case {
        std::string font;
        bool embeddable;
    };
    const std::string trueType("\0\x01\0\0", 4);
    // TrueType needs head, hhea, loca, maxp, glyf, hmtx and cmap, so dropping cmap or hmtx fails;
    // OTTO needs both cmap and CFF; the 'true' font and a 12-byte header without tables are not
    // embeddable.
    const Case cases[] = {
        {Font(trueType, {"head", "hhea", "loca", "maxp", "glyf", "hmtx", "cmap"}), true},
        {Font(trueType, {"head", "hhea", "loca", "maxp", "glyf", "hmtx", "name"}), false},
        {Font(trueType, {"head", "hhea", "loca", "maxp", "glyf", "cmap"}), false},
        {Font("OTTO", {"cmap", "CFF "}), true},
        {Font("OTTO", {"cmap", "name"}), false},
        {Font("OTTO", {"CFF "}), false},
        {Font("true", cTrueMacTables), false},
        {"OTTO" + std::string(8, '\0'), false},
    };
    for (const Case& c : cases) {
        const GBuffer data = Buf(c.font);
        GMemoryInStream s(data);
        int32_t length = -1;
        EXPECT_EQ(GStreamSupport::StreamIsOpenTypeEmbeddable(s, length), c.embeddable) << c.font.substr(0, 4);
        // Whatever the verdict, length comes back as the font's byte count.
        EXPECT_EQ(length, int32_t(c.font.size()));
    }
}

// The file types' texts of the kinds, as the file-type registry registers
// them, and a text for 7100 that no built-in table has.
const GStringPoolDataStruct cKindTexts[] = {
    {7200, "Undefined"},
    {-1, "Not Implemented"},
    {-1, "Empty"},
    {-1, "Portable Document Format (PDF)"},
    {-1, "PostScript"},
    {-1, "Extended PostScript"},
    {-1, "JPG"},
    {-1, "GIF"},
    {-1, "TIFF"},
    {-1, "Bitmap"},
    {-1, "CMap"},
    {-1, "MMType1"},
    {-1, "WinType1"},
    {-1, "PS Type1"},
    {-1, "OpenType CFF"},
    {-1, "TrueType"},
    {-1, "OpenType CFF TrueType"},
    {-1, "TrueType Collection"},
    {-1, "Type1 Mac SFNT"},
    {-1, "TrueType Mac"},
    {-1, "Mac Resource Fork"},
    {-1, "ICC Profile"},
    {-1, "FontMetrics"},
    {7100, "Some other kind"},
};

class StreamKindTexts : public StringPoolTest {};

TEST_F(StreamKindTexts, EachKindHasTheTextOfItsId)
{
    // Before any text is added every kind maps to the empty string.
    for (T::Types kind : {T::cNotImplemented, T::cPDF, T::cXML})
        EXPECT_EQ(Utf8(GStreamSupport::StreamTypeToGString(kind)), "") << "nothing registered yet";
    // Adds the table for enUS; the count is the array's length, 24 entries.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cKindTexts,
                                          int32_t(sizeof cKindTexts / sizeof cKindTexts[0]), false);
    // Kind 0 takes the table's second text and kind 21 its twenty-third, so kind k reads entry k +
    // 1; kinds 22, 23 and -1 all get the text given for 7100.
    const std::pair<int, const char*> expected[] = {
        {0, "Not Implemented"}, {1, "Empty"}, {2, "Portable Document Format (PDF)"}, {4, "Extended PostScript"},
        {5, "JPG"}, {15, "OpenType CFF TrueType"}, {19, "Mac Resource Fork"}, {21, "FontMetrics"},
        {22, "Some other kind"}, {23, "Some other kind"}, {-1, "Some other kind"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Utf8(GStreamSupport::StreamTypeToGString(T::Types(e.first))), e.second) << "kind " << e.first;
}

}  // namespace
