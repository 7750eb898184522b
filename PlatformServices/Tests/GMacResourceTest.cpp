#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GMacResource.h"
#include "GMacResourceDataIterator.h"
#include "GMacResourceTypeIterator.h"
#include "GMemoryInStream.h"
#include "GSimpleException.h"
#include "MacResourceTestSupport.h"

namespace {

using namespace MacResourceTest;
using StreamTest::ReadAll;
using StreamTest::TrackedStream;

class GMacResourceTest : public MacResourceTestBase {};

int32_t ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const GSimpleException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

// Two types: 'TEXT' with a named and an unnamed resource, 'PICT' with one
// named resource of no bytes.
std::vector<Type> TwoTypes()
{
    return {{"TEXT", {{128, "hello", true, "Caf\x8E"}, {-5, "second resource"}}},
            {"PICT", {{7, "", true, "p"}}}};
}

GMacResource Fork(const std::string& bytes)
{
    return GMacResource(new GMemoryInStream(new GBuffer(Buf(bytes))));
}

TEST_F(GMacResourceTest, ReadsTheHeaderAndTheMapAsLaidOut)
{
    Layout layout;
    const std::string bytes = BuildFork(TwoTypes(), &layout);
    GMacResource fork = Fork(bytes);
    const GMacResourceHeader& header = fork.GetHeader();
    EXPECT_EQ(header.IsLoaded(), eTriStateRead);
    EXPECT_EQ(header.GetDataOffset(), layout.dataArea);
    EXPECT_EQ(header.GetDataLength(), layout.dataLength);
    EXPECT_EQ(header.GetMapOffset(), layout.map);
    EXPECT_EQ(header.GetMapLength(), layout.mapLength);
    const GMacResourceMap& map = fork.GetMap();
    EXPECT_EQ(map.IsLoaded(), eTriStateRead);
    EXPECT_EQ(map.GetTypeOffset(), layout.typeList);
    EXPECT_EQ(map.GetNameOffset(), layout.nameList);
    EXPECT_EQ(map.GetNumTypeItems(), 2);
    EXPECT_EQ(fork.GetNumTypeItems(), 2);
}

TEST_F(GMacResourceTest, FindsTypesByIndexAndByCode)
{
    Layout layout;
    GMacResource fork = Fork(BuildFork(TwoTypes(), &layout));
    const GMacResourceType text = fork.GetTypeAtIndex(0);
    const GMacResourceType pict = fork.GetTypeAtIndex(1);
    EXPECT_TRUE(text.MatchesCode(Code("TEXT")));
    const uint32_t stored = text.GetResourceType();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&stored), 4), "TEXT")
        << "the code bytes lie in memory in file order";
    EXPECT_EQ(text.GetNumItems(), 2);
    EXPECT_EQ(text.GetOffset(), layout.referenceLists[0]);
    EXPECT_EQ(pict.GetNumItems(), 1);
    EXPECT_EQ(pict.GetOffset(), layout.referenceLists[1]);
    EXPECT_EQ(fork.GetType(Code("PICT")), pict);
    EXPECT_EQ(fork.GetType(Code("TEXT")), text);
    EXPECT_EQ(fork.GetType(Code("TEXT")), fork.GetType(Code("TEXT")));
    const GMacResourceType none = fork.GetType(Code("snd "));
    EXPECT_EQ(none, GMacResourceType());
    EXPECT_EQ(none.GetResourceType(), 0u);
    EXPECT_EQ(none.GetNumItems(), 0);
    EXPECT_EQ(ErrorOf([&] { fork.GetTypeAtIndex(2); }), 2453);
}

