#pragma once
// The eight CCITT test charts (jbigkit-testdata, turned into PBM by jbgtopbm
// when a test runs) and libtiff's and netpbm's tools as oracles.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "GCCITTDecode.h"
#include "GCCITTEncode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"

namespace CCITTTest {

struct Page {
    int32_t width = 0, height = 0;
    std::string rows;  // PBM rows: 1 bits black, rows padded to a byte
};

inline Page ParsePbm(const std::string& pbm)
{
    Page page;
    size_t pos = 2;
    int32_t* fields[] = {&page.width, &page.height};
    for (int32_t* f : fields) {
        while (pos < pbm.size() && isspace(static_cast<unsigned char>(pbm[pos])))
            ++pos;
        *f = 0;
        while (pos < pbm.size() && isdigit(static_cast<unsigned char>(pbm[pos])))
            *f = *f * 10 + (pbm[pos++] - '0');
    }
    page.rows = pbm.substr(pos + 1);
    return page;
}

inline std::string PbmOf(const Page& page)
{
    return "P4\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n" + page.rows;
}

// Chart 1 to 8 as a 1728 x 2376 page, made once per test process.
inline const Page& Chart(int n)
{
    static Page pages[9];
    Page& page = pages[n];
    if (page.rows.empty()) {
        const std::string path = OracleTools::SandboxPath("chart" + std::to_string(n) + ".pbm");
        const OracleTools::ToolResult r = OracleTools::Run(
            {"jbgtopbm", "/usr/share/jbigkit-testdata/ccitt" + std::to_string(n) + ".jbg", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        page = ParsePbm(OracleTools::ReadFile(path));
        EXPECT_EQ(page.width, 1728);
        EXPECT_EQ(page.height, 2376);
    }
    return page;
}

// The strip of a one-strip TIFF file (python3-pil reads its tags).
inline std::string StripOf(const std::string& tiff)
{
    const std::vector<std::string> r = OracleTools::Python(
        "import io\n"
        "from PIL import Image\n"
        "im = Image.open(io.BytesIO(data))\n"
        "out(b''.join(data[o:o + c] for o, c in zip(im.tag_v2[273], im.tag_v2[279])))\n",
        tiff);
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? std::string() : r[0];
}

// The page as one Group 4 strip, written by libtiff (netpbm's pnmtotiff).
inline std::string Group4Tiff(const Page& page)
{
    const OracleTools::ToolResult r =
        OracleTools::Run({"pnmtotiff", "-g4", "-rowsperstrip", std::to_string(page.height)}, PbmOf(page));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// The page through tiffcp with a compression such as "g3:2d:fill".
inline std::string TiffcpStrip(const Page& page, const std::string& compression)
{
    const std::string in = OracleTools::WriteFile("in.tif", Group4Tiff(page));
    const std::string out = OracleTools::SandboxPath("out.tif");
    const OracleTools::ToolResult r =
        OracleTools::Run({"tiffcp", "-c", compression, "-r", std::to_string(page.height), in, out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return StripOf(OracleTools::ReadFile(out));
}

inline std::string Inverted(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(~c);
    return s;
}

struct Params {
    int32_t k = 0;
    bool endOfLine = false;
    bool byteAlign = false;
    int32_t columns = 1728;
    int32_t rows = 0;
    bool endOfBlock = true;
    bool blackIs1 = false;
};

inline std::string Decode(const std::string& data, const Params& p, int32_t request = 1 << 20)
{
    GCCITTDecode d(new GMemoryInStream(new GBuffer(StreamTest::Buf(data))), p.k, p.endOfLine, p.byteAlign,
                   p.columns, p.rows, p.endOfBlock, p.blackIs1, 0);
    return StreamTest::ReadAll(d, request);
}

inline std::string Encode(const std::string& rows, const Params& p, int32_t request = 1 << 20)
{
    GCCITTEncode e(new GMemoryInStream(new GBuffer(StreamTest::Buf(rows))), p.k, p.endOfLine, p.byteAlign,
                   p.columns, p.rows, p.endOfBlock, p.blackIs1, 0);
    return StreamTest::ReadAll(e, request);
}

}  // namespace CCITTTest
