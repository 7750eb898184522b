/*
 * Tests the JPX decode and encode filters. The decoder's output is compared with opj_decompress on
 * files made by the oracle tools, after Layout turns the tool's PNM samples into the decoder's
 * byte order and packing. Other tests cover the encoder's option text, the failure ids, the static
 * sample limits (always restored afterwards), how far the tile-part counts may be off, and the
 * temporary file that lets Reset replay output without coding again. TemporaryFiles counts those
 * files by name prefix under the sandbox. JPXCases feeds both filters into the shared filter
 * contract.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GJPXDecode.h"
#include "GJPXEncOptions.h"
#include "GJPXEncode.h"
#include "GJPXSupportLayer.h"
#include "GMemoryInStream.h"
#include "JPXPictures.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"
#include "TestSandbox.h"

// The option text is private to the encoder; the tests read it here.
struct GJPXEncOptionsProbe {
    // Returns the text the options give for this image as a string, so a test can compare it
    // whole.
    static std::string Text(const GJPXEncOptions& options, const GJPXImageInfo& info)
    {
        return StreamTest::Str(options.GetOptions(info));
    }
};

namespace {

using namespace JPXPictures;
using CodecTest::ThrownId;
using FilterTest::FilterCase;
using FilterTest::FilterData;
using StreamTest::Buf;
using StreamTest::Str;
using Table = GJPXImageInfo::ColourSpaceTable;

// The filters stand on the framework as its callers start it: through the
// codec's support layer, which starts the core layer (paths, file types).
// Held for the rest of the test process.
void StartFramework()
{
    // The function-local static runs Initialize once per process; later calls only check the
    // stored result again.
    static const bool started = GJPXSupportLayer::Initialize();
    ASSERT_TRUE(started);
}

// The decoder's layout of what opj_decompress writes: several 16-bit
// components low byte first, one- to four-bit samples packed per row.
std::string Layout(const Picture& p, const std::string& pnm)
{
    // Several 16-bit components: swaps each byte pair of opj_decompress's high-byte-first samples,
    // so 0x12 0x34 becomes 0x34 0x12.
    if (p.bits == 16 && p.components > 1) {
        std::string swapped = pnm;
        for (size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        return swapped;
    }
    // Samples of 1, 2 or 4 bits are packed from the top bit down, and each row is padded to whole
    // bytes.
    if (p.bits < 8 && (p.bits == 1 || p.bits == 2 || p.bits == 4)) {
        const size_t samplesPerRow = size_t(p.width) * size_t(p.components);
        const size_t rowBytes = (samplesPerRow * size_t(p.bits) + 7) / 8;
        std::string packed;
        for (uint32_t y = 0; y < p.height; ++y) {
            std::string row(rowBytes, '\0');
            for (size_t i = 0; i < samplesPerRow; ++i) {
                // Masks each sample to its bit depth. For example, at 2 bits, sample i = 1 with
                // value 3 starts at bit 2 and is shifted by 8 - 2 - 2 = 4, so byte 0 gets 0x30.
                const unsigned v = uint8_t(pnm[y * samplesPerRow + i]) & ((1u << p.bits) - 1);
                const size_t bit = i * size_t(p.bits);
                row[bit / 8] = char(uint8_t(row[bit / 8]) | (v << (8 - p.bits - bit % 8)));
            }
            packed += row;
        }
        return packed;
    }
    // Other depths, and single-component 16-bit pictures, are used as the tool writes them.
    return pnm;
}

std::string Extension(const Picture& p)
{
    return p.components == 1 ? ".pgm" : ".ppm";
}

// request is the size of each Read, so tests can check that chunking does not change the output.
std::string DecodeAll(const std::string& file, int32_t request = 4096)
{
    GJPXDecode decoder(new GMemoryInStream(new GBuffer(Buf(file))));
    return StreamTest::ReadAll(decoder, request);
}

// The temporary files of the filters now in the sandbox.
// The folder of the filters' temporary files, when one is there.
std::filesystem::path TemporaryFolder()
{
    // Returns the parent folder of the first temporary file found, or an empty path when there is
    // none, so it only works while a filter holds a file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSandboxRoot())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("jpxDecode_", 0) == 0 || name.rfind("jpxEncode_", 0) == 0)
            return entry.path().parent_path();
    }
    return std::filesystem::path();
}

// Counts the filters' temporary files anywhere under the sandbox, to show when they are made and
// when they go.
int TemporaryFiles()
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSandboxRoot())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("jpxDecode_", 0) == 0 || name.rfind("jpxEncode_", 0) == 0)
            ++count;
    }
    return count;
}

TEST(JPXEncOptions, DefaultsGiveThePublishedText)
{
    // Three 8-bit components of 10 x 10 with no colour table and a rate of 0.5: the remaining
    // options keep their initial values.
    GJPXImageInfo eight(3, 10, 10, 8, GSmartPtr<Table>());
    EXPECT_EQ(GJPXEncOptionsProbe::Text(GJPXEncOptions(0.5), eight),
              " imgareatlx=0 imgareatly=0 tilegrdtlx=0 tilegrdtly=0 tilewidth=256 tileheight=256 prcwidth=32768"
              " prcheight=32768 cblkwidth=8 cblkheight=8 mode=real rate=0.5 prg=rlcp numrlvls=6 numgbits=2");
}

TEST(JPXEncOptions, EveryItem)
{
    GJPXImageInfo twelve(1, 10, 10, 12, GSmartPtr<Table>());
    GJPXEncOptions o(0.12345);
    o.mProgressionOrder = 4;
    o.mLayerRates.Append(0.01);
    o.mLayerRates.Append(0.0625);
    o.mResolutionLevels = 3;
    o.mImageOffsetX = 1;
    o.mImageOffsetY = 2;
    o.mTileOffsetX = 3;
    o.mTileOffsetY = 4;
    o.mTileWidth = 64;
    o.mTileHeight = 32;
    o.mPrecinctWidth = 16;
    o.mPrecinctHeight = 8;
    o.mCodeBlockWidth = 32;
    o.mCodeBlockHeight = 16;
    o.mMultiComponentTransform = false;
    o.mSOPMarkers = o.mEPHMarkers = o.mLazyCoding = o.mTerminateAllPasses = true;
    o.mSegmentationSymbols = o.mVerticallyCausal = o.mPredictableTermination = o.mResetProbabilities = true;
    o.mGuardBits = 3;
    // One 12-bit component with every option set. The rate 0.12345 appears as 0.123, progression
    // order 4 appears as cprl, and the layer rates follow the rate.
    EXPECT_EQ(GJPXEncOptionsProbe::Text(o, twelve),
              " imgareatlx=1 imgareatly=2 tilegrdtlx=3 tilegrdtly=4 tilewidth=64 tileheight=32 prcwidth=16"
              " prcheight=8 cblkwidth=32 cblkheight=16 mode=int rate=0.123 ilyrrates=0.01,0.0625 prg=cprl"
              " numrlvls=3 nomct sop eph lazy termall segsym vcausal pterm resetprob numgbits=3");
    // With lossy off, the rate and layer rates disappear. Order 7 gives no prg item, and the flags
    // turned off give no items.
    o.mLossy = 0;
    o.mLayerRates.RemoveAll();
    o.mProgressionOrder = 7;
    o.mMultiComponentTransform = true;
    o.mSOPMarkers = o.mEPHMarkers = o.mLazyCoding = o.mTerminateAllPasses = false;
    o.mSegmentationSymbols = o.mVerticallyCausal = o.mPredictableTermination = o.mResetProbabilities = false;
    EXPECT_EQ(GJPXEncOptionsProbe::Text(o, twelve),
              " imgareatlx=1 imgareatly=2 tilegrdtlx=3 tilegrdtly=4 tilewidth=64 tileheight=32 prcwidth=16"
              " prcheight=8 cblkwidth=32 cblkheight=16 mode=int numrlvls=3 numgbits=3");
    GJPXEncOptions whole(2.0);
    // A rate of 2 prints as 2 and comes with mode=int.
    EXPECT_NE(GJPXEncOptionsProbe::Text(whole, twelve).find(" mode=int rate=2 prg=rlcp"), std::string::npos);
}

TEST(JPXDecode, DecodesWhatOpjDecompressDecodes)
{
    StartFramework();
    struct Variant {
        const char* name;
        const char* tag;
        std::vector<std::string> options;
    };
    const Variant variants[] = {
        {"lossless", "a", {}},
        {"lossy", "b", {"-r", "8", "-I"}},
        {"tiles and tile-parts", "c", {"-t", "16,16", "-TP", "R"}},
    };
    for (const Picture& p : cPictures) {
        const std::string input = InputFile(p);
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(p.name) + ", " + v.name);
            const std::string jp2 = OracleTools::SandboxPath(std::string(p.name) + "-" + v.tag + ".jp2");
            const std::string file = Compress(input, jp2, v.options);
            const std::string expected = Layout(p, Decompress(jp2, Extension(p)));
            // Bytes per row: packed bits below 8 bits, otherwise whole bytes per sample. The
            // tool's output must have this size before the comparison means anything.
            const size_t rowBytes =
                p.bits < 8 ? (size_t(p.width) * p.components * p.bits + 7) / 8 : size_t(p.width) * p.components * (p.bits / 8);
            EXPECT_EQ(expected.size(), rowBytes * p.height);
            // Reads in 1000-byte requests, which do not line up with rows.
            EXPECT_TRUE(StreamTest::SameBytes(DecodeAll(file, 1000), expected));
        }
    }
}

TEST(JPXDecode, InvalidFilesThrow2452)
{
    StartFramework();
    const Picture& grey = cPictures[0];
    const std::string file = Compress(InputFile(grey), OracleTools::SandboxPath("g.jp2"));
    const size_t codeStart = file.find("jp2c") + 4;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string depthVaries = file;
    // Byte 10 of the ihdr content is the bit depth; 0xFF there says the depth differs between
    // components.
    depthVaries[file.find("ihdr") + 4 + 10] = char(0xFF);
    std::string badMarker = file;
    badMarker[codeStart + 2] = 0;  // SIZ's marker
    const Case cases[] = {
        {"another first box", std::string("\0\0\0\x0C" "ftyp" "jp2 ", 12) + file.substr(12)},
        {"no code stream", file.substr(0, file.find("jp2c") - 4)},
        {"empty code stream", file.substr(0, codeStart - 8) + std::string(4, '\0') + "jp2c"},
        {"depth varies", depthVaries},
        {"damaged main header", badMarker},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThrownId([&] { DecodeAll(c.bytes); }), 2452) << c.name;
    }
    // A raw code stream, or text, reads as a first box of gigabytes: a
    // length the file cannot hold.
    EXPECT_EQ(ThrownId([&] { DecodeAll(file.substr(codeStart)); }), 2453);
    EXPECT_EQ(ThrownId([&] { DecodeAll("This is plain text, nothing else"); }), 2453);
    // None of the failures leaves a temporary file behind.
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST(JPXDecode, ImagesAboveTheLimitThrowBeforeDecoding)
{
    StartFramework();
    const std::string file = Compress(InputFile(cPictures[1]), OracleTools::SandboxPath("rgb.jp2"));
    const uint64_t saved = GJPXDecode::sSampleLimit;
    // One sample below width x height x 3 is enough to refuse the RGB picture. Restoring the limit
    // lets the same file decode.
    GJPXDecode::sSampleLimit = uint64_t(cPictures[1].width) * cPictures[1].height * 3 - 1;
    EXPECT_EQ(ThrownId([&] { DecodeAll(file); }), 2452);
    GJPXDecode::sSampleLimit = saved;
    EXPECT_FALSE(DecodeAll(file).empty());
}

// The start-of-tile-part markers of a code stream, walked by their lengths.
std::vector<size_t> TileParts(const std::string& code)
{
    std::vector<size_t> sots;
    // Starts at the first SOT marker and jumps by Psot (bytes 6 to 9). It stops when fewer than 12
    // bytes remain, when no marker is found where the jump lands, or when Psot is 0, which means
    // the tile-part runs to the end.
    size_t pos = code.find("\xFF\x90");
    while (pos + 12 <= code.size() && uint8_t(code[pos]) == 0xFF && uint8_t(code[pos + 1]) == 0x90) {
        sots.push_back(pos);
        const uint32_t length = uint32_t(uint8_t(code[pos + 6])) << 24 | uint32_t(uint8_t(code[pos + 7])) << 16 |
                                uint32_t(uint8_t(code[pos + 8])) << 8 | uint8_t(code[pos + 9]);
        if (length == 0)
            break;
        pos += length;
    }
    return sots;
}

int TileOf(const std::string& code, size_t sot)
{
    // Isot, the tile index, lies in bytes 4 and 5 of the marker segment, big-endian.
    return uint8_t(code[sot + 4]) << 8 | uint8_t(code[sot + 5]);
}

TEST(JPXDecode, TilePartCountsAnnouncedOneTooFewDecodeTwoTooFewFail)
{
    StartFramework();
    const Picture& grey = cPictures[0];  // 40 x 33 in 16 x 16 tiles: 3 x 3
    const std::string file =
        Compress(InputFile(grey), OracleTools::SandboxPath("tp.jp2"), {"-t", "16,16", "-TP", "R"});
    const size_t codeStart = file.find("jp2c") + 4;
    const std::vector<size_t> sots = TileParts(file.substr(codeStart));
    ASSERT_EQ(sots.size(), 27u);  // three tile-parts (one per resolution) for each of nine tiles
    const std::string whole = DecodeAll(file);
    ASSERT_EQ(whole, Layout(grey, Decompress(OracleTools::SandboxPath("tp.jp2"), ".pgm")));
    struct Case {
        const char* name;
        int tile;
        int change;  // to the announced count of 3
        bool decodes;
    };
    const Case cases[] = {
        {"first tile one too few", 0, -1, true}, {"middle tile one too few", 4, -1, true},
        {"last tile one too few", 8, -1, true},  {"first tile two too few", 0, -2, false},
        {"middle tile two too few", 4, -2, false}, {"last tile two too few", 8, -2, false},
        {"every tile one too few", -1, -1, true}, {"counts too high", -1, +2, true},
        {"counts unknown", -1, -3, true},
    };
    for (const Case& c : cases) {
        std::string edited = file;
        for (size_t sot : sots) {
            const size_t at = codeStart + sot;
            if (c.tile < 0 || TileOf(file, at) == c.tile) {
                // TNsot, at byte 11, announces 3 tile-parts per tile. The change of -3 sets it to
                // 0, meaning unknown, and +2 sets it to 5.
                ASSERT_EQ(uint8_t(file[at + 11]), 3);
                edited[at + 11] = char(3 + c.change);
            }
        }
        if (c.decodes)
            EXPECT_EQ(DecodeAll(edited), whole) << c.name;
        else
            EXPECT_EQ(ThrownId([&] { DecodeAll(edited); }), 2452) << c.name;
    }
}

TEST(JPXDecode, ResetReplaysWithoutDecodingAgain)
{
    StartFramework();
    const std::string file = Compress(InputFile(cPictures[3]), OracleTools::SandboxPath("r.jp2"));
    GJPXDecode decoder(new GMemoryInStream(new GBuffer(Buf(file))));
    // Reading the image information makes no temporary file; only reading samples does.
    EXPECT_EQ(decoder.GetImageInfo()->mNumComponents, 3);
    EXPECT_EQ(TemporaryFiles(), 0);
    const std::string first = StreamTest::ReadAll(decoder, 777);
    // Six bytes per pixel: three 16-bit components.
    EXPECT_EQ(first.size(), size_t(cPictures[3].width) * cPictures[3].height * 6);
    EXPECT_EQ(TemporaryFiles(), 1);
    // The decoded samples lie where only their owner may read them.
    const std::filesystem::perms folder = std::filesystem::status(TemporaryFolder()).permissions();
    // The temporary folder must grant nothing to group or others.
    EXPECT_EQ(folder & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    decoder.Reset();
    // After Reset, the same bytes come back from the same single file, read in different request
    // sizes.
    EXPECT_EQ(StreamTest::ReadAll(decoder, 5000), first);
    EXPECT_EQ(TemporaryFiles(), 1);
    EXPECT_EQ(decoder.CreateClone(), nullptr);
}

TEST(JPXDecode, ResetBeforeTheFirstReadResetsTheSourceOnly)
{
    StartFramework();
    const std::string file = Compress(InputFile(cPictures[0]), OracleTools::SandboxPath("s.jp2"));
    StreamTest::TrackedStream source(file, nullptr);
    GJPXDecode decoder(source);
    // A Reset before any read only resets the source: no bytes are requested and no file is made.
    decoder.Reset();
    EXPECT_EQ(source.resets, 1);
    EXPECT_TRUE(source.requests.empty());
    EXPECT_EQ(TemporaryFiles(), 0);
    EXPECT_EQ(StreamTest::ReadAll(decoder, 4096), Samples(cPictures[0]));
}

TEST(JPXDecode, TheTemporaryFileGoesWithTheFilter)
{
    StartFramework();
    const std::string file = Compress(InputFile(cPictures[0]), OracleTools::SandboxPath("t.jp2"));
    {
        GJPXDecode decoder(new GMemoryInStream(new GBuffer(Buf(file))));
        GBuffer out;
        EXPECT_GT(decoder.Read(out, 10), 0);
        EXPECT_EQ(TemporaryFiles(), 1);
    }
    // Destroying the decoder at the end of the block removes its temporary file.
    EXPECT_EQ(TemporaryFiles(), 0);
}

GSmartPtr<GJPXImageInfo> InfoOf(const Picture& p)
{
    // Builds image information from a picture's size, components and depth, without a colour
    // table.
    return GSmartPtr<GJPXImageInfo>(
        new GJPXImageInfo(uint16_t(p.components), p.width, p.height, uint8_t(p.bits), GSmartPtr<Table>()));
}

GJPXEncOptions Lossless()
{
    // Lossy off; the rate of 1.0 given to the constructor does not appear in the text once lossy
    // is off.
    GJPXEncOptions o(1.0);
    o.mLossy = 0;
    return o;
}

std::string EncodeAll(const std::string& samples, GSmartPtr<GJPXImageInfo> info, const GJPXEncOptions& options,
                      int32_t request = 4096)
{
    GJPXEncode encoder(new GMemoryInStream(new GBuffer(Buf(samples))), info, options);
    return StreamTest::ReadAll(encoder, request);
}

TEST(JPXEncode, LosslessImagesComeBackExactly)
{
    StartFramework();
    for (const Picture& p : cPictures) {
        SCOPED_TRACE(p.name);
        // The encoder takes 16-bit samples high byte first and packs below
        // 8 bits; the decoder gives several 16-bit components low byte first.
        const std::string samples = p.bits < 8 ? Layout(p, Samples(p)) : Samples(p);
        const std::string file = EncodeAll(samples, InfoOf(p), Lossless(), 1000);
        EXPECT_TRUE(StreamTest::SameBytes(DecodeAll(file), Layout(p, Samples(p))));
        const std::string path = OracleTools::WriteFile(std::string(p.name) + "-enc.jp2", file);
        const std::string theirs = Decompress(path, Extension(p));
        // opj_decompress writes 16-bit samples high byte first: three
        // components come back with their bytes exchanged.
        EXPECT_TRUE(StreamTest::SameBytes(theirs, Samples(p)));
        // For 16-bit RGB, the decoder's low-byte-first output differs from the high-byte-first
        // input, as the comment above says.
        if (p.bits == 16 && p.components == 3) {
            EXPECT_NE(DecodeAll(file), samples);
        }
        // The tool's dump must report the component count and precision that were encoded.
        std::map<std::string, long> facts = Dump(path);
        EXPECT_EQ(facts["numcomps"], p.components);
        EXPECT_EQ(facts["prec"], p.bits);
    }
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST(JPXEncode, TwoByTwoRGBWithDefaultOptions)
{
    StartFramework();
    // Twelve bytes: 2 x 2 pixels with 3 samples each.
    const std::string samples = "\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0";
    GSmartPtr<GJPXImageInfo> info(new GJPXImageInfo(3, 2, 2, 8, GSmartPtr<Table>()));
    const std::string file = EncodeAll(samples, info, GJPXEncOptions(0.5));
    GJPXDecode decoder(new GMemoryInStream(new GBuffer(Buf(file))));
    const GJPXImageInfo& back = *decoder.GetImageInfo();
    EXPECT_EQ(back.mWidth, 2u);
    EXPECT_EQ(back.mHeight, 2u);
    EXPECT_EQ(back.mNumComponents, 3);
    // Three components without a colour table decode as sRGB.
    EXPECT_EQ(back.GetColourSpaceType(), GJPXEnums::esRGB);
    EXPECT_EQ(StreamTest::ReadAll(decoder, 100).size(), 12u);
}

TEST(JPXEncode, LossyRatesShrinkTheFile)
{
    StartFramework();
    const Picture& p = cPictures[1];
    const std::string samples = Samples(p);
    const size_t lossless = EncodeAll(samples, InfoOf(p), Lossless()).size();
    GJPXEncOptions small(0.1);
    small.mLayerRates.Append(0.02);
    small.mLayerRates.Append(0.05);
    const std::string file = EncodeAll(samples, InfoOf(p), small);
    // Layer rates of 0.02 and 0.05 with a rate of 0.1 must give less than a quarter of the
    // lossless size.
    EXPECT_LT(file.size(), lossless / 4);
    EXPECT_EQ(DecodeAll(file).size(), samples.size());
    // A rate of 0 or below makes the encoder throw 2462.
    EXPECT_EQ(ThrownId([&] { EncodeAll(samples, InfoOf(p), GJPXEncOptions(0)); }), 2462);
    EXPECT_EQ(ThrownId([&] { EncodeAll(samples, InfoOf(p), GJPXEncOptions(-1)); }), 2462);
}

TEST(JPXEncode, MarkersAndTilesAsAsked)
{
    StartFramework();
    const Picture& p = cPictures[0];
    GJPXEncOptions o = Lossless();
    o.mSOPMarkers = o.mEPHMarkers = true;
    o.mTileWidth = o.mTileHeight = 16;
    o.mResolutionLevels = 12;  // more than 16-sample tiles allow: lowered
    const std::string file = EncodeAll(Samples(p), InfoOf(p), o);
    // Asking for SOP and EPH markers puts the SOP (0xFF91) and EPH (0xFF92) marker codes in the
    // file.
    EXPECT_NE(file.find("\xFF\x91"), std::string::npos);
    EXPECT_NE(file.find("\xFF\x92"), std::string::npos);
    // The 40 x 33 grey picture in 16 x 16 tiles makes 3 x 3 tiles, one tile-part each.
    EXPECT_EQ(TileParts(file.substr(file.find("jp2c") + 4)).size(), 9u);
    EXPECT_EQ(DecodeAll(file), Samples(p));
    const std::string plain = EncodeAll(Samples(p), InfoOf(p), Lossless());
    // Without the request, no SOP marker appears.
    EXPECT_EQ(plain.find("\xFF\x91"), std::string::npos);
}

TEST(JPXEncode, ASourceOneRowShortThrows2462AndLeavesNoFile)
{
    StartFramework();
    const Picture& p = cPictures[1];
    const std::string samples = Samples(p);
    // Drops one row: width x 3 bytes of RGB samples.
    const std::string shorter = samples.substr(0, samples.size() - size_t(p.width) * 3);
    EXPECT_EQ(ThrownId([&] { EncodeAll(shorter, InfoOf(p), Lossless()); }), 2462);
    // Missing image information, zero width, and a sample limit of 100 all throw 2462 before any
    // file is made.
    EXPECT_EQ(ThrownId([&] { EncodeAll(samples, GSmartPtr<GJPXImageInfo>(), Lossless()); }), 2462);
    GSmartPtr<GJPXImageInfo> empty(new GJPXImageInfo(3, 0, 5, 8, GSmartPtr<Table>()));
    EXPECT_EQ(ThrownId([&] { EncodeAll(samples, empty, Lossless()); }), 2462);
    const uint64_t saved = GJPXEncode::sSampleLimit;
    GJPXEncode::sSampleLimit = 100;
    EXPECT_EQ(ThrownId([&] { EncodeAll(samples, InfoOf(p), Lossless()); }), 2462);
    GJPXEncode::sSampleLimit = saved;
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST(JPXEncode, ResetRepeatsTheFileWithoutEncodingAgain)
{
    StartFramework();
    const Picture& p = cPictures[0];
    GJPXEncode encoder(new GMemoryInStream(new GBuffer(Buf(Samples(p)))), InfoOf(p), Lossless());
    const std::string first = StreamTest::ReadAll(encoder, 333);
    EXPECT_EQ(TemporaryFiles(), 1);
    // Reset replays the encoded file from its temporary file, and no second file is made.
    encoder.Reset();
    EXPECT_EQ(StreamTest::ReadAll(encoder, 4096), first);
    EXPECT_EQ(TemporaryFiles(), 1);
    EXPECT_EQ(encoder.CreateClone(), nullptr);
}

// The contract over both filters: the decoder against opj_decompress, the
// encoder against one whole run of itself (its bytes are checked above).
std::vector<FilterCase> JPXCases()
{
    std::vector<FilterCase> cases;
    // Each lambda captures its picture by value, so the case stays valid after this function
    // returns. The decode cases use opj_decompress's output as the expected bytes.
    for (const Picture& p : {cPictures[1], cPictures[3], cPictures[4]}) {
        cases.push_back({std::string("Decode_") + p.name,
                         [p] {
                             StartFramework();
                             const std::string jp2 = OracleTools::SandboxPath(std::string(p.name) + "-h.jp2");
                             FilterData d;
                             d.input = Compress(InputFile(p), jp2);
                             d.expected = Layout(p, Decompress(jp2, Extension(p)));
                             return d;
                         },
                         FilterTest::Factory<GJPXDecode>(), FilterTest::CloneRule::Null, -1,
                         FilterTest::ResetRule::Replays});
    }
    const Picture& grey = cPictures[0];
    // The encode case's expected bytes come from one whole EncodeAll with the same rate of 0.25
    // that the factory uses.
    cases.push_back({"Encode_grey8",
                     [grey] {
                         StartFramework();
                         FilterData d;
                         d.input = Samples(grey);
                         d.expected = EncodeAll(d.input, InfoOf(grey), GJPXEncOptions(0.25));
                         return d;
                     },
                     FilterTest::Factory<GJPXEncode>(InfoOf(grey), GJPXEncOptions(0.25)),
                     FilterTest::CloneRule::Null, -1, FilterTest::ResetRule::Replays});
    return cases;
}

// Runs the shared filter contract over every case in JPXCases.
FILTER_CONTRACT(JPX, JPXCases());

}  // namespace
