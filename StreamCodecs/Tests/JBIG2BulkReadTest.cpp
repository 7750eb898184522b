// Reading many bytes at once against reading them one by one: the stream
// input over sources that deliver pieces of every size (empty ones in the
// middle too), segment readers bounded and not, and segment parts.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GInStream.h"
#include "GJBIG2StreamInput.h"
#include "JBIG2SegmentPart.h"
#include "JBIG2Fixtures.h"
#include "JBIG2SegmentReader.h"
#include "JBIG2Stream.h"
#include "JBIG2StringInput.h"
#include "JBIG2TestEncoder.h"

namespace {

// Gives the data in pieces whose sizes come from the seed: some as large as
// asked, some of a byte, and now and then an empty one before the end (the
// input then reads as ended once and asks again).
class PieceSource : public GInStream {
public:
    PieceSource(std::string data, uint32_t seed) : mData(std::move(data)), mSeed(seed), mGen(seed) {}
    GInStream* CreateClone() const override { return nullptr; }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        out.Clear();
        if (mPos >= mData.size())
            return -1;
        const uint32_t kind = mGen() % 8;
        if (kind == 0)
            return 0;
        size_t n = kind == 1 ? 1 : (kind == 2 ? size_t(max) : 1 + mGen() % size_t(max));
        n = std::min(n, mData.size() - mPos);
        out.SetLength(int32_t(n));
        std::copy(mData.begin() + ptrdiff_t(mPos), mData.begin() + ptrdiff_t(mPos + n), out.GetWritePtr());
        mPos += n;
        return int32_t(n);
    }
    void Reset() override
    {
        mPos = 0;
        mGen.seed(mSeed);
    }

private:
    std::string mData;
    uint32_t mSeed;
    std::mt19937 mGen;
    size_t mPos = 0;
};

std::string RandomBytes(size_t n, std::mt19937& gen)
{
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen());
    return s;
}

// Up to n bytes from a source of single bytes (-1 at its end).
template <class Next>
size_t OneByOne(Next next, uint8_t* out, size_t n)
{
    size_t done = 0;
    for (int c; done < n && (c = next()) >= 0; ++done)
        out[done] = uint8_t(c);
    return done;
}

// Requests of 0 to `largest` bytes until both forms have given nothing three
// times running; each request gives the same bytes and count both ways.
template <class Bulk, class OneByOne>
void CompareRequests(Bulk bulk, OneByOne oneByOne, size_t largest, std::mt19937& gen, const std::string& what)
{
    int empty = 0;
    for (int step = 0; empty < 3; ++step) {
        const size_t n = gen() % (largest + 1);
        std::vector<uint8_t> a(n + 1, 0xA5), b(n + 1, 0xA5);
        const size_t gotA = bulk(a.data(), n);
        const size_t gotB = oneByOne(b.data(), n);
        ASSERT_EQ(gotA, gotB) << what << ", request " << step << " of " << n;
        ASSERT_EQ(a, b) << what << ", request " << step;
        empty = gotA == 0 && n > 0 ? empty + 1 : 0;
    }
}

TEST(JBIG2BulkRead, StreamInputGivesWhatReadByteGives)
{
    std::mt19937 gen(8810);
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(30000)}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const std::string data = RandomBytes(size, gen);
            GJBIG2StreamInput bulk(new PieceSource(data, seed), true);
            GJBIG2StreamInput single(new PieceSource(data, seed), true);
            for (size_t largest : {size_t(3), size_t(100), size_t(9000)}) {
                bulk.Restart();
                single.Restart();
                CompareRequests([&](uint8_t* out, size_t n) { return bulk.ReadBytes(out, n); },
                                [&](uint8_t* out, size_t n) { return single.JBIG2StreamInput::ReadBytes(out, n); },
                                largest, gen, "size " + std::to_string(size) + " seed " + std::to_string(seed));
            }
        }
    }
}

// Bounded segment readers stop at their length, unbounded ones at the end of
// the input; parts of a segment at theirs.
TEST(JBIG2BulkRead, SegmentReadersAndPartsGiveWhatReadByteGives)
{
    std::mt19937 gen(8811);
    const std::string data = RandomBytes(5000, gen);
    for (int64_t length : {int64_t(0), int64_t(1), int64_t(77), int64_t(4999), int64_t(5000), int64_t(7000),
                           JBIG2SegmentReader::cUnbounded}) {
        StringInput a(data), b(data);
        JBIG2SegmentReader bulk, single;
        bulk.Start(&a, length);
        single.Start(&b, length);
        CompareRequests([&](uint8_t* out, size_t n) { return bulk.ReadBytes(out, n); },
                        [&](uint8_t* out, size_t n) { return OneByOne([&] { return single.ReadByte(); }, out, n); },
                        300, gen, "length " + std::to_string(length));
        EXPECT_EQ(bulk.GetRemaining(), single.GetRemaining());
    }
    for (int64_t size : {int64_t(0), int64_t(5), int64_t(1000), int64_t(6000)}) {
        StringInput a(data), b(data);
        JBIG2SegmentReader segmentA, segmentB;
        segmentA.Start(&a, 5000);
        segmentB.Start(&b, 5000);
        {
            JBIG2SegmentPart bulk(segmentA, size), single(segmentB, size);
            CompareRequests([&](uint8_t* out, size_t n) { return bulk.GetReader().ReadBytes(out, n); },
                            [&](uint8_t* out, size_t n) {
                                return OneByOne([&] { return single.GetReader().ReadByte(); }, out, n);
                            },
                            200, gen, "part " + std::to_string(size));
        }
        // After the parts the segments stand at the same byte.
        EXPECT_EQ(segmentA.ReadByte(), segmentB.ReadByte()) << size;
        EXPECT_EQ(segmentA.GetRemaining(), segmentB.GetRemaining()) << size;
    }
}

// The page handed out in pieces of every size, against byte by byte.
TEST(JBIG2BulkRead, PageBytesGiveWhatNextPageByteGives)
{
    using namespace JBIG2TestEncoder;
    std::mt19937 gen(8812);
    int at[8];
    NominalAt(0, at);
    for (uint32_t width : {1u, 13u, 64u, 203u}) {
        for (int defaultPixel : {0, 1}) {
            const Picture region = JBIG2Fixtures::Drawing(int32_t(width), 30, width);
            const std::string data = Segment(0, 48, {}, PageInformation(width, 31, defaultPixel)) +
                                     Segment(1, 38, {}, GenericRegionData(region, 0, 1, 2, 0, at, false));
            JBIG2Stream bulk(new StringInput(data), nullptr), single(new StringInput(data), nullptr);
            bulk.DecodePage();
            single.DecodePage();
            ASSERT_EQ(bulk.GetRemainingPageBytes(), size_t(31) * ((width + 7) / 8));
            CompareRequests([&](uint8_t* out, size_t n) { return bulk.NextPageBytes(out, n); },
                            [&](uint8_t* out, size_t n) {
                                return OneByOne([&] { return single.NextPageByte(); }, out, n);
                            },
                            70, gen, "width " + std::to_string(width));
        }
    }
}

}  // namespace
