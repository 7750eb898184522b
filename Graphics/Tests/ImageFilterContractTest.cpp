// What every image filter shares: reading in requests of any size, Reset
// that does nothing, clones taken part-way, borrowed and owned sources, and
// the parameters it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GException.h"
#include "GImageChannelDataRemap.h"
#include "GImageGaussianBlur.h"
#include "GImageResampler.h"
#include "GImageUnsharpMask.h"
#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using StreamTest::ReadSome;
using StreamTest::SameBytes;

namespace {

// Builds a filter over a source; owned says whether it gets the pointer.
using Factory = std::function<GInStream*(GInStream* source, bool owned)>;

// input is the raw source bytes for the image the factory declares; borrows marks factories whose
// owned = false form leaves the source with the caller.
struct FilterCase {
    std::string name;
    std::string input;
    Factory make;
    bool borrows;  // has a form that borrows its source
};

// A 65536-entry table mapping v to 65535 - v, filled on first use. It is static, so the pointers
// handed to every remap filter stay valid for the whole run.
const GTable<unsigned short>* Inverting()
{
    static GTable<unsigned short> table;
    if (table.GetCount() == 0)
        for (uint32_t v = 0; v < 65536; ++v)
            table.Append((unsigned short)(65535 - v));
    return &table;
}

GTable<const GTable<unsigned short>*> Tables(const std::vector<const GTable<unsigned short>*>& list)
{
    GTable<const GTable<unsigned short>*> t;
    for (auto* p : list)
        t.Append(p);
    return t;
}

std::vector<FilterCase> Cases()
{
    using R = GImageResampler;
    const GSizeBase<int32_t> size(23, 17);
    // Input lengths are the row bytes, rounded up to whole bytes, times the height. Twenty-three
    // 4-bit pixels take 12 bytes a row, thirteen 1-bit pixels take 2, and twenty-three
    // three-component 2-bit pixels take 18 (written 6 * 3).
    return {
        {"resample_reduce_8bit", StreamTest::RandomBytes(1, 23 * 17 * 3),
         [=](GInStream* s, bool owned) -> GInStream* {
             // The pointer form takes the source; the reference form leaves it with the caller.
             return owned ? new R(s, size, 3, 8, GSizeBase<int32_t>(9, 7), R::cBicubic)
                          : new R(*s, size, 3, 8, GSizeBase<int32_t>(9, 7), R::cBicubic);
         },
         true},
        {"resample_enlarge_1bit", StreamTest::RandomBytes(2, 2 * 9),
         [](GInStream* s, bool owned) -> GInStream* {
             const GSizeBase<int32_t> in(13, 9), out(30, 20);
             return owned ? new R(s, in, 1, 1, out, R::cBSpline) : new R(*s, in, 1, 1, out, R::cBSpline);
         },
         true},
        {"blur_16bit", StreamTest::RandomBytes(3, 23 * 17 * 3 * 2),
         [=](GInStream* s, bool) -> GInStream* { return new GImageGaussianBlur(s, size, 3, 16, 1.0); }, false},
        {"blur_4bit", StreamTest::RandomBytes(4, 12 * 17),
         [=](GInStream* s, bool) -> GInStream* { return new GImageGaussianBlur(s, size, 1, 4, 0.5); }, false},
        {"unsharp_8bit", StreamTest::RandomBytes(5, 23 * 17),
         [=](GInStream* s, bool) -> GInStream* { return new GImageUnsharpMask(s, size, 1, 8, 150, 1.0, 2); },
         false},
        {"remap_8bit", StreamTest::RandomBytes(6, 23 * 17 * 3),
         [=](GInStream* s, bool owned) -> GInStream* {
             // When owned is false, Release is called on p before the filter is built, and the
             // ownership test then expects the filter not to delete s.
             GAutoPtr<GInStream> p(s);
             if (!owned)
                 p.Release();
             return new GImageChannelDataRemap(p, size, 3, 8, Tables({Inverting(), nullptr, Inverting()}));
         },
         true},
        {"remap_2bit", StreamTest::RandomBytes(7, 6 * 17 * 3),
         [=](GInStream* s, bool owned) -> GInStream* {
             GAutoPtr<GInStream> p(s);
             if (!owned)
                 p.Release();
             return new GImageChannelDataRemap(p, size, 3, 2, Tables({Inverting(), Inverting(), Inverting()}));
         },
         true},
    };
}

// Build makes a fresh source and filter on each call. Expected caches the bytes of one whole read
// with a 1 MiB request, which is the reference every other read pattern must match.
class ImageFilterContract : public ::testing::TestWithParam<FilterCase> {
protected:
    // A filter over an owned (or borrowed) tracked source.
    struct Built {
        // Counted by the Source, which is given its address; it lives in Built, so it outlives the
        // source.
        int deletions = 0;
        Source* source = nullptr;
        // Set only in the borrowed form. Members are destroyed in reverse order, so the filter
        // goes before the borrowed source it reads from.
        std::unique_ptr<Source> borrowed;
        std::unique_ptr<GInStream> filter;
    };
    std::unique_ptr<Built> Build(bool owned, bool clonable = true)
    {
        std::unique_ptr<Built> b(new Built);
        // clonable = false gives a source whose cloning fails.
        b->source = new Source(GetParam().input, &b->deletions, clonable);
        if (!owned)
            b->borrowed.reset(b->source);
        b->filter.reset(GetParam().make(b->source, owned));
        return b;
    }
    const std::string& Expected()
    {
        if (mExpected.empty()) {
            auto b = Build(true);
            mExpected = ReadWhole(*b->filter, 1 << 20);
        }
        return mExpected;
    }

private:
    std::string mExpected;
};

}  // namespace

