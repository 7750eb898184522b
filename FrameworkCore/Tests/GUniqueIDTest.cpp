#include "GUniqueID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

#include "GUniqueNumber.h"
#include "TestChild.h"

// Fixes the node and clock sequence and the timestamp, which the system
// otherwise chooses.
class GUniqueIDTestAccess {
public:
    static void SetState(GUniqueID& id, const GBuffer& node, uint16_t clockSequence)
    {
        id.mNode = node;
        id.mClockSequence = clockSequence;
    }
    static void GetBinAt(GUniqueID& id, uint64_t timestamp, GBuffer& out) { id.GetBinAt(timestamp, out); }
};

namespace {

std::string Hex(const GBuffer& bytes)
{
    static const char cDigits[] = "0123456789abcdef";
    std::string text;
    for (int32_t i = 0; i < bytes.GetLength(); ++i) {
        text += cDigits[bytes[i] >> 4];
        text += cDigits[bytes[i] & 0x0F];
    }
    return text;
}

GBuffer Bytes(std::initializer_list<unsigned char> bytes)
{
    return GBuffer(bytes.begin(), int32_t(bytes.size()));
}

TEST(GUniqueID, LayoutOfAVersion1Identifier)
{
    GUniqueID id;
    GUniqueIDTestAccess::SetState(id, Bytes({0x80, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}), 0x2A5C);
    GBuffer out("left over");
    // Python's uuid.UUID(fields=...) of this timestamp, clock sequence and
    // node gives these bytes (and reads the timestamp back).
    GUniqueIDTestAccess::GetBinAt(id, 0x1D3B9F4C8A27E65ull, out);
    EXPECT_EQ(Hex(out), "c8a27e65b9f411d3aa5c801a2b3c4d5e");

    // The version nibble replaces bits 60-63 of the timestamp; the variant is
    // OR-ed in, so bit 6 of the clock sequence's high byte stays.
    GUniqueIDTestAccess::SetState(id, Bytes({0x80, 1, 2, 3, 4, 5}), 0xC123);
    GUniqueIDTestAccess::GetBinAt(id, 0xFEDCBA9876543210ull, out);
    EXPECT_EQ(Hex(out), "76543210ba981edcc123800102030405");
}

TEST(GUniqueID, SameTimestampAdvancesTheClockSequence)
{
    GUniqueID id;
    GUniqueIDTestAccess::SetState(id, Bytes({0x81, 2, 3, 4, 5, 6}), 0xFFFE);
    GBuffer first, second, third, later;
    GUniqueIDTestAccess::GetBinAt(id, 0x123456789ABCDEull, first);
    GUniqueIDTestAccess::GetBinAt(id, 0x123456789ABCDEull, second);
    GUniqueIDTestAccess::GetBinAt(id, 0x123456789ABCDEull, third);
    GUniqueIDTestAccess::GetBinAt(id, 0x123456789ABCDFull, later);
    EXPECT_EQ(Hex(first), "789abcde34561012fffe810203040506");
    // Only bytes 8-9 differ: 0xFFFE + 1, then a wrap to 0 (the variant bit
    // set again), and a later time keeps the sequence reached.
    EXPECT_EQ(Hex(second), "789abcde34561012ffff810203040506");
    EXPECT_EQ(Hex(third), "789abcde345610128000810203040506");
    EXPECT_EQ(Hex(later), "789abcdf345610128000810203040506");
}

// The timestamp read back from the bytes lies between two readings of the
// system time taken around GetBin.
TEST(GUniqueID, GetBinStampsTheSystemTime)
{
    auto now = [] {
        FILETIME t;
        GetSystemTimeAsFileTime(&t);
        return ((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) + 0x146BF33E42C000ull;
    };
    GUniqueID id;
    GBuffer out;
    const uint64_t before = now();
    id.GetBin(out);
    const uint64_t after = now();
    ASSERT_EQ(out.GetLength(), 16);
    uint64_t stamp = 0;
    for (int i = 0; i < 4; ++i)
        stamp |= uint64_t(out[i]) << (24 - 8 * i);
    stamp |= uint64_t(out[4]) << 40 | uint64_t(out[5]) << 32;
    stamp |= uint64_t(out[6] & 0x0F) << 56 | uint64_t(out[7]) << 48;
    const uint64_t mask = (1ull << 60) - 1;
    EXPECT_GE(stamp, before & mask);
    EXPECT_LE(stamp, after & mask);
    EXPECT_EQ(out[6] >> 4, 1);
    EXPECT_EQ(out[8] & 0x80, 0x80);
    EXPECT_EQ(out[10] & 0x80, 0x80);
    GBuffer next;
    id.GetBin(next);
    EXPECT_NE(Hex(next), Hex(out));
}

// The hex text is the next identifier's bytes as 32 lower-case digits.
TEST(GUniqueID, GetHexWritesTheBytesInLowerCase)
{
    GUniqueID id;
    GUniqueIDTestAccess::SetState(id, Bytes({0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45}), 0xBEEF);
    GBuffer hex("left over");
    id.GetHex(hex);
    const std::string text(static_cast<const char*>(hex), size_t(hex.GetLength()));
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    // The clock sequence and node stand at the end, as GetBin puts them.
    EXPECT_EQ(text.substr(16), "beefabcdef012345");
    EXPECT_EQ(text[12], '1');
    GBuffer bin;
    id.GetBin(bin);
    EXPECT_NE(Hex(bin), text);
}

// In a network of the test's own, the node is the tap adapter's address with
// its top bit set.
TEST(GUniqueID, NodeIsTheFirstAdapterAddress)
{
    const std::string seen = RunInOwnNetwork(
        {{"ip", "tuntap", "add", "dev", "tap0", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap0", "address", "00:1a:2b:3c:4d:5e"},
         {"ip", "tuntap", "add", "dev", "tap1", "mode", "tap"},
         {"ip", "link", "set", "dev", "tap1", "address", "02:00:00:00:00:01"}},
        [] {
            GUniqueID id;
            GBuffer out;
            id.GetBin(out);
            return Hex(out.GetSubBuffer(10, 6));
        });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "801a2b3c4d5e");
}

// Without adapters the node is six draws of rand and the clock sequence the
// seventh, so a seeded generator decides them.
TEST(GUniqueID, NodeIsRandomWithoutAdapters)
{
    const std::string seen = RunInOwnNetwork({{"ip", "link", "set", "dev", "lo", "up"}}, [] {
        std::srand(1234);
        GUniqueID id;
        GBuffer out;
        id.GetBin(out);
        return Hex(out.GetSubBuffer(8, 8));
    });
    if (seen.compare(0, 5, "skip:") == 0)
        GTEST_SKIP() << seen;
    std::srand(1234);
    unsigned char node[6];
    for (unsigned char& byte : node)
        byte = static_cast<unsigned char>(std::rand() & 0xFF);
    node[0] |= 0x80;
    const unsigned clockSequence = unsigned(std::rand() & 0xFFFF);
    const GBuffer expected =
        Bytes({static_cast<unsigned char>((clockSequence >> 8) | 0x80), static_cast<unsigned char>(clockSequence),
               node[0], node[1], node[2], node[3], node[4], node[5]});
    EXPECT_EQ(seen, Hex(expected));
}

// Every test runs in a process of its own: the counter starts at 0.
TEST(GUniqueNumber, CountsFromZeroInAProcess)
{
    const GUniqueNumber first;
    const GUniqueNumber second;
    const GUniqueNumber third;
    EXPECT_EQ(uint32_t(first), 0u);
    EXPECT_EQ(uint32_t(second), 1u);
    EXPECT_EQ(uint32_t(third), 2u);
    const GUniqueNumber copy = second;
    EXPECT_EQ(uint32_t(copy), 1u);
    EXPECT_EQ(uint32_t(GUniqueNumber()), 3u);
}

}  // namespace