TEST_F(GMacResourceTest, ReadsResourcesWithNamesAndLengths)
{
    Layout layout;
    GMacResource fork = Fork(BuildFork(TwoTypes(), &layout));
    const GMacResourceData first = fork.GetDataAtIndex(Code("TEXT"), 0);
    EXPECT_EQ(first.GetResourceID(), 128);
    EXPECT_EQ(Str(first.GetName()), "Caf\x8E");
    EXPECT_EQ(first.GetLength(), 5u);
    // Data offset 0 within the data area: the bytes start past the length field.
    EXPECT_EQ(first.GetOffset(), layout.dataArea + 4);
    const GMacResourceData second = fork.GetDataAtIndex(fork.GetTypeAtIndex(0), 1);
    EXPECT_EQ(second.GetResourceID(), -5);
    EXPECT_TRUE(second.GetName().IsEmpty()) << "name offset -1: no name";
    EXPECT_EQ(second.GetLength(), 15u);
    EXPECT_EQ(second.GetOffset(), layout.dataOffsets[0][1]);
    const GMacResourceData empty = fork.GetData(Code("PICT"), 7);
    EXPECT_EQ(Str(empty.GetName()), "p");
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_EQ(fork.GetData(Code("TEXT"), -5), second);
    EXPECT_EQ(fork.GetData(fork.GetTypeAtIndex(0), 128), first);
}

TEST_F(GMacResourceTest, MissingResourcesAreEmpty)
{
    GMacResource fork = Fork(BuildFork(TwoTypes()));
    for (const GMacResourceData& missing :
         {fork.GetData(Code("TEXT"), 129), fork.GetData(Code("snd "), 128), fork.GetData(GMacResourceType(), 0)}) {
        EXPECT_EQ(missing.GetResourceID(), 0);
        EXPECT_EQ(missing.GetLength(), 0u);
        EXPECT_EQ(missing.GetOffset(), 0u);
        EXPECT_TRUE(missing.GetName().IsEmpty());
    }
}

TEST_F(GMacResourceTest, AFailedHeaderThrowsAgainWithoutReading)
{
    auto* source = new TrackedStream(std::string(15, '\0'), nullptr);
    GMacResource fork(source);
    EXPECT_EQ(ErrorOf([&] { fork.GetHeader(); }), 2453);
    const size_t requests = source->requests.size();
    const int resets = source->resets;
    EXPECT_EQ(ErrorOf([&] { fork.GetHeader(); }), 2453);
    EXPECT_EQ(ErrorOf([&] { fork.GetMap(); }), 2453);
    EXPECT_EQ(ErrorOf([&] { fork.GetType(Code("POST")); }), 2453);
    EXPECT_EQ(ErrorOf([&] { fork.GetData(Code("POST"), 501); }), 2453);
    EXPECT_EQ(source->requests.size(), requests);
    EXPECT_EQ(source->resets, resets);
}

TEST_F(GMacResourceTest, AStoredTypeCountOfZeroIsOneType)
{
    GMacResource fork = Fork(BuildFork({{"TEXT", {{1, "x"}}}}));
    EXPECT_EQ(fork.GetNumTypeItems(), 1);
    EXPECT_TRUE(fork.GetTypeAtIndex(0).MatchesCode(Code("TEXT")));
    EXPECT_EQ(ErrorOf([&] { fork.GetTypeAtIndex(1); }), 2453);
}

TEST_F(GMacResourceTest, ShortReadsAnywhereRaise2453)
{
    Layout layout;
    const std::string whole = BuildFork(TwoTypes(), &layout);
    // A map cut off before its fields.
    GMacResource noMap = Fork(whole.substr(0, layout.map + 20));
    EXPECT_EQ(noMap.GetHeader().IsLoaded(), eTriStateRead);
    EXPECT_EQ(ErrorOf([&] { noMap.GetMap(); }), 2453);
    EXPECT_EQ(ErrorOf([&] { noMap.GetMap(); }), 2453);
    // A reference list beyond the end.
    GMacResource fork = Fork(whole);
    EXPECT_EQ(ErrorOf([&] { fork.GetDataAtIndex(Code("TEXT"), 1000); }), 2453);
    EXPECT_EQ(ErrorOf([&] { fork.GetDataAtIndex(Code("TEXT"), -1000); }), 2453);
    // A name beyond the end, and a data length field beyond the end.
    std::string badName = whole;
    Patch(badName, layout.referenceLists[0] + 2, BE16(0x7000));
    EXPECT_EQ(ErrorOf([&] { Fork(badName).GetDataAtIndex(Code("TEXT"), 0); }), 2453);
    std::string badData = whole;
    Patch(badData, layout.referenceLists[0] + 5, BE24(0xFFFFFF));
    EXPECT_EQ(ErrorOf([&] { Fork(badData).GetData(Code("TEXT"), 128); }), 2453);
    // A type list cut off before the type looked for.
    GMacResource cut = Fork(whole.substr(0, layout.typeList + 2 + 8 + 3));
    EXPECT_TRUE(cut.GetType(Code("TEXT")).MatchesCode(Code("TEXT"))) << "entries before the cut are found";
    EXPECT_EQ(ErrorOf([&] { cut.GetType(Code("PICT")); }), 2453);
}

