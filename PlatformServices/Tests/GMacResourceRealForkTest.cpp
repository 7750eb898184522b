// A real resource fork, made by t1utils' t1mac from a Type 1 font of the URW
// base 35 set, read here and by fontTools' resource reader, which gives the
// expected listing and the joined 'POST' bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GFileInStream.h"
#include "GFileSupportBase.h"
#include "GForkBase.h"
#include "GMacResource.h"
#include "GMacResourceDataIterator.h"
#include "GMacResourcePostInStream.h"
#include "GMacResourceTypeIterator.h"
#include "MacResourceTestSupport.h"
#include "GStreamSupport.h"
#include "PWinForkImp.h"

namespace {

using namespace MacResourceTest;
using StreamTest::ReadAll;

const char cFont[] = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
        hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex;
}

class GMacResourceRealForkTest : public MacResourceTestBase {
protected:
    void SetUp() override
    {
        MacResourceTestBase::SetUp();
        const std::string folder = StandIn::DriveCFolder();
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(RunTool({"t1mac", "-r", "-o", folder + "/C059.rsrc", cFont}));
        ASSERT_TRUE(RunTool({MAC_RESOURCE_PYTHON, MAC_RESOURCE_ORACLE, folder + "/C059.rsrc", folder + "/expected.txt",
                         folder + "/expected.post"}));
        mFork = GPathName("C:/C059.rsrc");
        mExpectedListing = ReadWhole(folder + "/expected.txt");
        mExpectedPost = ReadWhole(folder + "/expected.post");
        mBytes = ReadWhole(folder + "/C059.rsrc");
        ASSERT_GT(mExpectedPost.size(), 10000u);
    }

    GPathName mFork;
    std::string mExpectedListing;
    std::string mExpectedPost;
    std::string mBytes;
};

TEST_F(GMacResourceRealForkTest, IteratorsFindWhatFontToolsFinds)
{
    GFileInStream source(mFork);
    GMacResource fork(source);
    std::ostringstream listing;
    GMacResourceTypeIterator types(source);
    int32_t index = 0;
    while (types.Next()) {
        const GMacResourceType type = types.GetResourceType();
        EXPECT_EQ(fork.GetTypeAtIndex(uint16_t(index++)), type);
        const uint32_t stored = type.GetResourceType();
        const std::string code(reinterpret_cast<const char*>(&stored), 4);
        EXPECT_EQ(fork.GetType(Code(code.c_str())), type);
        GMacResourceDataIterator resources(new GFileInStream(mFork), type);
        while (resources.Next()) {
            const GMacResourceData data = resources.GetResourceData();
            const std::string name = Str(data.GetName());
            listing << Hex(code) << ' ' << data.GetResourceID() << ' ' << (name.empty() ? "-" : Hex(name)) << ' '
                    << data.GetLength() << '\n';
            EXPECT_EQ(fork.GetData(type, data.GetResourceID()), data);
            ASSERT_LE(uint64_t(data.GetOffset()) + data.GetLength(), mBytes.size());
            if (data.GetLength() == 0)
                continue;
            std::unique_ptr<GInStream> bytes(resources.CreateData());
            ASSERT_TRUE(bytes);
            EXPECT_EQ(StreamTest::ReadSome(*bytes, data.GetLength()), mBytes.substr(data.GetOffset(), data.GetLength()));
        }
    }
    EXPECT_EQ(listing.str(), mExpectedListing);
}

TEST_F(GMacResourceRealForkTest, PostStreamGivesTheFontBytesFontToolsJoins)
{
    const GMacResource resource(new GFileInStream(mFork));
    GMacResourcePostInStream post(GForkBase<PWinForkImp>(mFork), resource);
    EXPECT_TRUE(StreamTest::SameBytes(ReadAll(post, 4096), mExpectedPost));
    post.Reset();
    EXPECT_TRUE(StreamTest::SameBytes(ReadAll(post, 777), mExpectedPost));
    EXPECT_EQ(mExpectedPost.compare(0, 14, "%!PS-AdobeFont"), 0);
}

TEST_F(GMacResourceRealForkTest, DetectedAsAResourceFork)
{
    GFileInStream stream(mFork);
    EXPECT_EQ(GStreamSupport::GetStreamType(stream), GTypeEnums::cMacResourceFork);
    EXPECT_TRUE(GStreamSupport::StreamIsOfType(stream, GTypeEnums::cMacResourceFork));
    typedef GFileSupportBase<PWinFileSupportImp> FileSupport;
    EXPECT_EQ(FileSupport::GetFileType(mFork), GTypeEnums::cMacResourceFork);
    EXPECT_TRUE(FileSupport::FileIsOfType(mFork, GTypeEnums::cMacResourceFork));
    // The font it was made from is a Type 1 font, not a fork.
    const GPathName font = WriteFile("C059.t1", ReadWhole(cFont));
    EXPECT_EQ(FileSupport::GetFileType(font), GTypeEnums::cPSType1);
    EXPECT_FALSE(FileSupport::FileIsOfType(font, GTypeEnums::cMacResourceFork));
}

}  // namespace
