// The resource-fork test of content-kind detection on hand-built forks: a
// sound fork passes, and each rule of the test turns a fork broken in its
// way away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "GMacResourceForkCheck.h"
#include "GMemoryInStream.h"
#include "GStreamSupport.h"
#include "MacResourceTestSupport.h"

namespace {

using namespace MacResourceTest;

class GMacResourceDetectionTest : public MacResourceTestBase {};

std::vector<Type> Font()
{
    return {{"POST", {{501, Segment(1, "%!PS-AdobeFont-1.0: Test"), true, "Test"}, {502, Segment(5)}}},
            {"FOND", {{128, std::string(20, 'f')}}}};
}

GTypeEnums::Types KindOf(const std::string& bytes)
{
    const GBuffer data = Buf(bytes);
    GMemoryInStream stream(data);
    return GStreamSupport::GetStreamType(stream);
}

bool IsFork(const std::string& bytes)
{
    const GBuffer data = Buf(bytes);
    GMemoryInStream stream(data);
    return GStreamSupport::StreamIsOfType(stream, GTypeEnums::cMacResourceFork);
}

TEST_F(GMacResourceDetectionTest, ASoundForkIsAResourceFork)
{
    const std::string fork = BuildFork(Font());
    EXPECT_EQ(KindOf(fork), GTypeEnums::cMacResourceFork);
    EXPECT_TRUE(IsFork(fork));
    EXPECT_EQ(KindOf(BuildFork({{"TEXT", {{1, ""}}}})), GTypeEnums::cMacResourceFork) << "one empty resource";
}

TEST_F(GMacResourceDetectionTest, BrokenForksAreNot)
{
    Layout l;
    const std::string sound = BuildFork(Font(), &l);
    const uint32_t length = uint32_t(sound.size());
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"a header cut short", [&](std::string& f) { f.resize(15); }},
        {"a map cut short", [&](std::string& f) { f.resize(l.map + 26); }},
        {"a data area past the end", [&](std::string& f) { Patch(f, 8, BE32(length)); }},
        {"a map past the end", [&](std::string& f) { Patch(f, 12, BE32(l.mapLength + 1)); }},
        {"a data area overlapping the map", [&](std::string& f) { Patch(f, 8, BE32(l.dataLength + 1)); }},
        // Each fork below reads whole (with bytes after the map where the
        // change needs them, and no types where the type list moves): only
        // the rule named turns it away.
        {"a type list at the map's start",
         [&](std::string& f) { Patch(f, l.map + 24, BE16(0) + BE16(l.nameList - l.map) + BE16(0xFFFF)); }},
        {"a type list outside the map",
         [&](std::string& f) {
             f += std::string(4, '\0');
             Patch(f, l.map + 24, BE16(l.mapLength + 2) + BE16(l.nameList - l.map) + BE16(0xFFFF));
         }},
        {"a name list past the map",
         [&](std::string& f) {
             f += std::string(4, '\0');
             Patch(f, l.map + 26, BE16(l.mapLength + 1));
         }},
        {"a reference list outside the map",
         [&](std::string& f) {
             f += BE16(128) + BE16(0xFFFF) + BE32(0) + BE32(0);
             Patch(f, l.typeList + 2 + 8 + 6, BE16(l.map + l.mapLength - l.typeList));
         }},
        // One type whose code reads as an entry without a name, and whose
        // count and offset as a data offset of 2 within the fork.
        {"a reference list inside the type list",
         [&](std::string& f) {
             Layout one;
             f = BuildFork({{std::string("AB\xFF\xFF", 4), {{1, ""}}}}, &one);
             EXPECT_TRUE(IsFork(f));
             Patch(f, one.typeList + 2 + 6, BE16(2));
         }},
        // The name list moved where the name's length byte reads 0, and to
        // the second type's reference list: the fork reads whole, only the
        // rule turns it away.
        {"a name list inside the type list", [&](std::string& f) { Patch(f, l.map + 26, BE16(28 + 6)); }},
        {"a reference list at the name list",
         [&](std::string& f) { Patch(f, l.map + 26, BE16(l.referenceLists[1] - l.map)); }},
        {"a name past the end", [&](std::string& f) { Patch(f, l.referenceLists[0] + 2, BE16(0x7FFF)); }},
        {"a length field past the end", [&](std::string& f) { Patch(f, l.referenceLists[1] + 5, BE24(0xFFFFF0)); }},
        {"data longer than the data area",
         [&](std::string& f) { Patch(f, l.dataOffsets[1][0] - 4, BE32(l.dataLength + 1)); }},
        {"more references than the map holds", [&](std::string& f) { Patch(f, l.typeList + 2 + 8 + 4, BE16(0xFFFF)); }},
    };
    ASSERT_TRUE(IsFork(sound));
    for (const auto& c : cases) {
        std::string broken = sound;
        c.change(broken);
        EXPECT_FALSE(IsFork(broken)) << c.what;
        EXPECT_NE(KindOf(broken), GTypeEnums::cMacResourceFork) << c.what;
    }
}

