// Every filter against the reference written from its rules (Python, numpy):
// byte for byte, over ramps, noise, hard edges and two photographs, at every
// bit depth, with 1, 3 and 4 components and widths that leave pad bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ImageFilterTestSupport.h"

using namespace ImageTest;
using StreamTest::SameBytes;

namespace {

// The image kinds the reference can make; a turn counter steps through them so neighbouring cases
// get different pictures.
const char* const cKinds[] = {"noise", "ramp", "edges", "face", "ascent"};
// Every depth is tried, including the packed depths 1, 2 and 4.
const int cBits[] = {1, 2, 4, 8, 16, 32};
const int cComponents[] = {1, 3, 4};

// Lays a case out as head, kind, width, height, components, bits and settings, the order Fields
// and MakeFilter read back.
std::string Line(const std::string& head, const std::string& kind, int w, int h, int c, int bits,
                 const std::string& rest)
{
    return head + " " + kind + " " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(c) + " " +
        std::to_string(bits) + " " + rest;
}

// Runs every case and compares; requests of several sizes take turns so
// that rows cross request boundaries in every way.
void CheckAgainstReference(const std::vector<std::string>& lines)
{
    const std::vector<ReferenceCase> cases = Reference(lines);
    // Reference returns no cases when its output does not split into two parts per line, and this
    // stops the test there.
    ASSERT_EQ(cases.size(), lines.size());
    // Case k reads in requests of requests[k % 4] bytes.
    const int32_t requests[] = {4096, 7, 1 << 20, 333};
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].line);
        // An empty expected image would match a filter that delivers nothing.
        ASSERT_FALSE(cases[k].expected.empty());
        std::unique_ptr<GInStream> filter = MakeFilter(cases[k].line, cases[k].input);
        ASSERT_NE(filter, nullptr);
        EXPECT_TRUE(SameBytes(ReadWhole(*filter, requests[k % 4]), cases[k].expected));
    }
}

// Sets w and h for the kind and returns it as a string; kinds other than photographs get 97 x 61.
std::string Sized(const char* kind, int& w, int& h)
{
    // Photographs a little larger, so that their detail shows.
    const bool photo = std::strcmp(kind, "face") == 0 || std::strcmp(kind, "ascent") == 0;
    w = photo ? 131 : 97;
    h = photo ? 77 : 61;
    return kind;
}

}  // namespace

TEST(ImageResamplerReference, EveryMethodDepthAndComponentCountReducesAndEnlarges)
{
    std::vector<std::string> lines;
    int turn = 0;
    // 6 methods by 6 depths by 3 component counts, two lines each: 216 cases.
    for (int method = 0; method <= 5; ++method)
        for (int bits : cBits)
            for (int c : cComponents) {
                int w, h;
                // For noise at 97 x 61 the reduction goes to 97 / 4 - 1 = 23 by 61 / 4 + 2 = 17.
                const std::string kind = Sized(cKinds[turn++ % 5], w, h);
                // A reduction (through the in-between stage for 0, 2, 3, 4)
                // and an enlargement, both with odd widths.
                lines.push_back(Line("resample", kind, w, h, c, bits,
                                     std::to_string(w / 4 - 1) + " " + std::to_string(h / 4 + 2) + " " +
                                         std::to_string(method)));
                // The enlargement takes the next kind, turn having already advanced, at a fixed 13
                // x 9 grown to 41 x 29.
                lines.push_back(Line("resample", cKinds[turn % 5], 13, 9, c, bits,
                                     "41 29 " + std::to_string(method)));
            }
    CheckAgainstReference(lines);
}

TEST(ImageResamplerReference, WholePhotographsByEveryMethod)
{
    std::vector<std::string> lines;
    for (int method = 0; method <= 5; ++method) {
        // Full photographs, reduced, enlarged, and at 203 x 611, narrower and taller at once, at
        // 1, 8, 16 and 32 bits.
        lines.push_back(Line("resample", "face", 1024, 768, 3, 8, "250 190 " + std::to_string(method)));
        lines.push_back(Line("resample", "ascent", 512, 512, 1, 16, "700 650 " + std::to_string(method)));
        lines.push_back(Line("resample", "face", 1024, 768, 4, 8, "517 383 " + std::to_string(method)));
        lines.push_back(Line("resample", "ascent", 512, 512, 1, 32, "300 280 " + std::to_string(method)));
        lines.push_back(Line("resample", "ascent", 512, 512, 3, 1, "203 611 " + std::to_string(method)));
    }
    CheckAgainstReference(lines);
}

