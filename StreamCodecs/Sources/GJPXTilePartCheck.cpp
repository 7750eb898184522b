/*
 * Checks the marker structure of a raw JPEG 2000 codestream and makes a copy with the tile-part
 * counts rewritten. WalkMainHeader checks the SOC marker and each main-header segment, reads the
 * single SIZ segment, and returns the offset of the first SOT. Check then walks the tile-parts in
 * order and requires each tile's part indices to run 0, 1, 2 and so on within the count the stream
 * announces. It records each SOT position and, in the copy, sets every tile-part's count byte to
 * the number of parts actually found for its tile. On success it also reports width × height ×
 * components from SIZ.
 */
#include "GJPXTilePartCheck.h"

#include <cstddef>
#include <vector>

#include "GBuffer.h"

namespace {
const uint16_t cSOC = 0xFF4F;
const uint16_t cSIZ = 0xFF51;
const uint16_t cSOT = 0xFF90;
const uint16_t cEOC = 0xFFD9;
// Tile indices are 16-bit and 65535 is not one.
const uint64_t cMaxTiles = 65535;

uint32_t BigEndian(const unsigned char* p, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

// The sum is done in 64 bits so that it cannot wrap. For example, CeilDiv(10, 4) = 3.
uint32_t CeilDiv(uint32_t a, uint32_t b)
{
    return uint32_t((uint64_t(a) + b - 1) / b);
}

struct Size {
    uint64_t tiles = 0;
    uint64_t samples = 0;
};

// The image and tile sizes of a SIZ segment (its length field first).
bool ReadSIZ(const unsigned char* p, uint32_t length, Size& size)
{
    // Offsets count from the length field, and 38 bytes reach the end of the 2-byte component
    // count at offset 36.
    if (length < 38)
        return false;
    const uint32_t width = BigEndian(p + 4, 4), height = BigEndian(p + 8, 4);
    const uint32_t x0 = BigEndian(p + 12, 4), y0 = BigEndian(p + 16, 4);
    const uint32_t tileWidth = BigEndian(p + 20, 4), tileHeight = BigEndian(p + 24, 4);
    const uint32_t tileX0 = BigEndian(p + 28, 4), tileY0 = BigEndian(p + 32, 4);
    const uint32_t components = BigEndian(p + 36, 2);
    if (width <= x0 || height <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
        width <= tileX0 || height <= tileY0)
        return false;
    // For example, a width of 1000 with tile origin 0 and tile width 256 gives 4 columns, and a
    // height of 500 with tile height 256 gives 2 rows, so there are 8 tiles.
    size.tiles = uint64_t(CeilDiv(width - tileX0, tileWidth)) * CeilDiv(height - tileY0, tileHeight);
    size.samples = uint64_t(width - x0) * (height - y0) * components;
    return size.tiles <= cMaxTiles;
}

// The offset of the first start-of-tile-part marker, 0 when the main header
// is not sound.
size_t WalkMainHeader(const unsigned char* p, size_t n, Size& size)
{
    if (n < 2 || BigEndian(p, 2) != cSOC)
        return 0;
    bool haveSIZ = false;
    size_t pos = 2;
    // Each step needs a marker and its length field, 4 bytes. Running out before an SOT means the
    // header is not sound.
    while (pos + 4 <= n) {
        const uint32_t marker = BigEndian(p + pos, 2);
        if ((marker >> 8) != 0xFF)
            return 0;
        if (marker == cSOT)
            return haveSIZ ? pos : 0;
        const uint32_t length = BigEndian(p + pos + 2, 2);
        // The length counts itself but not the marker, so a segment spans 2 + length bytes and
        // must fit in the buffer.
        if (length < 2 || pos + 2 + length > n)
            return 0;
        if (marker == cSIZ) {
            // A second SIZ segment, or one that ReadSIZ rejects, fails the whole header.
            if (haveSIZ || !ReadSIZ(p + pos + 2, length, size))
                return 0;
            haveSIZ = true;
        }
        pos += 2 + length;
    }
    return 0;
}
}  // namespace

bool GJPXTilePartCheck::Check(const GBuffer& codeStream, bool tolerant, GBuffer& mended, uint64_t& samples)
{
    const unsigned char* p = codeStream.GetPtr();
    const size_t n = size_t(codeStream.GetLength());
    Size size;
    size_t pos = WalkMainHeader(p, n, size);
    if (pos == 0)
        return false;
    // found counts the tile-parts seen for each tile. announced keeps the count from the first SOT
    // of that tile that gives a nonzero one. In tolerant mode, one extra part is allowed, so an
    // announced 2 accepts part index 2.
    std::vector<uint32_t> found(size.tiles, 0), announced(size.tiles, 0);
    std::vector<size_t> sots;
    while (pos + 2 <= n) {
        const uint32_t marker = BigEndian(p + pos, 2);
        if (marker == cEOC)
            break;
        // Only SOT segments with length field 10 may follow the main header, and 12 bytes must be
        // available to read one.
        if (marker != cSOT || pos + 12 > n || BigEndian(p + pos + 2, 2) != 10)
            return false;
        const uint32_t tile = BigEndian(p + pos + 4, 2);
        const uint32_t partLength = BigEndian(p + pos + 6, 4);
        const uint32_t part = p[pos + 10];
        const uint32_t parts = p[pos + 11];
        // The part index must equal the number seen so far, so parts arrive in order with no gaps
        // or repeats.
        if (tile >= size.tiles || part != found[tile])
            return false;
        if (announced[tile] == 0 && parts != 0)
            announced[tile] = parts + (tolerant ? 1 : 0);
        if (announced[tile] != 0 && part >= announced[tile])
            return false;
        ++found[tile];
        sots.push_back(pos);
        if (partLength == 0)
            break;  // the last tile-part runs to the end
        if (partLength < 12)
            return false;
        // A length past the end leaves the rest to the decoder, which reads a
        // cut stream as far as it goes.
        if (partLength > n - pos)
            break;
        // partLength is measured from the SOT marker itself, so it moves pos straight to the next
        // tile-part.
        pos += partLength;
    }
    if (sots.empty())
        return false;
    mended = codeStream;
    unsigned char* out = mended.GetWritePtr();
    for (size_t sot : sots) {
        // The tile index is read again from the original bytes. A count above 255 does not fit the
        // byte and is written as 0.
        const uint32_t count = found[BigEndian(p + sot + 4, 2)];
        out[sot + 11] = count <= 255 ? uint8_t(count) : 0;
    }
    // samples is set only on success, so a false result leaves the caller's value unchanged.
    samples = size.samples;
    return true;
}