TEST_F(GMacResourceTest, SetPositionAndCreateInStream)
{
    const std::string bytes = BuildFork(TwoTypes());
    GMacResource fork = Fork(bytes);
    EXPECT_EQ(fork.SetPosition(20), 20);
    std::unique_ptr<GInStream> clone(fork.CreateInStream());
    ASSERT_TRUE(clone);
    EXPECT_EQ(StreamTest::ReadSome(*clone, 4), bytes.substr(20, 4)) << "the clone continues where the fork stands";
    EXPECT_EQ(fork.SetPosition(bytes.size() + 100), int64_t(bytes.size()));
}

TEST_F(GMacResourceTest, CopiesAndComparisons)
{
    GMacResource fork = Fork(BuildFork(TwoTypes()));
    GMacResource copy(fork);
    EXPECT_TRUE(copy == fork);
    EXPECT_EQ(copy.GetData(Code("TEXT"), 128), fork.GetData(Code("TEXT"), 128));
    GMacResource other = Fork(BuildFork({{"TEXT", {{1, "x"}}}}));
    EXPECT_TRUE(other != fork);
    other = fork;
    EXPECT_TRUE(other == fork);
    EXPECT_EQ(other.GetDataAtIndex(Code("TEXT"), 1).GetResourceID(), -5);
    const GBuffer bytes = Buf(BuildFork(TwoTypes()));
    GMemoryInStream borrowed(bytes);
    GMacResource cloned(borrowed);
    EXPECT_TRUE(cloned == fork);
}

TEST_F(GMacResourceTest, IteratorsWalkTypesAndResourcesInOrder)
{
    const std::string bytes = BuildFork(TwoTypes());
    const GBuffer held = Buf(bytes);
    GMemoryInStream source(held);
    GMacResourceTypeIterator types(source);
    std::vector<std::string> codes;
    std::vector<int32_t> counts;
    while (types.Next()) {
        const uint32_t code = types.GetResourceType().GetResourceType();
        codes.push_back(std::string(reinterpret_cast<const char*>(&code), 4));
        counts.push_back(types.GetResourceType().GetNumItems());
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"TEXT", "PICT"}));
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1}));
    EXPECT_FALSE(types.Next());

    GMacResourceDataIterator resources(new GMemoryInStream(new GBuffer(Buf(bytes))), Code("TEXT"));
    std::vector<int16_t> ids;
    while (resources.Next())
        ids.push_back(resources.GetResourceData().GetResourceID());
    EXPECT_EQ(ids, (std::vector<int16_t>{128, -5}));
    resources.Reset();
    ASSERT_TRUE(resources.Next());
    EXPECT_EQ(resources.GetResourceData().GetResourceID(), 128);
    GMacResourceDataIterator copy(resources);
    ASSERT_TRUE(copy.Next());
    EXPECT_EQ(copy.GetResourceData().GetResourceID(), -5);
    EXPECT_EQ(resources.GetResourceData().GetResourceID(), 128) << "the copy walks on its own";

    GMacResourceDataIterator none(source, Code("snd "));
    EXPECT_FALSE(none.Next());
}

