#include "FilterHarness.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "GBuffer.h"

const FilterTest::FilterData& FilterContract::Data()
{
    if (!mMade) {
        mData = GetParam().data();
        mMade = true;
    }
    return mData;
}

namespace {

using namespace StreamTest;
using namespace FilterTest;

// A source that cannot be cloned.
class UncloneableStream : public TrackedStream {
public:
    using TrackedStream::TrackedStream;
    GInStream* CreateClone() const override { return nullptr; }
};

// A filter over a tracked source of the case's input, and the source.
struct Built {
    int deletions = 0;
    TrackedStream* source = nullptr;
    std::unique_ptr<TrackedStream> borrowed;  // kept here when the filter borrows
    std::unique_ptr<GInStream> filter;

    Built(const FilterCase& c, const std::string& input, bool owned, bool cloneable = true)
    {
        source = cloneable ? new TrackedStream(input, &deletions) : new UncloneableStream(input, &deletions);
        if (!owned)
            borrowed.reset(source);
        filter.reset(c.make(source, owned));
    }
};

const int32_t cRequestSizes[] = {1, 7, 4096, 1 << 20};

TEST_P(FilterContract, EveryRequestSizeGivesTheWholeData)
{
    for (int32_t request : cRequestSizes) {
        Built b(GetParam(), Data().input, true);
        EXPECT_TRUE(SameBytes(ReadAll(*b.filter, request), Expected())) << "requests of " << request;
    }
}

TEST_P(FilterContract, RequestsOfNothingReadNothing)
{
    Built b(GetParam(), Data().input, true);
    const size_t requestsBefore = b.source->requests.size();
    for (int32_t max : {0, -1, -100000}) {
        GBuffer out("garbage");
        EXPECT_EQ(b.filter->Read(out, max), GetParam().emptyRequestResult) << "request of " << max;
        EXPECT_EQ(out.GetLength(), 0);
    }
    EXPECT_EQ(b.source->requests.size(), requestsBefore) << "the source was read";
    EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 4096), Expected()));
    GBuffer out("garbage");
    EXPECT_EQ(b.filter->Read(out, 0), -1) << "after the end";
    EXPECT_EQ(out.GetLength(), 0);
}

// For filters whose Reset does nothing: neither the source nor the filter
// moves, and the end stays the end.
void CheckResetDoesNothing(const FilterCase& c, const FilterData& data)
{
    for (bool owned : {true, false}) {
        Built b(c, data.input, owned);
        const std::string head = ReadSome(*b.filter, 21);
        EXPECT_EQ(head, data.expected.substr(0, 21));
        const size_t requestsBefore = b.source->requests.size();
        b.filter->Reset();
        EXPECT_EQ(b.source->resets, 0) << "the source is not reset";
        EXPECT_EQ(b.source->requests.size(), requestsBefore) << "nor read";
        EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 4096), data.expected.substr(head.size())))
            << "the filter goes on where it stood";
        b.filter->Reset();
        GBuffer out("garbage");
        EXPECT_EQ(b.filter->Read(out, 4096), -1) << "and its end stays the end";
        EXPECT_EQ(out.GetLength(), 0);
    }
}

TEST_P(FilterContract, ResetStartsAgainFromTheFirstByte)
{
    if (GetParam().reset == ResetRule::Nothing)
        return CheckResetDoesNothing(GetParam(), Data());
    for (bool owned : {true, false}) {
        Built b(GetParam(), Data().input, owned);
        const std::string head = ReadSome(*b.filter, 21);
        EXPECT_EQ(head, Expected().substr(0, 21));
        const int resetsBefore = b.source->resets;
        b.filter->Reset();
        if (GetParam().reset == ResetRule::Restarts) {
            EXPECT_GT(b.source->resets, resetsBefore) << "the source is reset too";
        }
        EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 4096), Expected()));
        b.filter->Reset();
        EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 7), Expected())) << "a filter at its end resets too";
    }
}

TEST_P(FilterContract, SkipPassesAtMostTheRest)
{
    const int64_t size = int64_t(Expected().size());
    Built b(GetParam(), Data().input, true);
    EXPECT_EQ(b.filter->Skip(0), 0);
    EXPECT_EQ(b.filter->Skip(-5), 0);
    const std::string head = ReadSome(*b.filter, 7);
    EXPECT_EQ(b.filter->Skip(1000), std::min<int64_t>(1000, std::max<int64_t>(0, size - 7)));
    EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 4096), size > 1007 ? Expected().substr(1007) : std::string()));

    Built fresh(GetParam(), Data().input, false);
    EXPECT_EQ(fresh.filter->Skip(size + 5000), size) << "a skip past the end passes what there was";
    GBuffer out;
    EXPECT_EQ(fresh.filter->Read(out, 10), -1);
    EXPECT_EQ(fresh.filter->Skip(5), 0);
}

TEST_P(FilterContract, BorrowedSourceOutlivesTheFilterAndOwnedGoesWithIt)
{
    {
        Built b(GetParam(), Data().input, false);
        ReadSome(*b.filter, 100);
        b.filter.reset();
        EXPECT_EQ(b.deletions, 0) << "a borrowed source is the caller's";
        b.source->Reset();
        EXPECT_TRUE(SameBytes(ReadAll(*b.source, 4096), Data().input)) << "and stays usable";
        b.borrowed.reset();
        EXPECT_EQ(b.deletions, 1);
    }
    {
        Built b(GetParam(), Data().input, true);
        ReadSome(*b.filter, 100);
        b.filter.reset();
        EXPECT_EQ(b.deletions, 1) << "an owned source goes with its filter";
    }
}

TEST_P(FilterContract, CloneTakenPartWayContinuesWhereTheFilterStands)
{
    const std::string& e = Expected();
    const std::vector<size_t> points = {0, 1, 7, 4097, e.size() > 3 ? e.size() - 3 : 0, e.size()};
    for (bool owned : {true, false}) {
        for (size_t k : points) {
            if (k > e.size())
                continue;
            SCOPED_TRACE(std::string(owned ? "owned" : "borrowed") + " source, clone after " + std::to_string(k) +
                         " bytes");
            Built b(GetParam(), Data().input, owned);
            ASSERT_TRUE(SameBytes(ReadSome(*b.filter, k), e.substr(0, k)));
            std::unique_ptr<GInStream> clone(b.filter->CreateClone());
            if (GetParam().clone == CloneRule::Null) {
                EXPECT_EQ(clone, nullptr);
                continue;
            }
            ASSERT_NE(clone, nullptr);
            // The filter is not moved by its clone.
            EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 7), e.substr(k)));
            // The clone owns a source of its own: it outlives the filter and
            // its source.
            b.filter.reset();
            b.borrowed.reset();
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), e.substr(k)));
            clone->Reset();
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 1 << 20), e)) << "a clone resets to the start of the data";
        }
    }
}

TEST_P(FilterContract, CloneOverASourceThatCannotBeClonedIsNull)
{
    Built b(GetParam(), Data().input, true, false);
    ReadSome(*b.filter, 7);
    std::unique_ptr<GInStream> clone(b.filter->CreateClone());
    EXPECT_EQ(clone, nullptr);
    EXPECT_TRUE(SameBytes(ReadAll(*b.filter, 4096), Expected().substr(std::min<size_t>(7, Expected().size()))));
}

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FilterContract);