// Requests of 1, 7 and 4096 bytes must all give the bytes of the single large read; the image must
// exceed 20 bytes so that a 7-byte request takes several reads.
TEST_P(ImageFilterContract, EveryRequestSizeGivesTheSameImage)
{
    ASSERT_GT(Expected().size(), 20u);
    for (int32_t request : {1, 7, 4096}) {
        auto b = Build(true);
        EXPECT_TRUE(SameBytes(ReadWhole(*b->filter, request), Expected())) << "requests of " << request;
    }
}

// Zero and negative requests return -1, empty the buffer and pass no request to the source; a
// later read still gives the whole image.
TEST_P(ImageFilterContract, ARequestOfNothingReadsNothing)
{
    auto b = Build(true);
    GBuffer out("garbage");
    EXPECT_EQ(b->filter->Read(out, 0), -1);
    EXPECT_EQ(out.GetLength(), 0);
    EXPECT_EQ(b->filter->Read(out, -3), -1);
    EXPECT_TRUE(b->source->requests.empty());
    EXPECT_TRUE(SameBytes(ReadWhole(*b->filter, 4096), Expected()));
}

// Reset neither rewinds the filter nor resets the source: reading continues from byte 10, and
// after the end Reset does not start the stream again.
TEST_P(ImageFilterContract, ResetDoesNothing)
{
    auto b = Build(true);
    const std::string head = ReadSome(*b->filter, 10);
    b->filter->Reset();
    EXPECT_EQ(b->source->resets, 0) << "the source is not reset";
    EXPECT_TRUE(SameBytes(head + ReadWhole(*b->filter, 333), Expected())) << "the filter goes on where it stood";
    b->filter->Reset();
    GBuffer out;
    EXPECT_EQ(b->filter->Read(out, 100), -1) << "a filter read to its end and reset still ends";
}

// Skip returns what it passed. After 5 are skipped and 4 read, a skip of the whole size passes
// only the size - 9 bytes left, and a further skip passes 0.
TEST_P(ImageFilterContract, SkipPassesAtMostTheRest)
{
    auto b = Build(true);
    const int64_t size = int64_t(Expected().size());
    EXPECT_EQ(b->filter->Skip(5), 5);
    EXPECT_TRUE(SameBytes(ReadSome(*b->filter, 4), Expected().substr(5, 4)));
    EXPECT_EQ(b->filter->Skip(size), size - 9);
    EXPECT_EQ(b->filter->Skip(1), 0);
}

