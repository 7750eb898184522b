// Damaged and forged JBIG2 data: the filter never fails, never reads or
// writes outside its objects (run this under ASan+UBSan too), ends for every
// input, and allocates only what its limits allow.
#include <gtest/gtest.h>

#include <random>

#include "GJBIG2Decode.h"
#include "GMemoryException.h"
#include "GMemoryInStream.h"
#include "JBIG2Fixtures.h"
#include "JBIG2Limits.h"
#include "TestChild.h"

using namespace JBIG2TestEncoder;
using JBIG2Fixtures::CapMemory;
using JBIG2Fixtures::Drawing;

namespace {

// The filter's output, or "memory" when it ran out of memory.
std::string Decode(const std::string& data, const std::string& globals = std::string())
{
    try {
        return JBIG2Fixtures::FilterOutput(data, globals);
    } catch (const GMemoryException&) {
        return "memory";
    }
}

// Decodes and reads the first 64 KiB only: a flipped bit in a page's size
// can make a page of the limit's size, which need not be read to the end.
std::string DecodeHead(const std::string& data)
{
    try {
        GMemoryInStream source(new GBuffer(reinterpret_cast<const unsigned char*>(data.data()), int32_t(data.size())));
        GJBIG2Decode filter(source);
        GBuffer out;
        filter.Read(out, 65536);
        return std::string(reinterpret_cast<const char*>(out.GetPtr()), size_t(out.GetLength()));
    } catch (const GMemoryException&) {
        return "memory";
    }
}

std::string Page(uint32_t w, uint32_t h)
{
    return Segment(0, 48, {}, PageInformation(w, h, 0));
}

// Small fixtures of every segment kind this decoder reads.
std::vector<std::string> SmallStreams()
{
    std::vector<std::string> s;
    const Picture p = Drawing(37, 21, 31);
    int at[8];
    for (int t = 0; t < 4; ++t) {
        NominalAt(t, at);
        s.push_back(Page(40, 25) + Segment(1, 38, {}, GenericRegionData(p, 1, 2, t, t, at, t & 1)));
    }
    s.push_back(Page(40, 25) + Segment(1, 38, {}, MMRRegionData(p, 0, 0, 0, JBIG2Fixtures::Group4(p, true))));
    const int rat[4] = {-1, -1, -1, -1};
    NominalAt(0, at);
    s.push_back(Page(40, 25) + Segment(1, 36, {}, GenericRegionData(p, 0, 0, 0, 0, at, false)) +
                Segment(2, 42, {1}, RefinementRegionData(Drawing(37, 21, 32), p, 2, 1, 4, 0, rat, true)));
    s.push_back(Segment(0, 48, {}, PageInformation(40, 0xFFFFFFFF, 1, 0x8010)) +
                Segment(1, 38, {}, GenericRegionData(p, 0, 10, 2, 0, at, false)) + Segment(2, 50, {}, U32(30)));
    return s;
}

size_t PageBytes(uint32_t w, uint32_t h)
{
    return size_t(h) * ((w + 7) / 8);
}

// Every prefix decodes to nothing (no page yet) or to a whole page.
TEST(JBIG2Hostile, SmallStreamsCutAtEveryByte)
{
    const std::vector<std::string> streams = SmallStreams();
    for (size_t i = 0; i < streams.size(); ++i) {
        const bool striped = i == streams.size() - 1;
        for (size_t n = 0; n <= streams[i].size(); ++n) {
            const std::string out = Decode(streams[i].substr(0, n));
            if (striped)
                ASSERT_TRUE(out.empty() || out.size() == PageBytes(40, 16) || out.size() == PageBytes(40, 31))
                    << i << " cut at " << n << ": " << out.size();
            else
                ASSERT_TRUE(out.empty() || out.size() == PageBytes(40, 25)) << i << " cut at " << n;
        }
    }
}

TEST(JBIG2Hostile, ChartsCutAtTwoHundredPlaces)
{
    for (int chart : {1}) {
        Picture p;
        ASSERT_TRUE(JBIG2Fixtures::Chart(chart, p));
        for (bool mmr : {false, true}) {
            const std::string data = JBIG2Fixtures::PictureStream(p, mmr);
            Picture oracle;
            ASSERT_TRUE(JBIG2Fixtures::OraclePage(data, "", oracle) && oracle == p) << "not a fixture";
            const size_t whole = PageBytes(uint32_t(p.width), uint32_t(p.height));
            for (int k = 0; k < 200; ++k) {
                const size_t n = data.size() * size_t(k) / 200;
                const std::string out = Decode(data.substr(0, n));
                ASSERT_TRUE(out.empty() || out.size() == whole) << chart << (mmr ? " MMR" : "") << " cut at " << n;
            }
        }
    }
}

TEST(JBIG2Hostile, RandomFlipsEndQuietly)
{
    const std::string result = RunInChild([] {
        const bool capped = CapMemory(size_t(1) << 30);
        // A flipped size bit can ask for a region of a billion pixels, which
        // the arithmetic decoder would decode one by one from no data at
        // all: a lower limit keeps the rounds short.
        JBIG2Limits::SetMaxPixels(int64_t(1) << 23);
        std::mt19937 gen(77);
        std::vector<std::string> streams = SmallStreams();
        Picture p;
        std::vector<std::string> charts;
        if (JBIG2Fixtures::Chart(2, p)) {
            charts.push_back(JBIG2Fixtures::PictureStream(p, true));
            charts.push_back(JBIG2Fixtures::PictureStream(p, false));
        }
        for (int round = 0; round < 310; ++round) {
            // The charts in a few rounds: each decodes a whole page.
            std::string data = round < 300 ? streams[size_t(round) % streams.size()] : charts[size_t(round) % charts.size()];
            const int flips = 1 + int(gen() % 8);
            for (int f = 0; f < flips; ++f)
                data[gen() % data.size()] ^= char(1 << (gen() % 8));
            if (DecodeHead(data) == "memory")
                return std::string("out of memory in round ") + std::to_string(round);
        }
        return std::string(capped ? "done, capped" : "done");
    });
    EXPECT_EQ(result.substr(0, 4), "done") << result;
}

// Forged sizes and counts: over the limits, each segment is passed over and
// the next one still applies; nothing allocates from them.
TEST(JBIG2Hostile, ForgedSizesAndCounts)
{
    const std::string result = RunInChild([] {
        CapMemory(size_t(512) << 20);
        const Picture q = Drawing(9, 9, 33);
        int at[8];
        NominalAt(0, at);
        const std::string good = Segment(9, 38, {}, GenericRegionData(q, 2, 2, 0, 0, at, false));
        Picture page(20, 20);
        Compose(page, q, 2, 2, 0);
        const std::string expected = JBIG2Fixtures::FilterOutput(Page(20, 20) + good);
        std::string report;
        auto check = [&](const std::string& name, const std::string& data, const std::string& want) {
            const std::string out = Decode(data);
            if (out != want)
                report += name + " gave " + std::to_string(out.size()) + " bytes; ";
        };
        const uint32_t m = 0xFFFFFFFFu;
        check("page width", Segment(0, 48, {}, PageInformation(m, 20, 0)) + good, "");
        check("page both", Segment(0, 48, {}, PageInformation(m, m - 1, 0)) + good, "");
        check("region width", Page(20, 20) + Segment(1, 38, {}, RegionInformation(m, 5, 0, 0, 0) + "\x00" + std::string(8, '\0') + std::string(40, '\x55')) + good, expected);
        check("region height", Page(20, 20) + Segment(1, 38, {}, RegionInformation(5, m, 0, 0, 0) + "\x01" + std::string(40, '\x55')) + good, expected);
        check("region position", Page(20, 20) + Segment(1, 38, {}, RegionInformation(5, 5, int32_t(m), int32_t(m), 0) + "\x01" + std::string(40, '\x55')) + good, expected);
        check("refinement size", Page(20, 20) + Segment(1, 42, {}, RegionInformation(m, m, 0, 0, 0) + "\x01" + std::string(40, '\x55')) + good, expected);
        // A striped page grown to 2^32 - 1 rows by a region's position.
        check("stripe growth", Segment(0, 48, {}, PageInformation(20, m, 0, 0x8014)) + Segment(1, 38, {}, RegionInformation(5, 5, 0, int32_t(m - 6), 0) + "\x01" + std::string(40, '\x55')) + good, expected);
        // 2^29 - 1 referred-to segments: past the limit the reading ends.
        std::string forged = U32(1) + char(62) + U32(0xFFFFFFFFu) + std::string(100, '\0');
        check("referred count", Page(20, 20) + forged + good, JBIG2Fixtures::FilterOutput(Page(20, 20)));
        // A data length of 2^32 - 1: the next header follows where the
        // segment's reading stopped (an extension reads nothing).
        check("unknown length", Page(20, 20) + SegmentHeader(5, 62, {}, m) + good, expected);
        return report.empty() ? std::string("done") : report;
    });
    EXPECT_EQ(result, "done");
}

TEST(JBIG2Hostile, ReferredCountAtTheFormatsMaximumWithTheLimitRaised)
{
    const std::string result = RunInChild([] {
        CapMemory(size_t(256) << 20);
        JBIG2Limits::SetMaxReferredSegments((int64_t(1) << 29) - 1);
        // (2^29 + 8) / 8 bytes of retention flags would follow; the input
        // ends long before.
        const std::string data = Page(20, 20) + U32(1) + char(62) + U32(0xFFFFFFFFu) + std::string(5000, '\0');
        return Decode(data) == JBIG2Fixtures::FilterOutput(Page(20, 20)) ? std::string("done") : std::string("differs");
    });
    EXPECT_EQ(result, "done");
}

// A page the heap cannot hold: the constructor throws GMemoryException.
TEST(JBIG2Hostile, OutOfMemoryThrowsFromTheConstructor)
{
    const std::string result = RunInChild([] {
        if (!CapMemory(size_t(64) << 20))
            return std::string("skip");
        // 2^15 x 2^15 pixels: 128 MiB, within the pixel limit.
        const std::string data = Page(32768, 32768);
        return Decode(data) == "memory" ? std::string("memory") : std::string("decoded");
    });
    if (result == "skip")
        GTEST_SKIP() << "the address space cannot be capped under the sanitizers";
    EXPECT_EQ(result, "memory");
}

}  // namespace
