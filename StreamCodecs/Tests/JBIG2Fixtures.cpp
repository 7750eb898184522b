/*
 * Builds and checks JBIG2 test streams in three ways. It runs GJBIG2Decode over in-memory data to
 * collect its page bytes. It runs jbig2dec, jbgtopbm and pnmtotiff in the sandbox through
 * OracleTools to get reference pages and Group 4 code. It makes seeded test pictures.
 * CheckAgainstOracle joins the first two: jbig2dec's page must equal the source picture, and the
 * filter's bytes must equal that page once converted to the filter's inverted byte layout.
 */
#include "JBIG2Fixtures.h"

#include <gtest/gtest.h>

#include <random>

#include "GJBIG2Decode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"
#include "TestChild.h"

namespace JBIG2Fixtures {

// Reads in pieces of up to 65536 bytes until Read returns 0 or less. The globals form is used only
// when `globals` is non-empty, so an empty string means no globals stream at all. Both streams are
// passed by reference, so the filter does not delete them.
std::string FilterOutput(const std::string& data, const std::string& globals)
{
    GMemoryInStream dataStream(new GBuffer(reinterpret_cast<const unsigned char*>(data.data()), int32_t(data.size())));
    std::string out;
    GBuffer piece;
    if (globals.empty()) {
        GJBIG2Decode filter(dataStream);
        while (filter.Read(piece, 65536) > 0)
            out += StreamTest::Str(piece);
    } else {
        GMemoryInStream globalsStream(
            new GBuffer(reinterpret_cast<const unsigned char*>(globals.data()), int32_t(globals.size())));
        GJBIG2Decode filter(dataStream, globalsStream);
        while (filter.Read(piece, 65536) > 0)
            out += StreamTest::Str(piece);
    }
    return out;
}

bool OraclePage(const std::string& data, const std::string& globals, Picture& page)
{
    const std::string dataPath = OracleTools::WriteFile("page.jb2", data);
    const std::string outPath = OracleTools::SandboxPath("page.pbm");
    std::vector<std::string> argv{"jbig2dec", "-e", "-q", "-t", "pbm", "-o", outPath};
    if (!globals.empty())
        argv.push_back(OracleTools::WriteFile("globals.jb2", globals));
    argv.push_back(dataPath);
    // Removes any earlier output first, so a run that writes no page cannot leave a page from a
    // previous call to be read back.
    std::remove(outPath.c_str());
    const OracleTools::ToolResult r = OracleTools::Run(argv);
    if (r.exitCode != 0)
        return false;
    return JBIG2TestEncoder::FromPBM(OracleTools::ReadFile(outPath), page);
}

void CheckAgainstOracle(const std::string& data, const std::string& globals, const Picture& expected,
                        int defaultPixel)
{
    Picture oracle;
    ASSERT_TRUE(OraclePage(data, globals, oracle)) << "jbig2dec refuses the stream";
    const std::string ours = FilterOutput(data, globals);
    // The message also says whether the filter's own output decodes to the source, so a failing
    // fixture shows whether the filter agrees with it or not.
    ASSERT_TRUE(oracle == expected) << "jbig2dec does not decode the stream to its source: not a fixture (the filter "
                                    << (JBIG2TestEncoder::FromFilterOutput(ours, expected.width, expected.height) ==
                                                expected
                                            ? "does"
                                            : "does not either")
                                    << ")";
    // Rebuilds jbig2dec's page in the filter's layout: each pixel inverted, the first pixel in the
    // high bit, and pad bits past the width set to the inverse of the default pixel. For example,
    // width 10 gives 2 bytes per row, with 6 pad bits in the second byte.
    const int32_t bpr = (oracle.width + 7) / 8;
    std::string theirs;
    for (int32_t y = 0; y < oracle.height; ++y)
        for (int32_t b = 0; b < bpr; ++b) {
            int byte = 0;
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t x = b * 8 + i;
                byte = (byte << 1) | (x < oracle.width ? !oracle.Get(x, y) : !defaultPixel);
            }
            theirs += char(byte);
        }
    ASSERT_EQ(ours.size(), theirs.size());
    // Reports only the first differing byte, splitting its index into a row and a byte within the
    // row by bytes per row.
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != theirs[i]) {
            ADD_FAILURE() << "first difference in row " << i / size_t(bpr) << ", byte " << i % size_t(bpr);
            break;
        }
    }
}