// Owned: destroying the filter deletes the source once. Borrowed: the filter's destruction leaves
// the source, which goes only when borrowed is reset.
TEST_P(ImageFilterContract, AnOwnedSourceGoesWithTheFilterABorrowedOneStays)
{
    {
        auto b = Build(true);
        ReadSome(*b->filter, 30);
        b->filter.reset();
        EXPECT_EQ(b->deletions, 1);
    }
    if (!GetParam().borrows)
        return;
    auto b = Build(false);
    ReadSome(*b->filter, 30);
    b->filter.reset();
    EXPECT_EQ(b->deletions, 0);
    b->borrowed.reset();
    EXPECT_EQ(b->deletions, 1);
}

// Clones are taken at the start, after 1 and 37 bytes, halfway, 3 bytes before the end and at the
// end. The model keeps reading from k with 7-byte requests and is then destroyed with any borrowed
// source, yet the clone must still produce the rest.
TEST_P(ImageFilterContract, ACloneTakenPartWayGoesOnWithTheSameBytes)
{
    const std::string& e = Expected();
    for (bool owned : {true, false}) {
        if (!owned && !GetParam().borrows)
            continue;
        for (size_t k : {size_t(0), size_t(1), size_t(37), e.size() / 2, e.size() - 3, e.size()}) {
            SCOPED_TRACE("clone after " + std::to_string(k) + (owned ? " (owned)" : " (borrowed)"));
            auto b = Build(owned);
            ASSERT_TRUE(SameBytes(ReadSome(*b->filter, k), e.substr(0, k)));
            std::unique_ptr<GInStream> clone(b->filter->CreateClone());
            ASSERT_NE(clone, nullptr);
            EXPECT_TRUE(SameBytes(ReadWhole(*b->filter, 7), e.substr(k))) << "the clone does not move its model";
            b->filter.reset();
            b->borrowed.reset();
            EXPECT_TRUE(SameBytes(ReadWhole(*clone, 4096), e.substr(k))) << "the clone outlives its model";
        }
    }
}

// Over a source that refuses cloning, the filter's clone is null, and the failed attempt leaves
// the filter's position unchanged.
TEST_P(ImageFilterContract, ACloneOverASourceThatCannotBeClonedIsNull)
{
    auto b = Build(true, false);
    const std::string head = ReadSome(*b->filter, 11);
    std::unique_ptr<GInStream> clone(b->filter->CreateClone());
    EXPECT_EQ(clone, nullptr);
    EXPECT_TRUE(SameBytes(head + ReadWhole(*b->filter, 4096), Expected()));
}

