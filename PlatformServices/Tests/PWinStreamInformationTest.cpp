/*
 * Tests PWinStreamInformation::ReadStreamNames, which walks a buffer of stream records and
 * collects each record's UTF-16 name. Record builds records byte by byte: a 4-byte next offset, a
 * 4-byte name length in bytes, 16 filler bytes, then the name, padded to a multiple of 8. Walk
 * passes a buffer with a count of returned bytes and turns the names back into UTF-16 strings. The
 * cases show the walk keeps the names read before the first record that is cut short, malformed or
 * misplaced, and returns none for a null buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GString.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"
#include "MacResourceTestSupport.h"
#include "PWinStreamInformation.h"

namespace {

using namespace MacResourceTest;

class PWinStreamInformationTest : public MacResourceTestBase {};

// Little-endian bytes of a 32-bit value; for example 40 gives "\x28\0\0\0".
std::string LE32(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The raw bytes of the UTF-16 units, two per unit, in host order.
std::string Units(const std::u16string& name)
{
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2);
}

// One record as the system lays it out, padded to 8 bytes; next 0 for the
// last, otherwise the padded size unless given.
std::string Record(const std::u16string& name, bool last, int64_t next = -1, int64_t nameBytes = -1)
{
    const std::string units = Units(name);
    size_t padded = 24 + units.size();
    // Rounds up to a multiple of 8: "::$DATA" is 7 units, 14 bytes, and 24 + 14 = 38 pads to 40.
    padded = (padded + 7) / 8 * 8;
    // The last record gets 0; otherwise next defaults to the padded size.
    const uint32_t nextOffset = last ? 0 : uint32_t(next >= 0 ? next : int64_t(padded));
    std::string record = LE32(nextOffset) + LE32(uint32_t(nameBytes >= 0 ? nameBytes : int64_t(units.size()))) +
                         std::string(16, '\x05') + units;
    record.resize(padded, '\0');
    return record;
}

std::vector<std::u16string> Walk(const std::string& records, size_t returned)
{
    GTable<GString> names;
    // Only the first returned bytes may be read, which is how the tests cut records short.
    PWinStreamInformation::ReadStreamNames(reinterpret_cast<const unsigned char*>(records.data()), returned, names);
    std::vector<std::u16string> result;
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const GBuffer units = names[i].GetBuffer(GUnicodeEncoding::GetInstance());
        // The length in bytes halved gives the count of UTF-16 units.
        result.emplace_back(reinterpret_cast<const char16_t*>(units.GetPtr()), size_t(units.GetLength() / 2));
    }
    return result;
}

std::vector<std::u16string> Walk(const std::string& records)
{
    return Walk(records, records.size());
}

const std::u16string cData = u"::$DATA";
const std::u16string cZone = u":Zone.Identifier:$DATA";
// Its name has letters outside ASCII, to check that they survive the walk.
const std::u16string cRsrc = u":\u00C9t\u00E9:$DATA";

TEST_F(PWinStreamInformationTest, WalksEveryRecordInOrder)
{
    EXPECT_EQ(Walk(Record(cData, true)), std::vector<std::u16string>{cData});
    const std::string three = Record(cData, false) + Record(cZone, false) + Record(cRsrc, true);
    EXPECT_EQ(Walk(three), (std::vector<std::u16string>{cData, cZone, cRsrc}));
    // A next offset may leave room after a record.
    const std::string spaced = Record(cData, false, 64) + std::string(64 - Record(cData, true).size(), '\0') +
                               Record(cZone, true);
    EXPECT_EQ(Walk(spaced), (std::vector<std::u16string>{cData, cZone}));
}

TEST_F(PWinStreamInformationTest, StopsAtTheFirstRecordThatDoesNotFit)
{
    const std::string first = Record(cData, false);
    const std::string three = first + Record(cZone, false) + Record(cRsrc, true);
    // For example, 23 bytes do not hold a 24-byte header, 13 is not a whole number of UTF-16
    // units, and offsets of 8 or 44 fall inside the 40-byte first record or off the 8-byte
    // alignment.
    const struct {
        const char* what;
        std::string records;
        size_t returned;
        size_t names;
    } cases[] = {
        {"nothing returned", three, 0, 0},
        {"a header cut short", three, 23, 0},
        {"the second name cut short", three, first.size() + 24 + 4, 1},
        {"the second header cut short", three, first.size() + 10, 1},
        {"an odd name length", Record(cData, false, -1, 13) + Record(cZone, true), std::string::npos, 0},
        {"a name longer than the bytes", first + Record(cZone, true, -1, 0xFFFFFFF0), std::string::npos, 1},
        {"a next offset inside the record", Record(cData, false, 8) + Record(cZone, true), std::string::npos, 0},
        {"a next offset off the alignment", Record(cData, false, 44) + Record(cZone, true), std::string::npos, 0},
        {"a next offset past the bytes", Record(cData, false, 4096) + Record(cZone, true), std::string::npos, 1},
    };
    for (const auto& c : cases) {
        // npos stands for the whole buffer.
        const size_t returned = c.returned == std::string::npos ? c.records.size() : c.returned;
        EXPECT_EQ(Walk(c.records, returned).size(), c.names) << c.what;
    }
    GTable<GString> names;
    // A null buffer gives no names even with a nonzero count.
    PWinStreamInformation::ReadStreamNames(nullptr, 100, names);
    EXPECT_EQ(names.GetCount(), 0);
}

}  // namespace
