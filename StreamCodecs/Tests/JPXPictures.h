#pragma once
// Pictures made up for the JPEG 2000 tests and OpenJPEG's tools around them:
// opj_compress makes JP2 files and code streams of them, opj_decompress gives
// their samples back, opj_dump describes them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "OracleTools.h"

namespace JPXPictures {

struct Picture {
    const char* name;
    int components;
    int bits;
    uint32_t width;
    uint32_t height;
};

inline const Picture cPictures[] = {
    {"grey8", 1, 8, 40, 33},
    {"rgb8", 3, 8, 37, 24},
    {"grey16", 1, 16, 29, 31},
    {"rgb16", 3, 16, 33, 17},
    {"bilevel", 1, 1, 45, 19},
};

// The samples of a picture, one per byte (two, high first, above 8 bits),
// as a PNM file and opj_decompress's output carry them.
inline std::string Samples(const Picture& p)
{
    std::string s;
    const uint32_t maximum = (1u << p.bits) - 1;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            for (int c = 0; c < p.components; ++c) {
                const uint32_t v = (x * 2654435761u + y * 40503u + uint32_t(c) * 977u) % (maximum + 1);
                if (p.bits > 8)
                    s += char(v >> 8);
                s += char(v & 0xFF);
            }
    return s;
}

// The picture as a file opj_compress reads: PGM or PPM, or for one bit a
// TIFF made by libtiff's tools from a PBM (black as 0).
inline std::string InputFile(const Picture& p)
{
    const std::string stem = std::string(p.name);
    if (p.bits == 1) {
        const std::string samples = Samples(p);
        std::string pbm = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
        for (uint32_t y = 0; y < p.height; ++y) {
            std::string row((p.width + 7) / 8, '\0');
            for (uint32_t x = 0; x < p.width; ++x)
                if (samples[y * p.width + x])
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            pbm += row;
        }
        const std::string in = OracleTools::WriteFile(stem + ".pbm", pbm);
        const std::string tif = OracleTools::SandboxPath(stem + ".tif");
        EXPECT_EQ(OracleTools::Run({"ppm2tiff", in, tif}).exitCode, 0);
        // PBM's 1 is black; opj_compress takes min-is-black only, where 1 is
        // white: the samples stay the bits.
        EXPECT_EQ(OracleTools::Run({"tiffset", "-s", "262", "1", tif}).exitCode, 0);
        return tif;
    }
    const std::string header = std::string(p.components == 1 ? "P5" : "P6") + "\n" + std::to_string(p.width) + " " +
                               std::to_string(p.height) + "\n" + std::to_string((1u << p.bits) - 1) + "\n";
    return OracleTools::WriteFile(stem + (p.components == 1 ? ".pgm" : ".ppm"), header + Samples(p));
}

// Extra options go after the defaults of these tests (three resolutions).
inline std::string Compress(const std::string& input, const std::string& output,
                            const std::vector<std::string>& extra = {})
{
    std::vector<std::string> argv = {"opj_compress", "-i", input, "-o", output, "-n", "3"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const OracleTools::ToolResult r = OracleTools::Run(argv);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return OracleTools::ReadFile(output);
}

// The samples opj_decompress writes for a file, without the PNM header.
inline std::string Decompress(const std::string& file, const std::string& extension)
{
    const std::string output = file + extension;
    const OracleTools::ToolResult r = OracleTools::Run({"opj_decompress", "-i", file, "-o", output});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string pnm = OracleTools::ReadFile(output);
    // Magic, width, height and maximum, with comments between them, then one
    // white-space byte.
    size_t i = 0;
    for (int token = 0; token < 4 && i < pnm.size();) {
        if (pnm[i] == '#') {
            while (i < pnm.size() && pnm[i] != '\n')
                ++i;
        } else if (std::isspace(uint8_t(pnm[i]))) {
            ++i;
        } else {
            while (i < pnm.size() && !std::isspace(uint8_t(pnm[i])))
                ++i;
            ++token;
        }
    }
    return i < pnm.size() ? pnm.substr(i + 1) : std::string();
}

// Image facts from opj_dump: "x1", "y1", "numcomps" and the first "prec".
inline std::map<std::string, long> Dump(const std::string& file)
{
    const OracleTools::ToolResult r = OracleTools::Run({"opj_dump", "-i", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, long> facts;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq == std::string::npos || eq + 1 == word.size())
                continue;
            const std::string key = word.substr(0, eq);
            if (!facts.count(key) && std::isdigit(uint8_t(word[eq + 1])))
                facts[key] = std::stol(word.substr(eq + 1));
        }
    }
    return facts;
}

}  // namespace JPXPictures
