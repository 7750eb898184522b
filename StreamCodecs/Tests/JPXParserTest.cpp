/*
 * Tests GJPXParser on JP2 files built by hand with the JPXTest builders. Parse runs each file
 * through a TrackedStream and collects validity, the description, the code stream handed out and
 * how far the source was read. The cases fix which boxes are read and which malformed boxes
 * quietly end the parsing. A quiet end keeps what was read and gives no code stream; other boxes
 * make the parser throw id 2453. They also fix the ordering of colour specifications, the palette
 * checks, extended and open box lengths, and how copies of a parser share state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodecTestData.h"
#include "GJPXParser.h"
#include "GMemoryInStream.h"
#include "JPXTestBytes.h"
#include "StreamTestSupport.h"

namespace {

using namespace JPXTest;
using CodecTest::ThrownId;
using StreamTest::Buf;
using StreamTest::Str;
using StreamTest::TrackedStream;

// sourcePosition records where reading of the source stopped, so tests can tell how early the
// parser gave up.
struct Parsed {
    bool valid = false;
    GSmartPtr<GJPXImageInfo> info;
    GSmartPtr<GInStream> codeStream;
    size_t sourcePosition = 0;

    // The code stream's bytes; "<none>" without one.
    std::string Code() const
    {
        // The reset lets Code be called more than once and still read from the start.
        if (codeStream.IsNull())
            return "<none>";
        codeStream->Reset();
        return StreamTest::ReadAll(*codeStream, 1000);
    }
    // -1 tells a null colour table apart from an empty one.
    int32_t Specs() const { return info->mColourSpaces.IsNull() ? -1 : info->mColourSpaces->GetCount(); }
    const GJPXImageInfo::ColourSpaceInfo& Spec(int32_t i) const { return (*info->mColourSpaces)[i]; }
};

// Results are taken right after construction, since the parser has already read the source by
// then. The code stream is delivered through the smart pointer passed as the second argument.
Parsed Parse(const std::string& file)
{
    Parsed p;
    TrackedStream source(file, nullptr);
    GJPXParser parser(source, p.codeStream);
    p.valid = parser.IsValid();
    p.info = parser.GetImageInfo();
    p.sourcePosition = source.Position();
    return p;
}

std::string Head()
{
    return Signature() + FileType("jp2 ", "jp2 ");
}

// Boxes it does not use, such as rreq and uuid, are skipped. res is kept as its whole contents,
// here the resc sub-box. Depth byte 7 comes back as 8 bits. The cmap entries pack as component |
// type << 16 | column << 24, for example 0x02010000.
TEST(JPXParser, ReadsEveryBoxOfAFile)
{
    const std::string palette = "\x10\x20\x30\x11\x21\x31";
    const std::string header = ImageHeader(480, 640, 1, 7) + Enumerated(16) +
                               Box("pclr", U16(2) + U8(3) + "\x07\x07\x07" + palette) +
                               Box("cmap", U16(0) + U8(1) + U8(0) + U16(0) + U8(1) + U8(1) + U16(0) + U8(1) + U8(2)) +
                               Box("cdef", U16(2) + U16(0) + U16(0) + U16(1) + U16(1) + U16(1) + U16(0)) +
                               Box("res ", Box("resc", "resolution")) + Box("lbl ", "label") + Box("xxxx", "any");
    const std::string code = "\xFF\x4F\xFF\x51 code stream \xFF\xD9";
    const Parsed p = Parse(Head() + Box("rreq", "whatever") + Box("jp2h", header) + Box("uuid", "x") +
                           Box("jp2c", code));
    ASSERT_TRUE(p.valid);
    const GJPXImageInfo& info = *p.info;
    EXPECT_EQ(info.mHeight, 480u);
    EXPECT_EQ(info.mWidth, 640u);
    EXPECT_EQ(info.mNumComponents, 1);
    EXPECT_EQ(info.mBitsPerComponent, 8);
    ASSERT_EQ(p.Specs(), 1);
    EXPECT_EQ(p.Spec(0).mMethod, 1);
    EXPECT_EQ(p.Spec(0).mEnumeratedSpace, 16u);
    EXPECT_EQ(info.GetColourSpaceType(), GJPXEnums::esRGB);
    EXPECT_EQ(info.mPaletteEntryCount, 2);
    EXPECT_EQ(info.mPaletteColumnCount, 3);
    EXPECT_EQ(Str(*info.mPaletteEntries), palette);
    ASSERT_EQ(info.mComponentMapping.GetCount(), 3);
    EXPECT_EQ(info.mComponentMapping[0], 0x00010000u);
    EXPECT_EQ(info.mComponentMapping[1], 0x01010000u);
    EXPECT_EQ(info.mComponentMapping[2], 0x02010000u);
    ASSERT_EQ(info.mChannelDefinitions.GetCount(), 2);
    EXPECT_EQ(info.mChannelDefinitions[1].mChannel, 1);
    EXPECT_EQ(info.mChannelDefinitions[1].mType, 1);
    EXPECT_EQ(info.mChannelDefinitions[1].mAssociation, 0);
    EXPECT_EQ(Str(*info.mResolution), Box("resc", "resolution"));
    EXPECT_EQ(p.Code(), code);
}

// Reading stops after the first box, so the source position equals that box's length. The
// description stays at its defaults and no code stream is handed out. An empty file is invalid
// too.
TEST(JPXParser, AFileThatDoesNotStartWithTheSignatureIsInvalidAndReadNoFurther)
{
    const std::string rest = Box("jp2h", ImageHeader(1, 1, 1, 7)) + Box("jp2c", "code");
    struct Case {
        const char* name;
        std::string first;
    };
    const Case cases[] = {
        {"file type first", FileType("jp2 ", "")},
        {"wrong signature", Box("jP  ", U32(0x0D0A870B))},
        {"signature box too short", Box("jP  ", "\x0D\x0A\x87")},
        {"other type", Box("jP2 ", U32(0x0D0A870A))},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.first + FileType("jp2 ", "") + rest);
        EXPECT_FALSE(p.valid) << c.name;
        EXPECT_EQ(p.sourcePosition, c.first.size()) << c.name;
        EXPECT_TRUE(p.codeStream.IsNull()) << c.name;
        EXPECT_EQ(p.info->mWidth, 0u) << c.name;
    }
    EXPECT_FALSE(Parse("").valid);
}

TEST(JPXParser, OnlyASignatureGivesNoCodeStream)
{
    // A signature alone is valid. No colour box was read, so the default empty table stays.
    const Parsed p = Parse(Signature());
    EXPECT_TRUE(p.valid);
    EXPECT_TRUE(p.codeStream.IsNull());
    EXPECT_EQ(p.Specs(), 0);
}

TEST(JPXParser, FileTypeNeedsTheJP2BrandOrACompatibleEntry)
{
    struct Case {
        const char* name;
        std::string box;
        bool accepted;
    };
    // A rejected file type leaves the file valid but stops reading, so there is no width and no
    // code stream. Entries are read in whole 4-byte steps: "jpx jpxJjp2 " is accepted at its third
    // entry, while a 3-byte remainder counts as no entry.
    const Case cases[] = {
        {"jp2 brand", FileType("jp2 ", ""), true},
        {"jpx brand, jpxb compatible", FileType("jpx ", "jpxb"), true},
        {"jpx brand, jp2 compatible later", FileType("jpx ", "jpx jpxJjp2 "), true},
        {"only jpx", FileType("jpx ", "jpx "), false},
        {"no entries", FileType("jpx ", ""), false},
        {"brand only", Box("ftyp", "jpx "), false},
        {"entry cut", FileType("jpx ", "jpx"), false},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(Signature() + c.box + Box("jp2h", ImageHeader(5, 6, 3, 7)) + Box("jp2c", "cs"));
        EXPECT_TRUE(p.valid) << c.name;
        EXPECT_EQ(p.info->mWidth, c.accepted ? 6u : 0u) << c.name;
        EXPECT_EQ(p.Code(), c.accepted ? "cs" : "<none>") << c.name;
    }
}

TEST(JPXParser, ImageHeaderDepthAndCompression)
{
    struct Case {
        uint8_t bpcByte;
        uint8_t expected;
    };
    // Depth is the low seven bits plus one: 0x25 gives 38, 0x87 gives 8 and 0x80 gives 1. 0xFE and
    // 0xFF give 0 rather than 127.
    const Case cases[] = {{0x00, 1}, {0x07, 8}, {0x0F, 16}, {0x25, 38}, {0x87, 8}, {0x80, 1}, {0xFE, 0}, {0xFF, 0}};
    for (const Case& c : cases) {
        const Parsed p = Parse(Head() + Box("jp2h", ImageHeader(2, 3, 4, c.bpcByte)) + Box("jp2c", "cs"));
        EXPECT_EQ(p.info->mBitsPerComponent, c.expected) << int(c.bpcByte);
        EXPECT_EQ(p.Code(), "cs");
    }
    // Another compression type, or another length, ends the parsing.
    const std::string after = Enumerated(17);
    // A compression value of 6 ends parsing after the ihdr fields are stored. The width stays, but
    // the following colour box and the code stream are not read.
    const Parsed wavelet = Parse(Head() + Box("jp2h", ImageHeader(2, 3, 4, 7, 6) + after) + Box("jp2c", "cs"));
    EXPECT_EQ(wavelet.info->mWidth, 3u);  // what was read stays
    EXPECT_EQ(wavelet.Specs(), 0);
    EXPECT_EQ(wavelet.Code(), "<none>");
    // This ihdr has 15 payload bytes instead of 14. It is rejected before any field is stored, so
    // the width stays 0.
    const std::string longer = Box("ihdr", U32(2) + U32(3) + U16(4) + U8(7) + U8(7) + U8(0) + U8(0) + U8(0));
    const Parsed fifteen = Parse(Head() + Box("jp2h", longer + after) + Box("jp2c", "cs"));
    EXPECT_EQ(fifteen.info->mWidth, 0u);
    EXPECT_EQ(fifteen.Code(), "<none>");
}

TEST(JPXParser, BitsPerComponentBoxEndsTheParsing)
{
    // bpcc stops the parsing with the file still valid. The ihdr read before it is kept, the colr
    // after it is not, and no code stream is handed out.
    const Parsed p = Parse(Head() +
                           Box("jp2h", ImageHeader(2, 3, 2, 7) + Box("bpcc", "\x07\x0F") + Enumerated(17)) +
                           Box("jp2c", "cs"));
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.info->mWidth, 3u);
    EXPECT_EQ(p.Specs(), 0);
    EXPECT_EQ(p.Code(), "<none>");
}

TEST(JPXParser, ColourSpecificationsAreOrderedByPrecedenceThenApproximation)
{
    // Profile takes profile, method, precedence and approximation, and Enumerated takes space,
    // precedence and approximation. The last box has precedence 5 and trailing bytes after its
    // space, which are ignored, so it sorts first with space 16 and no profile.
    const std::string specs = Enumerated(17, 0, 1) + Profile("two", 3, 2, 1) + Profile("A", 2, 1, 3) +
                              Profile("B", 2, 1, 1) + Profile("C", 2, 1, 3) + Enumerated(12, -1, 0) +
                              Box("colr", U8(1) + U8(5) + U8(2) + U32(16) + "extra bytes");
    const Parsed p = Parse(Head() + Box("jp2h", ImageHeader(1, 1, 3, 7) + specs));
    ASSERT_EQ(p.Specs(), 7);
    // 5, 2, then the three of precedence 1 with approximation 1, 3, 3 (in
    // file order), then 0 and -1.
    EXPECT_EQ(p.Spec(0).mPrecedence, 5);
    EXPECT_EQ(p.Spec(0).mEnumeratedSpace, 16u);
    EXPECT_TRUE(p.Spec(0).mICCProfile.IsEmpty());
    EXPECT_EQ(Str(p.Spec(1).mICCProfile), "two");
    EXPECT_EQ(p.Spec(1).mMethod, 3);
    EXPECT_EQ(Str(p.Spec(2).mICCProfile), "B");
    EXPECT_EQ(Str(p.Spec(3).mICCProfile), "A");
    EXPECT_EQ(Str(p.Spec(4).mICCProfile), "C");
    EXPECT_EQ(p.Spec(5).mEnumeratedSpace, 17u);
    EXPECT_EQ(p.Spec(6).mPrecedence, -1);
    EXPECT_EQ(p.Spec(6).mEnumeratedSpace, 12u);
    // The type follows the sorted first entry, so the sRGB box that came last in the file wins.
    EXPECT_EQ(p.info->GetColourSpaceType(), GJPXEnums::esRGB);

    // The edge case as the format's users meet it: precedences 0 and 2.
    const Parsed two = Parse(Head() + Box("jp2h", ImageHeader(1, 1, 3, 7) + Enumerated(16, 0) + Profile("p", 2, 2)));
    ASSERT_EQ(two.Specs(), 2);
    EXPECT_EQ(two.Spec(0).mPrecedence, 2);
    EXPECT_EQ(two.info->GetColourSpaceType(), GJPXEnums::eICCProfile);
}

TEST(JPXParser, AnEnumeratedSpecificationCutShortThrows)
{
    // An enumerated colour box needs a 4-byte space. Two bytes throws, rather than ending the
    // parsing quietly.
    EXPECT_EQ(ThrownId([] { Parse(Head() + Box("jp2h", Box("colr", U8(1) + U8(0) + U8(1) + U16(16)) +
                                                            ImageHeader(1, 1, 1, 7))); }),
              2453);
}

TEST(JPXParser, PaletteChecks)
{
    // The cmap after the palette is read only if the palette is accepted, so the mapping count
    // shows the outcome.
    const std::string before = ImageHeader(2, 2, 1, 7) + Enumerated(16);
    const std::string after = Box("cmap", U16(0) + U8(1) + U8(0));
    struct Case {
        const char* name;
        uint8_t bpcByte;
        std::string pclr;
        bool accepted;
    };
    // To be accepted a palette has at most 256 entries and every column depth byte equals the
    // image's depth byte. Its data must be exactly entries × columns × bytes per column. A 16-bit
    // column takes two bytes, so 2 × 2 × 2 = 8 for "aabbccdd".
    const Case cases[] = {
        {"one column", 7, U16(3) + U8(1) + U8(7) + "abc", true},
        {"256 entries", 7, U16(256) + U8(1) + U8(7) + std::string(256, 'p'), true},
        {"16-bit entries", 15, U16(2) + U8(2) + U8(15) + U8(15) + "aabbccdd", true},
        {"257 entries", 7, U16(257) + U8(1) + U8(7) + std::string(257, 'p'), false},
        {"depth of another image", 7, U16(3) + U8(1) + U8(6) + "abc", false},
        {"one depth differs", 7, U16(1) + U8(2) + U8(7) + U8(8) + "ab", false},
        {"data one byte short", 7, U16(3) + U8(1) + U8(7) + "ab", false},
        {"data one byte long", 7, U16(3) + U8(1) + U8(7) + "abcd", false},
        {"depths cut", 7, U16(1) + U8(4) + U8(7), false},
    };
    for (const Case& c : cases) {
        const std::string header = ImageHeader(2, 2, 1, c.bpcByte) + Enumerated(16) + Box("pclr", c.pclr) + after;
        const Parsed p = Parse(Head() + Box("jp2h", header) + Box("jp2c", "cs"));
        EXPECT_TRUE(p.valid) << c.name;
        // What came before the palette is kept either way.
        EXPECT_EQ(p.info->mWidth, 2u) << c.name;
        EXPECT_EQ(p.Specs(), 1) << c.name;
        EXPECT_EQ(p.info->mComponentMapping.GetCount(), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(p.Code(), c.accepted ? "cs" : "<none>") << c.name;
        if (c.accepted) {
            // The entry count is the first two bytes, big-endian. The data starts after the 3-byte
            // count fields and one depth byte per column.
            EXPECT_EQ(p.info->mPaletteEntryCount, uint16_t(uint8_t(c.pclr[0]) << 8 | uint8_t(c.pclr[1]))) << c.name;
            EXPECT_EQ(Str(*p.info->mPaletteEntries), c.pclr.substr(3 + uint8_t(c.pclr[2]))) << c.name;
        } else {
            EXPECT_EQ(p.info->mPaletteEntryCount, 0) << c.name;
        }
    }
}

TEST(JPXParser, AShortChannelDefinitionThrows)
{
    // The box declares two entries but holds only one 6-byte entry, which throws rather than
    // ending the parsing.
    const std::string cdef = Box("cdef", U16(2) + U16(0) + U16(0) + U16(0));
    EXPECT_EQ(ThrownId([&] { Parse(Head() + Box("jp2h", ImageHeader(1, 1, 1, 7) + cdef)); }), 2453);
}

TEST(JPXParser, ComponentMappingTakesWholeEntriesOnly)
{
    // Seven payload bytes give one whole 4-byte entry and three ignored bytes. 0x0102, 3 and 4
    // pack to 0x04030102.
    const Parsed p = Parse(Head() + Box("jp2h", Box("cmap", U16(0x0102) + U8(3) + U8(4) + "xyz")));
    ASSERT_EQ(p.info->mComponentMapping.GetCount(), 1);
    EXPECT_EQ(p.info->mComponentMapping[0], 0x04030102u);
}

TEST(JPXParser, ALaterCodeStreamReplacesAnEarlierOne)
{
    // The free box after the second code stream does not clear it.
    const Parsed p = Parse(Head() + Box("jp2c", "first") + Box("jp2c", "second") + Box("free", ""));
    EXPECT_EQ(p.Code(), "second");
    // The stream owns its bytes: it outlives the parser and its source.
    p.codeStream->Reset();
    // The clone reads in steps of 2 after the reset and still yields the replaced stream's bytes.
    GSmartPtr<GInStream> clone(p.codeStream->CreateClone());
    EXPECT_EQ(StreamTest::ReadAll(*clone, 2), "second");
}

TEST(JPXParser, OpenBoxesEndTheFile)
{
    // An open code-stream box runs to the end, whatever it holds.
    const std::string tail = Box("jp2c", "not a box");
    // The open box's payload includes bytes that look like another jp2c box, and they are returned
    // as code-stream bytes.
    const Parsed open = Parse(Head() + Box("jp2h", ImageHeader(1, 2, 1, 7)) + OpenBox("jp2c", "code" + tail));
    EXPECT_EQ(open.Code(), "code" + tail);
    // An open sub-box ends the top-level loop after its box.
    const Parsed sub =
        Parse(Head() + Box("jp2h", ImageHeader(1, 2, 1, 7) + OpenBox("colr", U8(1) + U8(0) + U8(1) + U32(17))) +
              Box("jp2c", "cs"));
    EXPECT_EQ(sub.Specs(), 1);
    EXPECT_EQ(sub.Code(), "<none>");
}

TEST(JPXParser, ExtendedLengthsAreReadAtEveryLevel)
{
    // Extended lengths work for the super-box, its sub-boxes and the code stream alike. ihdr still
    // carries height before width, giving height 7 and width 9.
    const Parsed p = Parse(Head() + XBox("jp2h", XBox("ihdr", U32(7) + U32(9) + U16(3) + U8(7) + U8(7) + U16(0)) +
                                                   XBox("colr", U8(1) + U8(0) + U8(0) + U32(16))) +
                           XBox("jp2c", "xcode"));
    EXPECT_EQ(p.info->mWidth, 9u);
    EXPECT_EQ(p.info->mHeight, 7u);
    EXPECT_EQ(p.Specs(), 1);
    EXPECT_EQ(p.Code(), "xcode");
}

TEST(JPXParser, HostileLengthsThrow)
{
    // Each case throws: lengths below the 8- or 16-byte header size, a code-stream length far past
    // the data, and sub-box lengths below their header or past their parent. Files cut short
    // inside a box throw too.
    const std::string cases[] = {
        Head() + RawBox(5, "jp2h", std::string(20, 'x')),
        Head() + U32(1) + "jp2h" + U64(9) + std::string(20, 'x'),
        Head() + U32(1) + "jp2c" + U64(uint64_t(1) << 40) + "code",
        Head() + Box("jp2h", RawBox(3, "ihdr", std::string(20, 'x'))),
        Head() + Box("jp2h", U32(1) + "ihdr" + U64(15) + std::string(20, 'x')),
        Head() + Box("jp2h", RawBox(40, "ihdr", std::string(14, 'x'))),
        Head() + Box("jp2c", "0123456789").substr(0, 14),
        (Head() + Box("jp2h", ImageHeader(1, 1, 1, 7))).substr(0, 60),
    };
    for (const std::string& file : cases)
        EXPECT_EQ(ThrownId([&] { Parse(file); }), 2453);
}

TEST(JPXParser, CopiesShareTheDescriptionAndTheCodeStream)
{
    GMemoryInStream source(new GBuffer(Buf(Head() + Box("jp2h", ImageHeader(1, 2, 1, 7)) + Box("jp2c", "cs"))));
    GSmartPtr<GInStream> code;
    GJPXParser parser(source, code);
    GJPXParser copy(parser);
    EXPECT_EQ(copy.GetImageInfo().Get(), parser.GetImageInfo().Get());
    EXPECT_TRUE(copy.IsValid());
    // Three references mean both parsers hold the same code-stream object as the caller.
    EXPECT_EQ(code.GetRefCount(), 3);  // the caller's and both parsers'
}

}  // namespace