TEST_F(GMacResourceTest, CreateDataRunsToTheEndOfTheFork)
{
    const std::string bytes = BuildFork(TwoTypes());
    const GBuffer held = Buf(bytes);
    GMemoryInStream source(held);
    GMacResourceDataIterator text(source, GMacResource(source).GetTypeAtIndex(0));
    ASSERT_TRUE(text.Next());
    std::unique_ptr<GInStream> data(text.CreateData());
    ASSERT_TRUE(data);
    const uint32_t offset = text.GetResourceData().GetOffset();
    EXPECT_EQ(ReadAll(*data, 1000), bytes.substr(offset)) << "not cut at the resource's 5 bytes";
    data->Reset();
    EXPECT_EQ(StreamTest::ReadSome(*data, 5), "hello");
    GMacResourceDataIterator pict(source, Code("PICT"));
    ASSERT_TRUE(pict.Next());
    EXPECT_EQ(pict.CreateData(), nullptr) << "a resource of no bytes";
}

// Each field of the value classes takes part in equality, and Set copies all.
TEST_F(GMacResourceTest, ValueClassesCompareEveryField)
{
    GMacResourceHeader header;
    EXPECT_EQ(header.IsLoaded(), eTriStateUnread);
    EXPECT_EQ(header.GetDataOffset() | header.GetDataLength() | header.GetMapOffset() | header.GetMapLength(), 0u);
    const std::vector<std::function<void(GMacResourceHeader&)>> headerChanges = {
        [](GMacResourceHeader& h) { h.SetLoaded(eTriStateFailed); },
        [](GMacResourceHeader& h) { h.SetDataOffset(1); },
        [](GMacResourceHeader& h) { h.SetDataLength(2); },
        [](GMacResourceHeader& h) { h.SetMapOffset(3); },
        [](GMacResourceHeader& h) { h.SetMapLength(4); }};
    for (const auto& change : headerChanges) {
        GMacResourceHeader changed;
        change(changed);
        EXPECT_TRUE(changed != header);
        GMacResourceHeader copy;
        copy.Set(changed);
        EXPECT_TRUE(copy == changed);
    }
    GMacResourceMap map;
    EXPECT_EQ(map.IsLoaded(), eTriStateUnread);
    const std::vector<std::function<void(GMacResourceMap&)>> mapChanges = {
        [](GMacResourceMap& m) { m.SetLoaded(eTriStateRead); },
        [](GMacResourceMap& m) { m.SetTypeOffset(1); },
        [](GMacResourceMap& m) { m.SetNameOffset(2); },
        [](GMacResourceMap& m) { m.SetNumTypeItems(3); }};
    for (const auto& change : mapChanges) {
        GMacResourceMap changed;
        change(changed);
        EXPECT_TRUE(changed != map);
        GMacResourceMap copy;
        copy.Set(changed);
        EXPECT_TRUE(copy == changed);
    }
    const std::vector<std::function<void(GMacResourceType&)>> typeChanges = {
        [](GMacResourceType& t) { t.SetResourceType(1); },
        [](GMacResourceType& t) { t.SetNumItems(2); },
        [](GMacResourceType& t) { t.SetOffset(3); }};
    for (const auto& change : typeChanges) {
        GMacResourceType changed;
        change(changed);
        EXPECT_TRUE(changed != GMacResourceType());
        GMacResourceType copy;
        copy.Set(changed);
        EXPECT_TRUE(copy == changed);
    }
    const std::vector<std::function<void(GMacResourceData&)>> dataChanges = {
        [](GMacResourceData& d) { d.SetResourceID(1); },
        [](GMacResourceData& d) { d.SetName(GBuffer("a")); },
        [](GMacResourceData& d) { d.SetOffset(3); },
        [](GMacResourceData& d) { d.SetLength(4); }};
    for (const auto& change : dataChanges) {
        GMacResourceData changed;
        change(changed);
        EXPECT_TRUE(changed != GMacResourceData());
        GMacResourceData copy;
        copy.Set(changed);
        EXPECT_TRUE(copy == changed);
    }
    GMacResourceData named;
    named.SetName(GBuffer("ab"));
    GMacResourceData other;
    other.SetName(GBuffer("aB"));
    EXPECT_TRUE(named != other) << "names compare byte-wise";
}

}  // namespace
