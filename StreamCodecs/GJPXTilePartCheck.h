#pragma once
#include <cstdint>

class GBuffer;

// A walk over a JPEG 2000 code stream before it is decoded: the main header
// up to SIZ (the tile count), then every tile-part by its length (a length
// of 0 ends the walk). The stream is accepted when every tile index lies in
// range, the tile-parts of each tile come numbered 0, 1, 2 ..., and each
// number is below the count that the tile's first start-of-tile-part marker
// with a non-zero count announced; tolerant, one more is allowed, so that a
// stream whose encoder announced one tile-part too few decodes whole.
class GJPXTilePartCheck {
public:
    // True when accepted; mended is then the stream with every tile-part
    // count set to the number of tile-parts found for its tile, and samples
    // the width x height x components of SIZ.
    static bool Check(const GBuffer& codeStream, bool tolerant, GBuffer& mended, uint64_t& samples);
};
