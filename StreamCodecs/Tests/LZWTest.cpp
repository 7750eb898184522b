/*
 * Tests GLZWDecode on four kinds of input: nine-bit code streams built by hand, output of a Python
 * encoder script run with options, the same streams decoded by qpdf for comparison, and an LZW
 * strip written by tiffcp. FILTER_CONTRACT runs the shared filter checks over four encoder setups.
 * Decode and DecodeError wrap the decoder over a memory stream. Many checks decode twice, once
 * with a large request and once a byte at a time, so the output must not depend on how reads are
 * split.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GLZWDecode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::FilterCase;
using FilterTest::FilterData;

// The error id every malformed stream below must raise, with either early-change setting.
const int32_t cInvalidData = 2452;

// Reads the whole output in chunks of request bytes; a request of 1 forces the decoder to resume
// in the middle of a string on every read.
std::string Decode(const std::string& code, bool earlyChange = true, int32_t request = 4096)
{
    GBuffer in = Buf(code);
    GLZWDecode decoder(new GMemoryInStream(in), earlyChange);
    return ReadAll(decoder, request);
}

// Drains a fresh decoder inside ThrownId and gives back the id of the error it raised.
int32_t DecodeError(const std::string& code, bool earlyChange = true)
{
    return ThrownId([&] { Drain(*std::make_unique<GLZWDecode>(new GMemoryInStream(new GBuffer(Buf(code))), earlyChange)); });
}

// Codes of nine bits, most significant bit first, the last byte filled with
// the given bits.
std::string NineBitCodes(const std::vector<int>& codes, unsigned fill = 0)
{
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        // acc holds at most 7 leftover bits plus the 9 new ones, so 16 bits are enough; e.g. 256
        // then 65 give 0x80, then 0x10, leaving one bit 1.
        acc = acc << 9 | uint32_t(code);
        bits += 9;
        while (bits >= 8) {
            bits -= 8;
            // The char cast keeps only the low 8 bits, which is the next whole byte above the bits
            // still pending.
            out += char(acc >> bits);
        }
        // Clears the bits already written, so only the unflushed remainder is carried to the next
        // code.
        acc &= (1u << bits) - 1;
    }
    // Left-aligns the leftover bits in a last byte; fill is masked to the free low bits. Three
    // codes leave 3 bits, so 5 fill bits follow.
    if (bits)
        out += char(acc << (8 - bits) | (fill & ((1u << (8 - bits)) - 1)));
    return out;
}

// The checked-in encoder with the given options.
std::string Encoded(const std::string& data, std::vector<std::string> options)
{
    // Runs the encoder script from the test data directory with the options, hands data to Run,
    // and takes the encoded bytes from standard output.
    std::vector<std::string> argv = {OracleTools::PythonProgram(), std::string(STREAM_CODECS_TEST_DATA) + "/lzw_encode.py"};
    argv.insert(argv.end(), options.begin(), options.end());
    const OracleTools::ToolResult r = OracleTools::Run(argv, data);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

const std::string& SampleData()
{
    // Built once on the first call and reused, so every case and test encodes the same input.
    static const std::string d = Mixed(143, 30000) + RandomBytes(144, 12000);
    return d;
}

FilterCase Case(const std::string& name, std::vector<std::string> options, bool earlyChange)
{
    // The lambda copies the options and runs the encoder only when the harness asks for the data,
    // pairing the code stream with the bytes it must decode to.
    return {name, [=] { return FilterData{Encoded(SampleData(), options), SampleData()}; },
            FilterTest::Factory<GLZWDecode>(earlyChange)};
}

std::vector<FilterCase> LZWCases()
{
    // Each case's decoder flag matches the encoder's early-change setting; FullTableKept uses the
    // script's default and reads it with early change on.
    return {
        Case("EarlyChange1", {"--early-change", "1"}, true),
        Case("EarlyChange0", {"--early-change", "0"}, false),
        Case("FullTableKept", {"--keep-full-table"}, true),
        Case("NoClearAtTheStart", {"--no-clear-first", "--early-change", "0"}, false),
    };
}

FILTER_CONTRACT(LZW, LZWCases());

// Turns each int into one byte; nothing is parsed as hexadecimal.
std::string Hex(const std::initializer_list<int>& bytes)
{
    std::string s;
    for (int b : bytes)
        s += char(b);
    return s;
}

TEST(GLZWDecode, TheExampleDecodesHereAndThroughQpdf)
{
    // Trace: clear, 45 gives "-", 258 is the code being defined and becomes "--", 258 again gives
    // "--", 65 gives "A", 259 ("---") gives "---", 66 gives "B", 257 ends. That is five dashes, A,
    // three dashes, B.
    const std::string code = Hex({0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01});
    const std::string expected = Hex({0x2D, 0x2D, 0x2D, 0x2D, 0x2D, 0x41, 0x2D, 0x2D, 0x2D, 0x42});
    EXPECT_EQ(NineBitCodes({256, 45, 258, 258, 65, 259, 66, 257}), code);
    EXPECT_EQ(Decode(code), expected);
    EXPECT_EQ(Decode(code, true, 1), expected);
    EXPECT_EQ(OracleTools::QpdfDecode(code, "/Filter /LZWDecode"), expected);
}

TEST(GLZWDecode, ClearAndEndCodes)
{
    // With no leading clear the table starts fresh: 65 and 66 define 258 as "AB", so 258 decodes
    // to "AB".
    EXPECT_EQ(Decode(NineBitCodes({65, 66, 258, 257})), "ABAB") << "no clear code at the start";
    EXPECT_EQ(Decode(NineBitCodes({256, 257})), "");
    EXPECT_EQ(Decode(NineBitCodes({256, 257, 65, 66, 257})), "") << "nothing after the end";
    EXPECT_EQ(Decode(NineBitCodes({256, 256, 256, 65, 257})), "A") << "clear codes repeat";
    EXPECT_EQ(Decode(NineBitCodes({256, 65, 66, 256, 257, 67, 68, 257})), "AB") << "end right after a clear";
    // After the second clear, 258 is again the next code, defined by 67 and its own first byte, so
    // it gives "CC".
    EXPECT_EQ(Decode(NineBitCodes({256, 65, 66, 256, 67, 258, 257})), "ABCCC") << "the table starts again";
    GBuffer in = Buf(NineBitCodes({256, 257}));
    GMemoryInStream source(in);
    GLZWDecode decoder(source, true);
    GBuffer out;
    // Once the end code is read, Read returns -1 instead of a count.
    EXPECT_EQ(decoder.Read(out, 10), -1);
}

TEST(GLZWDecode, ACodeCutOffByTheEndEndsTheData)
{
    // Three codes take 27 bits; the last 5 bits of the fourth byte are no code.
    EXPECT_EQ(Decode(NineBitCodes({256, 65, 66})), "AB");
    // Five bits of ones at the end are fewer than nine, so they form no code and are ignored.
    EXPECT_EQ(Decode(NineBitCodes({256, 65, 66}, 0x1F)), "AB");
    // Three bytes are 24 bits: the clear and 65 fit in 18, and 66 would need 27.
    EXPECT_EQ(Decode(NineBitCodes({256, 65, 66}).substr(0, 3)), "A") << "the second code is cut off";
}

// Unlike a code cut off after data, an input with no complete code at all, empty or one byte, is
// an error.
TEST(GLZWDecode, InvalidData)
{
    const std::vector<std::string> cases = {
        "",
        "\x80",
        NineBitCodes({258, 65, 257}),                 // first code above 257
        NineBitCodes({300, 257}),
        NineBitCodes({256, 65, 256, 258, 257}),       // first code after a clear above 257
        NineBitCodes({256, 65, 259, 257}),            // beyond the table (258 would be next)
        NineBitCodes({256, 65, 66, 300, 257}),
        NineBitCodes({65, 511, 257}),
    };
    // Each stream must fail with both early-change settings.
    for (const std::string& code : cases) {
        EXPECT_EQ(DecodeError(code, true), cInvalidData) << code.size() << " bytes";
        EXPECT_EQ(DecodeError(code, false), cInvalidData) << code.size() << " bytes";
    }
}

TEST(GLZWDecode, LongStringBeyondARequestWaitsForTheNext)
{
    // 65 = A, then 258 = AA, 259 = AAA, 260 = AAAA and 261 = AAAAA, each the
    // code being defined.
    const std::string code = NineBitCodes({256, 65, 258, 259, 260, 261, 66, 257});
    const std::string expected = "A" "AA" "AAA" "AAAA" "AAAAA" "B";
    GBuffer in = Buf(code);
    GMemoryInStream source(in);
    GLZWDecode decoder(source, true);
    // "A", "AA", "AAA" and "AAAA" fill exactly 10 bytes, so the five-byte string has not started
    // yet.
    EXPECT_EQ(ReadSome(decoder, 10), expected.substr(0, 10));
    GBuffer out;
    ASSERT_EQ(decoder.Read(out, 1), 1) << "the first byte of the five";
    // Cloned in the middle of a string, the clone must still produce the four pending bytes and
    // the rest, just as the original does.
    std::unique_ptr<GInStream> clone(decoder.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ReadAll(decoder, 1), "AAAAB");
    EXPECT_EQ(ReadAll(*clone, 3), "AAAAB");
    EXPECT_EQ(Decode(code, true, 1), expected);
}

// The two encodings differ, and reading one with the other rule must either raise cInvalidData or
// give different bytes.
TEST(GLZWDecode, WidthGrowsOneCodeEarlierWithEarlyChange)
{
    // Long enough for the 10-, 11- and 12-bit widths and for clears.
    const std::string data = SampleData();
    const std::string early = Encoded(data, {"--early-change", "1"});
    const std::string late = Encoded(data, {"--early-change", "0"});
    ASSERT_NE(early, late);
    EXPECT_TRUE(SameBytes(Decode(early, true), data));
    EXPECT_TRUE(SameBytes(Decode(late, false), data));
    // Read with the other rule, the codes go wrong at the first widening.
    for (const auto& wrong : {std::make_pair(early, false), std::make_pair(late, true)}) {
        std::string got;
        const int32_t id = ThrownId([&] { got = Decode(wrong.first, wrong.second); });
        EXPECT_TRUE(id == cInvalidData || got != data);
    }
}

TEST(GLZWDecode, EarlyChange0AgreesWithQpdf)
{
    const std::string data = SampleData();
    for (const std::string& code : {Encoded(data, {"--early-change", "0"}),
                                    Encoded(data, {"--early-change", "0", "--no-clear-first"})}) {
        // qpdf is the reference decoder; a request of 7 also checks that codes spanning read
        // boundaries decode correctly.
        const std::string qpdf = OracleTools::QpdfDecode(code, "/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>");
        EXPECT_TRUE(SameBytes(qpdf, data));
        EXPECT_TRUE(SameBytes(Decode(code, false, 7), qpdf));
    }
    const std::string early = Encoded(data, {});
    EXPECT_TRUE(SameBytes(Decode(early, true), OracleTools::QpdfDecode(early, "/Filter /LZWDecode")));
}

// A little-endian TIFF of 8-bit gray pixels in one uncompressed strip.
std::string Tiff(uint32_t width, uint32_t height, const std::string& pixels)
{
    // These are the standard TIFF baseline tags: width, height, 8 bits per sample, no compression,
    // min-is-black, strip offset, one sample per pixel, rows per strip equal to the height (one
    // strip), and byte count.
    return OracleTools::OneStripTiff({{256, 4, width},
                                      {257, 4, height},
                                      {258, 3, 8},
                                      {259, 3, 1},
                                      {262, 3, 1},
                                      {273, 4, 0},
                                      {277, 3, 1},
                                      {278, 4, height},
                                      {279, 4, uint32_t(pixels.size())}},
                                     pixels);
}

// Reads bytes little-endian, last byte first: 0x2A then 0x00 gives 42. at() throws if the read
// runs past the string.
uint32_t Little(const std::string& s, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(s.at(at + size_t(i)));
    return v;
}

// The one strip of a little-endian TIFF and its compression.
std::string OnlyStrip(const std::string& tiff, uint32_t& compression)
{
    EXPECT_EQ(tiff.substr(0, 4), std::string("II*\0", 4));
    const size_t ifd = Little(tiff, 4, 4);
    uint32_t offset = 0, count = 0, strips = 0;
    // Each IFD entry is 12 bytes: tag, type, count, then the value. Type 3 (SHORT) keeps its value
    // in the first two bytes. Only values stored inside the entry are read, which holds for one
    // strip.
    for (uint32_t i = 0, n = Little(tiff, ifd, 2); i < n; ++i) {
        const size_t e = ifd + 2 + 12 * i;
        const uint32_t tag = Little(tiff, e, 2);
        const int size = Little(tiff, e + 2, 2) == 3 ? 2 : 4;
        const uint32_t value = Little(tiff, e + 8, size);
        if (tag == 259)
            compression = value;
        if (tag == 273)
            offset = value, strips = Little(tiff, e + 4, 4);
        if (tag == 279)
            count = value;
    }
    EXPECT_EQ(strips, 1u);
    return tiff.substr(offset, count);
}

TEST(GLZWDecode, StripWrittenByTiffcpGivesThePixels)
{
    // 300 by 200 gives 60000 bytes; 5000 of them are replaced by random bytes so the strip mixes
    // compressible and hard data.
    const uint32_t width = 300, height = 200;
    std::string pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels += char((x * y / 7 + (x ^ y)) & 0xFF);
    pixels.replace(20000, 5000, RandomBytes(145, 5000));
    const std::string in = OracleTools::WriteFile("gray.tif", Tiff(width, height, pixels));
    const std::string out = OracleTools::SandboxPath("gray-lzw.tif");
    // -r with the full height asks tiffcp for one strip holding every row.
    const OracleTools::ToolResult r =
        OracleTools::Run({"tiffcp", "-c", "lzw", "-r", std::to_string(height), in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    uint32_t compression = 0;
    const std::string strip = OnlyStrip(OracleTools::ReadFile(out), compression);
    // Compression value 5 is TIFF's LZW.
    EXPECT_EQ(compression, 5u) << "LZW";
    EXPECT_LT(strip.size(), pixels.size());
    EXPECT_TRUE(SameBytes(Decode(strip, true), pixels));
    EXPECT_TRUE(SameBytes(Decode(strip, true, 1), pixels));
}

}  // namespace
