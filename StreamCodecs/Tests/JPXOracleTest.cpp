// The JP2 boxes against OpenJPEG's tools: files opj_compress writes parse as
// opj_dump describes them, and our header boxes around its code streams
// decode with opj_decompress as the code streams alone do.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GJPXEncode.h"
#include "GJPXImageInfo.h"
#include "GJPXParser.h"
#include "GMemoryInStream.h"
#include "JPXPictures.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"

namespace {

using namespace JPXPictures;
using StreamTest::Buf;
using StreamTest::RecordingOutStream;
using StreamTest::Str;

// Each picture is compressed to a .jp2 by OpenJPEG and parsed by GJPXParser. opj_dump's numbers
// then check the description: width is x1 - x0, height is y1 - y0, and numcomps and prec give
// components and depth.
TEST(JPXOracle, FilesOpenJpegWritesParseAsOpjDumpDescribesThem)
{
    for (const Picture& p : cPictures) {
        SCOPED_TRACE(p.name);
        const std::string jp2 = OracleTools::SandboxPath(std::string(p.name) + ".jp2");
        const std::string file = Compress(InputFile(p), jp2);
        std::map<std::string, long> facts = Dump(jp2);

        GMemoryInStream source(new GBuffer(Buf(file)));
        GSmartPtr<GInStream> code;
        GJPXParser parser(source, code);
        ASSERT_TRUE(parser.IsValid());
        const GJPXImageInfo& info = *parser.GetImageInfo();
        EXPECT_EQ(long(info.mWidth), facts["x1"] - facts["x0"]);
        EXPECT_EQ(long(info.mHeight), facts["y1"] - facts["y0"]);
        EXPECT_EQ(long(info.mNumComponents), facts["numcomps"]);
        EXPECT_EQ(long(info.mBitsPerComponent), facts["prec"]);
        EXPECT_EQ(info.mWidth, p.width);
        EXPECT_EQ(info.mNumComponents, p.components);
        EXPECT_EQ(info.mBitsPerComponent, p.bits);
        // These files must report grey for one component and sRGB otherwise.
        EXPECT_EQ(info.GetColourSpaceType(), p.components == 1 ? GJPXEnums::eGreyscale : GJPXEnums::esRGB);

        // The code stream handed out is the whole one: alone it decodes to
        // the picture.
        ASSERT_FALSE(code.IsNull());
        // The parser's code stream is written out alone as a .j2k. If it decodes to the same
        // samples as the whole .jp2, the box bounds were cut correctly.
        const std::string j2k = OracleTools::WriteFile(std::string(p.name) + "-out.j2k", StreamTest::ReadAll(*code, 4096));
        const std::string extension = p.components == 1 ? ".pgm" : ".ppm";
        EXPECT_TRUE(StreamTest::SameBytes(Decompress(j2k, extension), Samples(p)));
        EXPECT_TRUE(StreamTest::SameBytes(Decompress(jp2, extension), Samples(p)));
    }
}

// With a null table, the writer chooses the colour box from the component count alone.
TEST(JPXOracle, OurHeaderAroundAnOpenJpegCodeStreamDecodesAsTheCodeStreamAlone)
{
    for (const Picture& p : cPictures) {
        SCOPED_TRACE(p.name);
        const std::string j2k = OracleTools::SandboxPath(std::string(p.name) + ".j2k");
        const std::string code = Compress(InputFile(p), j2k);
        ASSERT_GT(code.size(), 2u);

        GJPXImageInfo info(uint16_t(p.components), p.width, p.height, uint8_t(p.bits),
                           GSmartPtr<GJPXImageInfo::ColourSpaceTable>());
        RecordingOutStream header;
        GJPXEncode::WriteJP2Header(info, header);
        // Our header ends with an open code-stream box, so OpenJPEG's raw code stream is appended
        // directly after it.
        const std::string ours = OracleTools::WriteFile(std::string(p.name) + "-ours.jp2", header.All() + code);

        const std::string extension = p.components == 1 ? ".pgm" : ".ppm";
        const std::string alone = Decompress(j2k, extension);
        EXPECT_TRUE(StreamTest::SameBytes(alone, Samples(p)));
        // The code stream alone must first match the samples. Our wrapped file must then decode to
        // exactly the same bytes.
        EXPECT_TRUE(StreamTest::SameBytes(Decompress(ours, extension), alone));
        std::map<std::string, long> facts = Dump(ours);
        EXPECT_EQ(facts["numcomps"], p.components);
        EXPECT_EQ(facts["prec"], p.bits);
    }
}

}  // namespace
