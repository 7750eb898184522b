#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "JBIG2TestEncoder.h"

// Pattern dictionaries and halftone regions for the JBIG2 tests, written
// from T.88 (6.6, 6.7, 7.4.4, 7.4.5, C.5), with the picture they make.
namespace JBIG2TestEncoder {

struct Halftone {
    uint32_t width = 0;  // the region
    uint32_t height = 0;
    int32_t x = 0;  // on the page
    int32_t y = 0;
    int op = 0;                 // onto the page
    int templ = 0;              // or MMR
    bool mmr = false;
    bool skip = false;
    int patternOp = 0;          // patterns onto the region
    int defaultPixel = 0;
    uint32_t gridWidth = 0;
    uint32_t gridHeight = 0;
    int32_t gridX = 0;          // 1/256 pixel
    int32_t gridY = 0;
    uint32_t stepX = 0;
    uint32_t stepY = 0;
    std::vector<uint32_t> gray;  // row by row
};

// The patterns side by side, as the dictionary codes them.
Picture Collective(const std::vector<Picture>& patterns);
// A pattern dictionary segment's data: arithmetic with the template, or
// MMR with `mmrCode` (the collective bitmap's Group 4 code).
std::string PatternDictData(const std::vector<Picture>& patterns, int templ, bool mmr,
                            const std::string& mmrCode = std::string());

// The cells whose pattern of that size would lie wholly outside the region.
std::vector<uint8_t> SkippedCells(const Halftone& h, int32_t patternWidth, int32_t patternHeight);
// The Gray-coded bit planes of the gray values, most significant first,
// with `bits` planes.
std::vector<Picture> GrayPlanes(const Halftone& h, int bits);
// A halftone region segment's data. For MMR, `planeCodes` holds each plane's
// Group 4 code with its end-of-block pattern.
std::string HalftoneData(const Halftone& h, int patternCount, int32_t patternWidth, int32_t patternHeight,
                         const std::vector<std::string>& planeCodes = {});
// The region as T.88 paints it (gray values past the last pattern paint
// the last one).
Picture PaintHalftone(const Halftone& h, const std::vector<Picture>& patterns);

}  // namespace JBIG2TestEncoder
