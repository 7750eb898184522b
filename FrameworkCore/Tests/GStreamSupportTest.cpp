/*
 * Tests GStreamSupport's whole-stream helpers: GetContent appends a stream's entire content to a
 * buffer, and GetStreamLength counts the bytes from the current position. Both must leave the
 * stream reset to its start. The tracked stream from the test support records resets and read
 * request sizes, so the loops can check that reading goes in fixed chunks.
 */
#include <gtest/gtest.h>

#include <string>

#include "GBuffer.h"
#include "GHexEncode.h"
#include "GMemoryInStream.h"
#include "GStreamSupport.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

TEST(GStreamSupport, GetContentAppendsTheWholeStreamAtChunkBoundaries)
{
    // The sizes sit on either side of one and two 102400-byte chunks, the only request size any
    // read may ask for.
    for (size_t n : {size_t(0), size_t(1), size_t(102399), size_t(102400), size_t(102401), size_t(204800),
                     size_t(250000)}) {
        const std::string data = RandomBytes(uint32_t(n), n);
        TrackedStream s(data, nullptr);
        // Reading from position 10 first shows that GetContent resets and takes the content from
        // the start, not from the current position.
        s.Skip(10);
        s.requests.clear();
        GBuffer out = Buf("before");
        EXPECT_EQ(GStreamSupport::GetContent(s, out), int32_t(n)) << n;
        EXPECT_TRUE(SameBytes(Str(out), "before" + data)) << n;
        EXPECT_EQ(s.resets, 2) << "reset before and after";
        EXPECT_EQ(s.Position(), 0u);
        for (int32_t r : s.requests)
            EXPECT_EQ(r, 102400);
    }
}

TEST(GStreamSupport, GetContentOfAFilter)
{
    GBuffer data = Buf("\x01\xfe");
    GHexEncode hex(new GMemoryInStream(data), true);
    GBuffer out;
    GBuffer scratch;
    // A filter counts too: after three units were read, GetContent still returns all five encoded
    // bytes.
    hex.Read(scratch, 3);
    EXPECT_EQ(GStreamSupport::GetContent(hex, out), 5);
    EXPECT_EQ(Str(out), "01fe>");
}

TEST(GStreamSupport, GetStreamLengthCountsFromThePositionAndResets)
{
    for (size_t n : {size_t(0), size_t(5), size_t(102400), size_t(307201)}) {
        GBuffer data = Buf(std::string(n, 'z'));
        GMemoryInStream s(data);
        EXPECT_EQ(GStreamSupport::GetStreamLength(s), uint64_t(n));
        GBuffer out;
        EXPECT_EQ(s.Read(out, 1), n ? 1 : -1) << "the stream is reset";
        s.Skip(3);
        // One Read plus three skipped bytes puts the position at 4, so n - 4 remain, clamped at 0
        // for short streams.
        EXPECT_EQ(GStreamSupport::GetStreamLength(s), n > 4 ? uint64_t(n - 4) : 0u);
        // The previous call reset the stream, so the whole length is counted again.
        EXPECT_EQ(GStreamSupport::GetStreamLength(s), uint64_t(n));
    }
}

}  // namespace
