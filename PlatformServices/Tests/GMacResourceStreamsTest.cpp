#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GForkBase.h"
#include "GMacResource.h"
#include "GMacResourceInStream.h"
#include "GMacResourcePostInStream.h"
#include "GMemoryInStream.h"
#include "GSimpleException.h"
#include "MacResourceTestSupport.h"
#include "PWinForkImp.h"

namespace {

using namespace MacResourceTest;
using StreamTest::ReadAll;
using StreamTest::ReadSome;

typedef GForkBase<PWinForkImp> Fork;

class GMacResourceStreamsTest : public MacResourceTestBase {
protected:
    // The data fork of a file holding the bytes.
    static Fork DataFork(const std::string& name, const std::string& bytes) { return Fork(WriteFile(name, bytes)); }

    // The joined 'POST' stream of a resource fork, continuing with a data
    // fork of the given bytes.
    static std::string JoinPost(const std::vector<Res>& segments, const std::string& dataFork = "unused",
                                int32_t request = 100)
    {
        const GMacResource resource(new GMemoryInStream(new GBuffer(Buf(BuildFork({{"POST", segments}})))));
        GMacResourcePostInStream post(DataFork("font.pfb", dataFork), resource);
        return ReadAll(post, request);
    }
};

const std::string cThree = "\x01\x02\x03";

TEST_F(GMacResourceStreamsTest, PostJoinsSegmentsUntilAnEndSegment)
{
    const std::vector<Res> segments = {{501, Segment(1, "abc")}, {502, Segment(2, cThree)}, {503, Segment(5)},
                                       {504, Segment(1, "after the end")}};
    for (int32_t request : {1, 2, 5, 100})
        EXPECT_EQ(JoinPost(segments, "unused", request), "abc" + cThree) << request;
}

TEST_F(GMacResourceStreamsTest, PostEndsAtAMissingId)
{
    EXPECT_EQ(JoinPost({{501, Segment(1, "abc")}, {503, Segment(2, cThree)}}), "abc");
    EXPECT_EQ(JoinPost({{502, Segment(1, "abc")}}), "");
}

TEST_F(GMacResourceStreamsTest, PostSkipsKindsZeroAndThree)
{
    EXPECT_EQ(JoinPost({{501, Segment(0, "comment")}, {502, Segment(1, "a")}, {503, Segment(3, "x")},
                        {504, Segment(2, "b")}}),
              "ab");
}

TEST_F(GMacResourceStreamsTest, PostOrderFollowsIdsNotTheList)
{
    EXPECT_EQ(JoinPost({{502, Segment(1, "second")}, {501, Segment(1, "first ")}, {503, Segment(5)}}),
              "first second");
}

TEST_F(GMacResourceStreamsTest, PostTakesTheFirstResourceOfEachId)
{
    EXPECT_EQ(JoinPost({{501, Segment(1, "a")}, {502, Segment(1, "b")}, {502, Segment(1, "X")}, {501, Segment(1, "Y")}}),
              "ab");
}

// Ids run from 501 up to 32,767 and stop there instead of wrapping round to
// -32,768; the whole run costs one pass over the list.
TEST_F(GMacResourceStreamsTest, PostIdsStopAfter32767)
{
    std::vector<Res> segments;
    for (int32_t id = 501; id < 32767; ++id)
        segments.push_back({int16_t(id), Segment(id % 2 == 0 ? 0 : 3)});
    segments.push_back({32767, Segment(1, "last")});
    segments.push_back({-32768, Segment(1, " wrapped")});
    segments.push_back({-32767, Segment(1, " and on")});
    EXPECT_EQ(JoinPost(segments), "last");
}

TEST_F(GMacResourceStreamsTest, APostListCutShortRaises2453WhereTheLookUpWould)
{
    Layout layout;
    const std::string whole = BuildFork({{"POST", {{501, Segment(1, "abc")}, {502, Segment(1, "def")}}}}, &layout);
    // The map ends inside the second reference.
    const std::string bytes = whole.substr(0, layout.referenceLists[0] + 12 + 5);
    const GMacResource resource(new GMemoryInStream(new GBuffer(Buf(bytes))));
    GMacResourcePostInStream post(DataFork("font.pfb", ""), resource);
    GBuffer out;
    int32_t error = 0;
    try {
        post.Read(out, 100);
    } catch (const GSimpleException& e) {
        error = e.GetExceptionID();
    }
    EXPECT_EQ(error, 2453);
    GMacResource same(new GMemoryInStream(new GBuffer(Buf(bytes))));
    EXPECT_EQ(same.GetData(Code("POST"), 501).GetLength(), 5u) << "the first entry is whole";
    error = 0;
    try {
        same.GetData(Code("POST"), 502);
    } catch (const GSimpleException& e) {
        error = e.GetExceptionID();
    }
    EXPECT_EQ(error, 2453);
}

TEST_F(GMacResourceStreamsTest, KindFourContinuesWithTheDataFork)
{
    EXPECT_EQ(JoinPost({{501, Segment(1, "head:")}, {502, Segment(4)}, {503, Segment(1, "never")}},
                       "data fork bytes", 4),
              "head:data fork bytes");
}

TEST_F(GMacResourceStreamsTest, KindFourContinuesWhereTheDataForkStands)
{
    const GMacResource resource(new GMemoryInStream(new GBuffer(Buf(BuildFork({{"POST", {{501, Segment(4)}}}})))));
    GMacResourcePostInStream post(DataFork("font.pfb", "0123456789"), resource);
    GBuffer out;
    ASSERT_EQ(post.Read(out, 4), 4);
    EXPECT_EQ(Str(out), "0123");
    std::unique_ptr<GInStream> clone(post.CreateClone());
    EXPECT_EQ(ReadAll(post, 3), "456789");
    EXPECT_EQ(ReadAll(*clone, 100), "456789") << "the clone has its own data-fork stream";
    post.Reset();
    EXPECT_EQ(ReadAll(post, 100), "0123456789");
}

TEST_F(GMacResourceStreamsTest, ShortOrBrokenSegmentsEndTheStreamKeepingWhatCameBefore)
{
    // A segment whose length says nearly 2 or 4 GiB: read in pieces, or
    // refused at once, it ends the stream.
    for (uint32_t length : {0x7FFF0000u, 0xFFFFFFFFu}) {
        Layout layout;
        std::string bytes = BuildFork({{"POST", {{501, Segment(1, "abc")}, {502, Segment(2, "def")}}}}, &layout);
        Patch(bytes, layout.dataOffsets[0][1] - 4, BE32(length));
        const GMacResource resource(new GMemoryInStream(new GBuffer(Buf(bytes))));
        GMacResourcePostInStream post(DataFork("font.pfb", "x"), resource);
        EXPECT_EQ(ReadAll(post, 100), "abc") << length;
    }
    // One byte of segment: no kind and reserved byte.
    EXPECT_EQ(JoinPost({{501, Segment(1, "abc")}, {502, std::string(1, '\x01')}, {503, Segment(1, "z")}}), "abc");
}

TEST_F(GMacResourceStreamsTest, PostClonesKeepWhatWasAssembled)
{
    const GMacResource resource(new GMemoryInStream(
        new GBuffer(Buf(BuildFork({{"POST", {{501, Segment(1, "abcdef")}, {502, Segment(1, "gh")}}}})))));
    GMacResourcePostInStream post(DataFork("font.pfb", ""), resource);
    GBuffer out;
    ASSERT_EQ(post.Read(out, 2), 2);
    std::unique_ptr<GInStream> clone(post.CreateClone());
    GMacResourcePostInStream copy(post);
    EXPECT_EQ(ReadAll(post, 100), "cdefgh");
    EXPECT_EQ(ReadAll(*clone, 1), "cdefgh");
    EXPECT_EQ(ReadAll(copy, 3), "cdefgh");
    copy = post;
    EXPECT_EQ(ReadAll(copy, 3), "");
    copy.Reset();
    EXPECT_EQ(ReadAll(copy, 3), "abcdefgh");
    EXPECT_EQ(post.Skip(3), 0) << "the end stays the end until Reset";
}

TEST_F(GMacResourceStreamsTest, ResourceInStreamReadsOneResourceOfAFileFork)
{
    Layout layout;
    const std::string bytes = BuildFork({{"TEXT", {{1, "first"}, {2, "the second one"}}}}, &layout);
    const Fork fork = DataFork("Font.rsrc", bytes);
    GMacResource resource(fork.CreateInStream());
    const GMacResourceData second = resource.GetData(Code("TEXT"), 2);
    GMacResourceInStream stream(fork, second);
    EXPECT_EQ(ReadSome(stream, 4), "the ");
    GMacResourceInStream copy(stream);
    std::unique_ptr<GInStream> clone(stream.CreateClone());
    EXPECT_EQ(ReadAll(stream, 3), "second one");
    EXPECT_EQ(ReadAll(copy, 100), "second one");
    EXPECT_EQ(ReadAll(*clone, 2), "second one");
    stream.Reset();
    EXPECT_EQ(ReadAll(stream, 100), "the second one");
    copy = GMacResourceInStream(fork, resource.GetData(Code("TEXT"), 1));
    EXPECT_EQ(ReadAll(copy, 100), "first");
}

}  // namespace
