#include <gtest/gtest.h>

#include <random>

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

// A coder started on the bytes.
using StartedCoder = StartedOn<JBIG2ArithCoder>;

// T.88 Annex H.2: the coder's test sequence.
const char* const cAnnexHCode =
    "84 C7 3B FC E1 A1 43 04 02 20 00 00 41 0D BB 86 F4 31 7F FF 88 FF 37 47 1A DB 6A DF FF AC ";
const char* const cAnnexHData =
    "00 02 00 51 00 00 00 C0 03 52 87 2A AA AA AA AA 82 C0 20 00 FC D7 9E F6 BF 7F ED 90 4F 46 A3 BF ";

TEST(JBIG2Arith, AnnexHSequenceDecodesInOneContext)
{
    StartedCoder started(Hex(cAnnexHCode));
    JBIG2ArithCoder& coder = started.decoder;
    JBIG2ContextStats stats(1);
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
    StartedCoder started(enc.Finish());
    JBIG2ArithCoder& coder = started.decoder;
    JBIG2ContextStats stats(9);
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
            StartedCoder started(bytes);
            JBIG2ContextStats stats(1);
            std::string bits;
            for (int i = 0; i < 400; ++i)
                bits += char('0' + started.decoder.DecodeBit(0, stats));
            return bits;
        };
        EXPECT_EQ(decode(code.substr(0, cut)), decode(code.substr(0, cut) + "\xFF\xAC")) << cut;
        EXPECT_EQ(decode(code.substr(0, cut)), decode(code.substr(0, cut) + std::string(10, '\xFF'))) << cut;
    }
}

// Decodes `decisions` bits from the code, in the contexts given (over and
// over); `ranOut` tells whether the decoder ran out by the end.
std::string DecodeBits(const std::string& code, size_t decisions, const std::vector<uint32_t>& contexts,
                            bool& ranOut)
{
    StartedCoder started(code);
    JBIG2ContextStats stats(2);
    std::string bits;
    for (size_t i = 0; i < decisions; ++i)
        bits += char('0' + started.decoder.DecodeBit(contexts[i % contexts.size()], stats));
    ranOut = started.decoder.RanOut();
    return bits;
}

// Valid codes decode whole without running out: as the encoder ends them,
// without their closing marker, and without the flush's last bytes of 1 bits
// as well. Bits of every skew, long and short, over four contexts.
TEST(JBIG2Arith, ValidCodesNeverRunOut)
{
    std::mt19937 gen(2088);
    for (double p : {0.5, 0.2, 0.03, 0.001, 0.0}) {
        for (size_t n : {size_t(0), size_t(1), size_t(9), size_t(300), size_t(20000), size_t(300000)}) {
            std::string bits;
            std::vector<uint32_t> contexts;
            JBIG2TestEncoder::MQEncoder enc;
            std::vector<uint8_t> stats(4, 0);
            for (size_t i = 0; i < n; ++i) {
                contexts.push_back(gen() % 4);
                const int bit = std::uniform_real_distribution<double>(0, 1)(gen) < p ? 1 : 0;
                bits += char('0' + bit);
                enc.Encode(stats, contexts.back(), bit);
            }
            const std::string code = enc.Finish();
            std::string bare = code.substr(0, code.size() - 2);
            while (!bare.empty() && uint8_t(bare.back()) == 0xFF)
                bare.pop_back();
            for (const std::string& c : {code, code.substr(0, code.size() - 1), bare}) {
                bool ranOut = true;
                EXPECT_EQ(DecodeBits(c, n, contexts, ranOut), bits) << p << " " << n << " " << c.size();
                EXPECT_FALSE(ranOut) << p << " " << n << " " << c.size();
            }
        }
    }
}

// A code cut short runs out once the decoder has fed more than a bounded fill
// of 1 bits, having decoded what the code padded with 0xFF gives until then.
// With no code at all every context climbs to its smallest Qe, where the
// fill lasts longest.
TEST(JBIG2Arith, CutCodesRunOutAfterABoundedFill)
{
    std::mt19937 gen(2089);
    std::vector<uint32_t> contexts;
    JBIG2TestEncoder::MQEncoder enc;
    std::vector<uint8_t> encStats(4, 0);
    for (int i = 0; i < 40000; ++i) {
        contexts.push_back(gen() % 4);
        enc.Encode(encStats, contexts.back(), int(gen() % 2));
    }
    const std::string code = enc.Finish();
    for (size_t cut : {size_t(0), size_t(1), size_t(100), size_t(1000)}) {
        StartedCoder started(code.substr(0, cut));
        JBIG2ArithCoder& coder = started.decoder;
        JBIG2ContextStats stats(2);
        std::string bits;
        while (!coder.RanOut() && bits.size() < (size_t(1) << 26))
            bits += char('0' + coder.DecodeBit(contexts[bits.size() % contexts.size()], stats));
        ASSERT_TRUE(coder.RanOut()) << cut;
        // Each bit the decoder takes in serves at most 2^15 decisions (A
        // falls by at least 1 per decision, scaled, between two shifts).
        EXPECT_LE(bits.size(), (cut + JBIG2ArithCoder::cMaxFill + 4) * 8 * 0x8000) << cut;
        bool ranOut = false;
        const std::string padded = code.substr(0, cut) + std::string(JBIG2ArithCoder::cMaxFill + 8, '\xFF');
        EXPECT_EQ(DecodeBits(padded, bits.size(), contexts, ranOut), bits) << cut;
    }
}

}  // namespace
