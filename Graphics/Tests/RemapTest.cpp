/*
 * Checks GImageChannelDataRemap on small hand-made cases, each read whole and again one byte per
 * request, and checks that a source handed over in a GAutoPtr is deleted with the filter. Tables
 * are built from a function over 0 to size - 1, and a null or absent table leaves its channel
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GImageChannelDataRemap.h"
#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using Table = GTable<unsigned short>;

namespace {

Table Make(uint32_t size, uint32_t (*f)(uint32_t))
{
    Table t;
    for (uint32_t v = 0; v < size; ++v)
        t.Append((unsigned short)f(v));
    return t;
}

uint32_t Identity(uint32_t v)
{
    return v;
}

uint32_t Invert(uint32_t v)
{
    return 65535 - v;
}

std::string Remap(const std::string& image, int32_t w, int32_t h, int32_t c, int32_t bits,
                  const std::vector<const Table*>& tables, int32_t request = 4096)
{
    GTable<const Table*> list;
    for (const Table* t : tables)
        list.Append(t);
    // The GAutoPtr hands the new Source to the filter.
    GImageChannelDataRemap m(GAutoPtr<GInStream>(new Source(image)), GSizeBase<int32_t>(w, h), c, bits, list);
    return ReadWhole(m, request);
}

}  // namespace

TEST(GImageChannelDataRemap, EdgeCases)
{
    const Table identity = Make(65536, Identity);
    const Table inverting = Make(65536, Invert);
    const Table shortInverting = Make(300, Invert);
    const std::string noise8 = StreamTest::RandomBytes(31, 5 * 4 * 3);
    const std::string noise16 = StreamTest::RandomBytes(32, 5 * 4 * 3 * 2);
    // Byte 1 of every 3-byte pixel is the second channel.
    std::string greenInverted = noise8;
    for (size_t k = 1; k < greenInverted.size(); k += 3)
        greenInverted[k] = char(255 - uint8_t(greenInverted[k]));
    struct Case {
        const char* what;
        std::string in;
        int32_t w, h, c, bits;
        std::vector<const Table*> tables;
        std::string expected;
    };
    // Worked values: 8-bit 200 (0xC8) inverts to 55 (0x37). The 300-entry table maps 8-bit 1 (257
    // on its scale) to 0xFE but leaves 2 (514) alone, and at 16 bits maps 299 (0x012B) to 65236
    // (0xFED4) while 300 passes. 8 bytes of 3 channels are two whole pixels and two leftover
    // bytes.
    const Case cases[] = {
        {"identity at 8 bits", noise8, 5, 4, 3, 8, {&identity, &identity, &identity}, noise8},
        {"identity at 16 bits", noise16, 5, 4, 3, 16, {&identity, &identity, &identity}, noise16},
        {"no tables at 8 bits", noise8, 5, 4, 3, 8, {nullptr, nullptr, nullptr}, noise8},
        {"an empty list at 16 bits", noise16, 5, 4, 3, 16, {}, noise16},
        {"inverting 8 bits", std::string("\x00\xC8\xFF\x01", 4), 2, 2, 1, 8, {&inverting},
         std::string("\xFF\x37\x00\xFE", 4)},
        {"inverting 16 bits", std::string("\x12\x34\x00\x00", 4), 2, 1, 1, 16, {&inverting},
         std::string("\xED\xCB\xFF\xFF", 4)},
        {"green only", noise8, 5, 4, 3, 8, {nullptr, &inverting}, greenInverted},
        {"more tables than components", noise8, 5, 4, 3, 8, {nullptr, &inverting, nullptr, &inverting},
         greenInverted},
        {"a short table leaves values past its end (8 bits: 2 x 257 >= 300)",
         std::string("\x00\x01\x02\xFF", 4), 4, 1, 1, 8, {&shortInverting}, std::string("\xFF\xFE\x02\xFF", 4)},
        {"a short table at 16 bits", std::string("\x01\x2B\x01\x2C", 4), 2, 1, 1, 16, {&shortInverting},
         std::string("\xFE\xD4\x01\x2C", 4)},
        {"2 bits: v x 257 looked up, rows packed and padded", Samples({0, 1, 2, 3, 3, 2, 1, 0, 1, 1}, 2, 5),
         5, 2, 1, 2, {&inverting}, Samples({3, 2, 1, 0, 0, 1, 2, 3, 2, 2}, 2, 5)},
        {"1 bit over 3 components", Samples({1, 0, 1, 0, 0, 1, 1, 1, 0}, 1, 9), 3, 1, 3, 1,
         {&inverting, nullptr, &inverting}, Samples({0, 0, 0, 1, 0, 0, 0, 1, 1}, 1, 9)},
        {"a source ending mid-row: whole pixels remapped, the rest as it was", std::string("\x00\x01\x02\x10\x11\x12\x20\x21", 8),
         4, 3, 3, 8, {&inverting, &inverting, &inverting}, std::string("\xFF\xFE\xFD\xEF\xEE\xED\x20\x21", 8)},
        {"the height is not consulted", std::string("\x05\x06\x07", 3), 1, 1, 1, 8, {&inverting},
         std::string("\xFA\xF9\xF8", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Remap(c.in, c.w, c.h, c.c, c.bits, c.tables), c.expected) << c.what;
        // One-byte requests cut through every sample and pixel.
        EXPECT_EQ(Remap(c.in, c.w, c.h, c.c, c.bits, c.tables, 1), c.expected) << c.what << ", byte by byte";
    }
}

TEST(GImageChannelDataRemap, TheSourceGivenUpByTheArgumentGoesWithTheFilter)
{
    int deletions = 0;
    {
        GAutoPtr<GInStream> source(new Source("abc", &deletions));
        // Passing the GAutoPtr hands over its pointer, so source no longer owns it and the one
        // deletion comes when m goes out of scope.
        GImageChannelDataRemap m(source, GSizeBase<int32_t>(3, 1), 1, 8, GTable<const Table*>());
        EXPECT_FALSE(source.Owns());
        EXPECT_EQ(ReadWhole(m), "abc");
    }
    EXPECT_EQ(deletions, 1);
}