TEST(ImageGaussianBlurReference, EveryRadiusDepthAndComponentCount)
{
    std::vector<std::string> lines;
    int turn = 0;
    for (const char* radius : {"0.3", "0.5", "1", "2.5", "6"})
        for (int bits : cBits)
            for (int c : cComponents) {
                int w, h;
                const std::string kind = Sized(cKinds[turn++ % 5], w, h);
                // Trimmed to 77 x 51, or 111 x 67 for photographs.
                lines.push_back(Line("blur", kind, w - 20, h - 10, c, bits, radius));
            }
    lines.push_back(Line("blur", "face", 1024, 768, 3, 8, "2.5"));
    lines.push_back(Line("blur", "ascent", 512, 512, 1, 16, "6"));
    lines.push_back(Line("blur", "face", 301, 203, 4, 32, "1"));
    lines.push_back(Line("blur", "edges", 1, 9, 3, 8, "1"));  // one pixel wide
    lines.push_back(Line("blur", "noise", 9, 1, 1, 16, "0.5"));  // one row high
    CheckAgainstReference(lines);
}

TEST(ImageGaussianBlurReference, WithinOneUnitOfScipysSeparableCorrelation)
{
    const std::vector<std::string> lines = {
        Line("scipyblur", "face", 1024, 768, 3, 8, "1"),
        Line("scipyblur", "ascent", 512, 512, 1, 16, "2.5"),
        Line("scipyblur", "noise", 91, 57, 4, 32, "0.5"),
        Line("scipyblur", "edges", 77, 45, 3, 8, "6"),
        Line("scipyblur", "ramp", 64, 64, 1, 16, "0.3"),
    };
    const std::vector<ReferenceCase> cases = Reference(lines);
    ASSERT_EQ(cases.size(), lines.size());
    for (const ReferenceCase& k : cases) {
        SCOPED_TRACE(k.line);
        // Fields()[3] is the bit depth.
        const int bits = int(Fields(k.line)[3]);
        std::unique_ptr<GInStream> filter = MakeFilter(k.line, k.input);
        const std::vector<uint32_t> got = Values(ReadWhole(*filter), bits);
        // The reference gives one native double per sample here, 8 bytes for each sample the
        // filter delivers.
        ASSERT_EQ(got.size() * 8, k.expected.size());
        double worst = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            double exact;
            std::memcpy(&exact, k.expected.data() + 8 * i, 8);
            worst = std::max(worst, std::fabs(double(got[i]) - exact));
        }
        // The largest absolute difference over all samples must stay within one unit.
        EXPECT_LE(worst, 1.0);
    }
}

TEST(ImageUnsharpMaskReference, EveryDepthAndComponentCount)
{
    std::vector<std::string> lines;
    int turn = 0;
    // Settings cycle with turn % 6 while kinds cycle with turn % 5, so pairings vary over the 18
    // cases.
    const char* const settings[] = {"150 1 4", "80 2.5 0", "300 0.5 40", "100 6 1", "250 0.3 9", "50 1 0"};
    for (int bits : cBits)
        for (int c : cComponents) {
            int w, h;
            const std::string kind = Sized(cKinds[turn % 5], w, h);
            // Sizes are 67 x 41, or 101 x 57 for photographs.
            lines.push_back(Line("unsharp", kind, w - 30, h - 20, c, bits, settings[turn % 6]));
            ++turn;
        }
    lines.push_back(Line("unsharp", "face", 1024, 768, 3, 8, "120 1.5 6"));
    lines.push_back(Line("unsharp", "ascent", 512, 512, 1, 16, "200 2.5 300"));
    lines.push_back(Line("unsharp", "face", 333, 211, 4, 32, "-40 1 0"));  // a negative amount softens
    CheckAgainstReference(lines);
}

TEST(ImageChannelDataRemapReference, EveryDepthAndComponentCount)
{
    std::vector<std::string> lines;
    int turn = 0;
    // One letter per channel for Table: i inverts, g squares, s is short, n is no table, d is the
    // identity; with 1 or 3 components some letters reach past the channels.
    const char* const tables[] = {"iiii", "gndi", "sdgn", "nign", "dsii"};
    for (int bits : {1, 2, 4, 8, 16})
        for (int c : cComponents) {
            int w, h;
            const std::string kind = Sized(cKinds[turn % 5], w, h);
            lines.push_back(Line("remap", kind, w, h, c, bits, tables[turn % 5]));
            ++turn;
        }
    lines.push_back(Line("remap", "face", 1024, 768, 3, 8, "gin"));
    lines.push_back(Line("remap", "ascent", 512, 512, 1, 16, "g"));
    CheckAgainstReference(lines);
}
