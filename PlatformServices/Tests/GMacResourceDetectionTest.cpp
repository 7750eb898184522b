// The resource-fork test of content-kind detection on hand-built forks: a
// sound fork passes, and each rule of the test turns a fork broken in its
// way away.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
        {"a map overlapping the data area", [&](std::string& f) { Patch(f, 4, BE32(l.map - 1)); }},
        {"a type list outside the map", [&](std::string& f) { Patch(f, l.map + 24, BE16(l.mapLength + 2)); }},
        {"a type list at the map's start", [&](std::string& f) { Patch(f, l.map + 24, BE16(0)); }},
        {"a name list past the map", [&](std::string& f) { Patch(f, l.map + 26, BE16(l.mapLength + 1)); }},
        {"a name list inside the type list", [&](std::string& f) { Patch(f, l.map + 26, BE16(28 + 4)); }},
        {"a reference list at the name list",
         [&](std::string& f) { Patch(f, l.typeList + 2 + 6, BE16(l.nameList - l.typeList)); }},
        {"a reference list inside the type list", [&](std::string& f) { Patch(f, l.typeList + 2 + 6, BE16(2)); }},
        {"a reference list outside the map",
         [&](std::string& f) { Patch(f, l.typeList + 2 + 6, BE16(l.map + l.mapLength - l.typeList)); }},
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
    // Every type now claims the whole run of references from the first one on.
    for (int i = 0; i < 2000; ++i) {
        Patch(fork, l.typeList + 2 + 8 * i + 4, BE16(uint32_t(2000 - 1)));
        Patch(fork, l.typeList + 2 + 8 * i + 6, BE16(l.referenceLists[0] - l.typeList));
    }
    EXPECT_TRUE(IsFork(fork));
}

}  // namespace
