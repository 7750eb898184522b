// The generic decoder's form for nominal AT pixels, which builds each context
// from the last, against the plain form, which builds it from the rows: codes
// of every template, with and without TPGDON, at every width from 1 to 65 and
// a few wider, of pictures and of random pixels, then random bytes as code.
// Both must give the same bitmap (or both none), leave the coder where the
// other leaves it, and the context table as the other leaves it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "JBIG2Fixtures.h"
#include "JBIG2GenericDecoder.h"
#include "JBIG2StringInput.h"
#include "JBIG2TestEncoder.h"

using namespace JBIG2TestEncoder;

namespace {

// A bitmap's rows and what the coder decodes after it, as text.
struct Outcome {
    std::string rows;
    std::string after;
    std::string stats;
    bool operator==(const Outcome& o) const { return rows == o.rows && after == o.after && stats == o.stats; }
};

Outcome DecodeWith(bool general, const std::string& code, int32_t width, int32_t height, int templ, bool tpgdon)
{
    StringInput input(code);
    JBIG2SegmentReader reader;
    reader.Start(&input, JBIG2SegmentReader::cUnbounded);
    JBIG2ArithCoder coder;
    coder.Start(&reader);
    JBIG2ContextStats stats(JBIG2GenericDecoder::ContextBits(templ));
    JBIG2GenericDecoder decoder(coder, stats);
    int at[8];
    NominalAt(templ, at);
    const auto bitmap = general ? decoder.DecodeGeneral(width, height, templ, tpgdon, nullptr, at)
                                : decoder.Decode(width, height, templ, tpgdon, nullptr, at);
    Outcome o;
    o.rows = bitmap ? std::string(reinterpret_cast<const char*>(bitmap->GetData()),
                                  size_t(bitmap->GetBytesPerRow()) * size_t(height))
                    : std::string("none");
    JBIG2ContextStats more(4);
    for (int i = 0; i < 64; ++i)
        o.after += char('0' + coder.DecodeBit(uint32_t(i % 16), more));
    o.stats.assign(reinterpret_cast<const char*>(stats.GetData()), stats.GetSize());
    return o;
}

Picture RandomPicture(int32_t width, int32_t height, std::mt19937& gen)
{
    Picture p(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.Set(x, y, int(gen() % 3 == 0));
    return p;
}

std::string Rows(const Picture& p)
{
    std::string out(size_t(p.height) * size_t((p.width + 7) / 8), '\0');
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            if (p.Get(x, y))
                out[size_t(y) * size_t((p.width + 7) / 8) + size_t(x / 8)] |= char(0x80 >> (x % 8));
    return out;
}

TEST(JBIG2GenericDecoder, NominalFormMatchesThePlainOneOnCodedPictures)
{
    std::mt19937 gen(8820);
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 65; ++w)
        widths.push_back(w);
    for (int32_t w : {127, 128, 129, 300})
        widths.push_back(w);
    for (int templ = 0; templ < 4; ++templ) {
        int at[8];
        NominalAt(templ, at);
        for (bool tpgdon : {false, true}) {
            for (int32_t width : widths) {
                for (int32_t height : {1, 2, 3, 11}) {
                    // Drawings have runs and repeated rows; random pixels
                    // have neither.
                    for (const Picture& p : {JBIG2Fixtures::Drawing(width, height, uint32_t(width * 31 + height)),
                                             RandomPicture(width, height, gen)}) {
                        const std::string code = EncodeGeneric(p, templ, at, tpgdon);
                        const Outcome fast = DecodeWith(false, code, width, height, templ, tpgdon);
                        ASSERT_TRUE(fast == DecodeWith(true, code, width, height, templ, tpgdon))
                            << "template " << templ << (tpgdon ? " TPGDON " : " ") << width << "x" << height;
                        ASSERT_EQ(fast.rows, Rows(p)) << "template " << templ << " " << width << "x" << height;
                    }
                }
            }
        }
    }
}

// Random bytes as code, also too short for the bitmap (the coder then runs
// out in both forms at the same place, or in neither).
TEST(JBIG2GenericDecoder, NominalFormMatchesThePlainOneOnRandomCodes)
{
    std::mt19937 gen(8821);
    int none = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string code(gen() % 200, '\0');
        for (char& c : code)
            c = char(gen());
        const int templ = int(gen() % 4);
        const bool tpgdon = gen() % 2;
        const int32_t width = 1 + int32_t(gen() % 150);
        const int32_t height = 1 + int32_t(gen() % 40);
        const Outcome fast = DecodeWith(false, code, width, height, templ, tpgdon);
        none += fast.rows == "none";
        ASSERT_TRUE(fast == DecodeWith(true, code, width, height, templ, tpgdon))
            << "round " << round << ": template " << templ << " " << width << "x" << height;
    }
    // Both outcomes occur.
    EXPECT_GT(none, 100);
    EXPECT_LT(none, 2900);
}

}  // namespace
