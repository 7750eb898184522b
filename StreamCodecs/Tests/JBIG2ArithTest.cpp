#include <gtest/gtest.h>

#include "JBIG2ArithCoder.h"
#include "JBIG2StringInput.h"
#include "JBIG2TestEncoder.h"

namespace {

std::string Hex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// T.88 Annex H.2: the coder's test sequence.
const char* const cAnnexHCode =
    "84 C7 3B FC E1 A1 43 04 02 20 00 00 41 0D BB 86 F4 31 7F FF 88 FF 37 47 1A DB 6A DF FF AC ";
const char* const cAnnexHData =
    "00 02 00 51 00 00 00 C0 03 52 87 2A AA AA AA AA 82 C0 20 00 FC D7 9E F6 BF 7F ED 90 4F 46 A3 BF ";

TEST(JBIG2Arith, AnnexHSequenceDecodesInOneContext)
{
    StringInput input(Hex(cAnnexHCode));
    JBIG2SegmentReader reader;
    reader.Start(&input, JBIG2SegmentReader::cUnbounded);
    JBIG2ArithCoder coder;
    JBIG2ContextStats stats(1);
    coder.Start(&reader);
    std::string decoded;
    for (int i = 0; i < 32; ++i) {
        int byte = 0;
        for (int b = 0; b < 8; ++b)
            byte = (byte << 1) | coder.DecodeBit(0, stats);
        decoded += char(byte);
    }
    EXPECT_EQ(decoded, Hex(cAnnexHData));
}

TEST(JBIG2Arith, TestEncoderWritesTheAnnexHCode)
{
    JBIG2TestEncoder::MQEncoder enc;
    std::vector<uint8_t> stats(1, 0);
    for (char c : Hex(cAnnexHData))
        for (int b = 7; b >= 0; --b)
            enc.Encode(stats, 0, (uint8_t(c) >> b) & 1);
    EXPECT_EQ(enc.Finish(), Hex(cAnnexHCode));
}

// Integers through the encoder and back: every prefix range at its ends, both
// signs; OOB is S = 1 with value 0 and fails the decode.
TEST(JBIG2Arith, IntegersRoundTripAndOOBFails)
{
    const int32_t values[] = {0, 1, 3, 4, 19, 20, 83, 84, 339, 340, 4435, 4436, 1000000, INT32_MAX - 4436,
                              -1, -3, -4, -20, -339, -4436, -1000000};
    JBIG2TestEncoder::MQEncoder enc;
    std::vector<uint8_t> encStats(512, 0);
    for (int32_t v : values)
        enc.EncodeInteger(encStats, v);
    enc.EncodeInteger(encStats, 0, true);
    enc.EncodeInteger(encStats, 7);
    StringInput input(enc.Finish());
    JBIG2SegmentReader reader;
    reader.Start(&input, JBIG2SegmentReader::cUnbounded);
    JBIG2ArithCoder coder;
    JBIG2ContextStats stats(9);
    coder.Start(&reader);
    for (int32_t v : values) {
        int32_t got = -12345;
        ASSERT_TRUE(coder.DecodeInt(got, stats)) << v;
        EXPECT_EQ(got, v);
    }
    int32_t oob = 99;
    EXPECT_FALSE(coder.DecodeInt(oob, stats));
    EXPECT_EQ(oob, 99);
    int32_t after = 0;
    EXPECT_TRUE(coder.DecodeInt(after, stats));
    EXPECT_EQ(after, 7);
}

// Past the end of input the decoder reads 0xFF bytes (the marker rule then
// feeds 1 bits): a short code decodes like one padded with 0xFF 0xAC.
TEST(JBIG2Arith, ShortInputReadsAsMarker)
{
    const std::string code = Hex(cAnnexHCode);
    for (size_t cut : {size_t(0), size_t(5), size_t(28)}) {
        auto decode = [](const std::string& bytes) {
            StringInput input(bytes);
            JBIG2SegmentReader reader;
            reader.Start(&input, JBIG2SegmentReader::cUnbounded);
            JBIG2ArithCoder coder;
            JBIG2ContextStats stats(1);
            coder.Start(&reader);
            std::string bits;
            for (int i = 0; i < 400; ++i)
                bits += char('0' + coder.DecodeBit(0, stats));
            return bits;
        };
        EXPECT_EQ(decode(code.substr(0, cut)), decode(code.substr(0, cut) + "\xFF\xAC")) << cut;
        EXPECT_EQ(decode(code.substr(0, cut)), decode(code.substr(0, cut) + std::string(10, '\xFF'))) << cut;
    }
}

}  // namespace