TEST_F(GMacResourceDetectionTest, AForkIsTestedBeforeTheOtherKinds)
{
    // A fork whose data holds a PDF header is a fork; the same bytes without
    // a sound map are a PDF.
    Layout l;
    std::string fork = BuildFork({{"PDF ", {{1, "%PDF-1.7 held as a resource"}}}}, &l);
    EXPECT_EQ(KindOf(fork), GTypeEnums::cMacResourceFork);
    Patch(fork, 4, BE32(0));
    EXPECT_EQ(KindOf(fork), GTypeEnums::cPDF);
}

// A stream over bytes whose clones count their reads and skips together.
class CountingStream : public GInStream {
public:
    CountingStream(std::shared_ptr<const std::string> bytes, std::shared_ptr<int64_t> calls)
        : mBytes(std::move(bytes)), mCalls(std::move(calls))
    {
    }
    GInStream* CreateClone() const override
    {
        auto* clone = new CountingStream(mBytes, mCalls);
        clone->mPosition = mPosition;
        return clone;
    }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        ++*mCalls;
        const size_t n = std::min(size_t(max > 0 ? max : 0), mBytes->size() - mPosition);
        if (n == 0) {
            out.Clear();
            return -1;
        }
        out = Buf(mBytes->substr(mPosition, n));
        mPosition += n;
        return int32_t(n);
    }
    int64_t Skip(int64_t n) override
    {
        ++*mCalls;
        const size_t passed = n <= 0 ? 0 : std::min(size_t(n), mBytes->size() - mPosition);
        mPosition += passed;
        return int64_t(passed);
    }
    void Reset() override { mPosition = 0; }

private:
    std::shared_ptr<const std::string> mBytes;
    std::shared_ptr<int64_t> mCalls;
    size_t mPosition = 0;
};

// Many types whose reference lists share entries: each entry is checked once.
TEST_F(GMacResourceDetectionTest, TypesSharingReferenceListsAreCheckedOnce)
{
    std::vector<Type> types;
    for (int i = 0; i < 2000; ++i)
        types.push_back({std::string("T") + char('A' + i / 676 % 26) + char('A' + i / 26 % 26) + char('A' + i % 26),
                         {{int16_t(i), "x"}}});
    Layout l;
    std::string fork = BuildFork(types, &l);
    ASSERT_TRUE(IsFork(fork));
    // Every type now claims the whole run of references from the first one
    // on: 4,000,000 entries by type, 2,000 distinct ones.
    for (int i = 0; i < 2000; ++i) {
        Patch(fork, l.typeList + 2 + 8 * i + 4, BE16(uint32_t(2000 - 1)));
        Patch(fork, l.typeList + 2 + 8 * i + 6, BE16(l.referenceLists[0] - l.typeList));
    }
    EXPECT_TRUE(IsFork(fork));
    auto calls = std::make_shared<int64_t>(0);
    const CountingStream stream(std::make_shared<const std::string>(fork), calls);
    EXPECT_TRUE(GMacResourceForkCheck::IsResourceFork(stream, int64_t(fork.size())));
    // A seek and a read for each distinct entry's length, a few for the lists.
    EXPECT_LT(*calls, 3 * 2000 + 100);
    EXPECT_GT(*calls, 2 * 2000) << "every distinct entry's length was read";
}

}  // namespace