Picture Drawing(int32_t width, int32_t height, uint32_t seed)
{
    // mt19937 is fully determined by its seed, so the same seed and size always give the same
    // picture.
    std::mt19937 gen(seed);
    Picture p(width, height);
    // Rectangles, some hollow, over a sprinkle of noise: runs, edges and
    // repeated rows, as scanned pages have.
    for (int i = 0; i < 12; ++i) {
        const int32_t x0 = int32_t(gen() % uint32_t(width)), y0 = int32_t(gen() % uint32_t(height));
        const int32_t w = 1 + int32_t(gen() % uint32_t(width / 2 + 1)), h = 1 + int32_t(gen() % uint32_t(height / 2 + 1));
        const bool hollow = gen() & 1;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                if (!hollow || y == y0 || x == x0 || y == y0 + h - 1 || x == x0 + w - 1)
                    p.Set(x, y, 1);
    }
    // The noise sets width*height/50 random pixels to 0 or 1, e.g. 7 pixels for a 31x12 picture,
    // and may clear pixels of the rectangles.
    for (int32_t i = 0; i < width * height / 50; ++i)
        p.Set(int32_t(gen() % uint32_t(width)), int32_t(gen() % uint32_t(height)), int(gen() & 1));
    return p;
}

bool Chart(int number, Picture& chart)
{
    const std::string path = "/usr/share/jbigkit-testdata/ccitt" + std::to_string(number) + ".jbg";
    const std::string out = OracleTools::SandboxPath("chart" + std::to_string(number) + ".pbm");
    const OracleTools::ToolResult r = OracleTools::Run({"jbgtopbm", path, out});
    return r.exitCode == 0 && JBIG2TestEncoder::FromPBM(OracleTools::ReadFile(out), chart);
}

std::string Group4(const Picture& p, bool withEndOfBlock)
{
    const std::string pbm = OracleTools::WriteFile("g4.pbm", JBIG2TestEncoder::ToPBM(p));
    const std::string tiff = OracleTools::SandboxPath("g4.tif");
    // With a million rows per strip the whole picture lands in one strip. The Python step checks
    // the TIFF compression tag for Group 4 and the fill order for high bit first, then cuts the
    // strip out by its offset and byte-count tags.
    const OracleTools::ToolResult r = OracleTools::Run({"pnmtotiff", "-g4", "-rowsperstrip", "1000000", pbm}, "");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    OracleTools::WriteFile("g4.tif", r.out);
    // The strip, found by its tags.
    const std::vector<std::string> strips = OracleTools::Python(
        "from PIL import Image\n"
        "im = Image.open(" + std::string("'") + tiff + "')\n"
        "off = im.tag_v2[273][0]; n = im.tag_v2[279][0]\n"
        "assert im.tag_v2[259] == 4 and im.tag_v2.get(266, 1) == 1\n"
        "out(open('" + tiff + "', 'rb').read()[off:off + n])\n");
    // Anything but exactly one strip gives an empty string.
    if (strips.size() != 1)
        return std::string();
    std::string code = strips[0];
    if (!withEndOfBlock) {
        // The code ends with the 24-bit end-of-block pattern, then 0 bits to
        // the byte: cut before the pattern, whose last bit is the last 1.
        size_t lastOne = code.size() * 8;
        while (lastOne > 0) {
            --lastOne;
            if ((uint8_t(code[lastOne / 8]) >> (7 - lastOne % 8)) & 1)
                break;
        }
        // Example: if the last 1 is bit 99, then end = 100 - 24 = 76 bits. The code keeps 10
        // bytes, and the last byte is masked with 0xF0 to its top 4 bits.
        const size_t end = lastOne + 1 - 24;
        code.resize((end + 7) / 8);
        if (end % 8)
            code.back() = char(uint8_t(code.back()) & uint8_t(0xFF << (8 - end % 8)));
    }
    return code;
}

std::string PictureStream(const Picture& p, bool mmr)
{
    using namespace JBIG2TestEncoder;
    std::string data = Segment(0, 48, {}, PageInformation(uint32_t(p.width), uint32_t(p.height), 0));
    if (mmr) {
        data += Segment(1, 38, {}, MMRRegionData(p, 0, 0, 0, Group4(p, true)));
    } else {
        int at[8];
        NominalAt(0, at);
        data += Segment(1, 38, {}, GenericRegionData(p, 0, 0, 0, 0, at, true));
    }
    return data + Segment(2, 49, {}, "");
}

bool CapMemory(size_t headroom)
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    return LimitAddressSpace(headroom);
}

}  // namespace JBIG2Fixtures