// Test names come from FilterCase::name, so each case runs the whole contract under its own name.
INSTANTIATE_TEST_SUITE_P(Filters, ImageFilterContract, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

namespace {

// Hands a new tracked source to make; returns the GException ID if construction throws, and 0 if
// make returns.
int32_t RefusalId(const std::function<void(GInStream*)>& make, int& deletions)
{
    Source* source = new Source("0123456789", &deletions);
    try {
        make(source);
    } catch (const GException& e) {
        return e.GetExceptionID();
    }
    delete source;  // accepted: nothing to check
    return 0;
}

}  // namespace

// Each constructor gets its source as an owned pointer and must throw a GException with ID 2452,
// and by then the source must have been deleted exactly once.
TEST(ImageFilterParameters, OutsideTheContractAreRefusedWith2452AndTheOwnedSourceDeleted)
{
    using R = GImageResampler;
    const GSizeBase<int32_t> s(4, 4);
    // With three 8-bit components, a width of huge makes a row of about 3.2e9 bytes. For the blur,
    // 2 * (huge - 2) is 2147483642, just under 2^31 - 1, so only the added edges push it over.
    const int32_t huge = std::numeric_limits<int32_t>::max() / 2;
    struct Case {
        const char* what;
        std::function<void(GInStream*)> make;
    };
    const Case cases[] = {
        {"method 6", [&](GInStream* p) { R r(p, s, 1, 8, s, R::ResampleMethod(6)); }},
        {"method -1", [&](GInStream* p) { R r(p, s, 1, 8, s, R::ResampleMethod(-1)); }},
        {"3 bits", [&](GInStream* p) { R r(p, s, 1, 3, s, R::cNearest); }},
        {"0 bits", [&](GInStream* p) { R r(p, s, 1, 0, s, R::cNearest); }},
        {"24 bits", [&](GInStream* p) { GImageGaussianBlur b(p, s, 1, 24, 1.0); }},
        {"0 components", [&](GInStream* p) { GImageUnsharpMask u(p, s, 0, 8, 100, 1.0, 0); }},
        {"negative width", [&](GInStream* p) { R r(p, GSizeBase<int32_t>(-1, 4), 1, 8, s, R::cNearest); }},
        {"negative output", [&](GInStream* p) { R r(p, s, 1, 8, GSizeBase<int32_t>(4, -2), R::cNearest); }},
        {"a row over 2^31 - 1 bytes", [&](GInStream* p) { R r(p, GSizeBase<int32_t>(huge, 1), 3, 8, s, R::cNearest); }},
        {"an output row over 2^31 - 1 bytes",
         [&](GInStream* p) { R r(p, s, 1, 32, GSizeBase<int32_t>(huge, 1), R::cNearest); }},
        {"a blur row with its edges over 2^31 - 1 bytes",
         [&](GInStream* p) { GImageGaussianBlur b(p, GSizeBase<int32_t>(huge - 2, 1), 1, 16, 1.0); }},
        {"an endless radius",
         [&](GInStream* p) { GImageGaussianBlur b(p, s, 1, 8, std::numeric_limits<double>::infinity()); }},
        {"no source pixels to some",
         [&](GInStream* p) { R r(p, GSizeBase<int32_t>(0, 5), 1, 8, s, R::cBlockAverage); }},
        {"32-bit remap",
         [&](GInStream* p) {
             GImageChannelDataRemap m(GAutoPtr<GInStream>(p), s, 1, 32, GTable<const GTable<unsigned short>*>());
         }},
        {"1-bit 0 components", [&](GInStream* p) { R r(p, s, 0, 1, s, R::cNearest); }},
    };
    for (const Case& c : cases) {
        int deletions = 0;
        EXPECT_EQ(RefusalId(c.make, deletions), 2452) << c.what;
        EXPECT_EQ(deletions, 1) << c.what << ": the owned source is deleted";
    }
}

// The reference form is refused for both 3 and 1 bits; in each case the source stays with the
// caller and is deleted only when the block ends.
TEST(ImageFilterParameters, ABorrowedSourceOfARefusedFilterStays)
{
    int deletions = 0;
    {
        Source source("abcd", &deletions);
        for (int32_t bits : {3, 1}) {
            try {
                GImageResampler r(source, GSizeBase<int32_t>(2, 2), 1, bits, GSizeBase<int32_t>(2, 2),
                                  GImageResampler::ResampleMethod(9));
                ADD_FAILURE() << "accepted";
            } catch (const GException& e) {
                EXPECT_EQ(e.GetExceptionID(), 2452);
            }
        }
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

// Each filter has zero output width or height: the first Read must return -1 with an empty buffer,
// and no request may reach the source.
TEST(ImageFilterParameters, AnEmptyOutputEndsAtOnceWithoutReading)
{
    using R = GImageResampler;
    const GSizeBase<int32_t> s(4, 4);
    const std::vector<std::function<GInStream*(GInStream*)>> makers = {
        [&](GInStream* p) { return new R(p, s, 1, 8, GSizeBase<int32_t>(0, 3), R::cBicubic); },
        [&](GInStream* p) { return new R(p, s, 3, 1, GSizeBase<int32_t>(3, 0), R::cMean3x3); },
        [&](GInStream* p) { return new R(p, GSizeBase<int32_t>(0, 0), 1, 8, GSizeBase<int32_t>(0, 7), R::cBilinear); },
        [&](GInStream* p) { return new GImageGaussianBlur(p, GSizeBase<int32_t>(5, 0), 1, 8, 1.0); },
        [&](GInStream* p) { return new GImageUnsharpMask(p, GSizeBase<int32_t>(0, 5), 1, 8, 100, 1.0, 0); },
    };
    for (size_t k = 0; k < makers.size(); ++k) {
        Source* source = new Source(std::string(64, 'x'));
        std::unique_ptr<GInStream> filter(makers[k](source));
        GBuffer out("garbage");
        EXPECT_EQ(filter->Read(out, 100), -1) << "case " << k;
        EXPECT_EQ(out.GetLength(), 0);
        EXPECT_TRUE(source->requests.empty()) << "case " << k;
    }
}
