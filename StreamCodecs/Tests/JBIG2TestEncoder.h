#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An encoder for the JBIG2 decoder's tests, written from T.88 apart from the
// decoder: the MQ coder of Annex E.2, generic and refinement regions, and the
// segment headers of the embedded organisation. Streams it makes count as
// fixtures only after jbig2dec decodes them to their source.
namespace JBIG2TestEncoder {

// A bilevel picture, one byte per pixel (1 black).
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    Picture() = default;
    Picture(int32_t w, int32_t h, uint8_t value = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), value) {}
    int Get(int64_t x, int64_t y) const
    {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    void Set(int64_t x, int64_t y, int v)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(v);
    }
    bool operator==(const Picture& o) const
    {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
};

// T.88 E.2's encoder. Contexts index `stats` tables that the caller keeps.
class MQEncoder {
public:
    MQEncoder();
    void Encode(std::vector<uint8_t>& stats, uint32_t context, int bit);
    // IAx of T.88 A.2 (oob: the out-of-band value).
    void EncodeInteger(std::vector<uint8_t>& stats, int32_t value, bool oob = false);
    // FLUSH, ending with the 0xFF 0xAC marker; gives the whole code.
    std::string Finish();

private:
    void CodeMPS(uint8_t& cx);
    void CodeLPS(uint8_t& cx);
    void Renormalize();
    void ByteOut();

    uint32_t mA;
    uint32_t mC;
    int mCT;
    std::vector<int> mBytes;  // starts with the byte before the first
};

// The generic context of T.88 6.2.5.3 with the AT pixels as x1, y1, x2, ...
uint32_t GenericContext(const Picture& p, int templ, int64_t x, int64_t y, const int at[8]);
// The nominal AT pixels of a template.
void NominalAt(int templ, int at[8]);

// A generic region's arithmetic code.
std::string EncodeGeneric(const Picture& p, int templ, const int at[8], bool tpgdon);
// The same coded into an encoder and context table that go on (a symbol
// dictionary's symbols share them).
void EncodeGenericBits(MQEncoder& enc, std::vector<uint8_t>& stats, const Picture& p, int templ, const int at[8],
                       bool tpgdon);
// A refinement's code into an encoder that goes on; reference pixel
// (x - dx, y - dy) stands under region pixel (x, y).
void EncodeRefinementBits(MQEncoder& enc, std::vector<uint8_t>& stats, const Picture& p, const Picture& reference,
                          int64_t dx, int64_t dy, int templ, const int at[4], bool tpgron);
// A refinement region's code against `reference` at offsets 0, 0; `at`
// holds the region's AT pixel then the reference's.
std::string EncodeRefinement(const Picture& p, const Picture& reference, int templ, const int at[4], bool tpgron);

// Segment parts.
std::string U32(uint32_t v);
std::string U16(uint32_t v);
// Page association 1, or 0 with `global`.
std::string SegmentHeader(uint32_t number, int type, const std::vector<uint32_t>& referred, uint32_t length,
                          bool global = false);
std::string Segment(uint32_t number, int type, const std::vector<uint32_t>& referred, const std::string& data,
                    bool global = false);
std::string PageInformation(uint32_t width, uint32_t height, int defaultPixel, uint32_t striping = 0);
std::string RegionInformation(uint32_t width, uint32_t height, int32_t x, int32_t y, int op);
// A whole generic region segment's data (arithmetic).
std::string GenericRegionData(const Picture& p, int32_t x, int32_t y, int op, int templ, const int at[8],
                              bool tpgdon);
// An MMR generic region segment's data around an MMR code.
std::string MMRRegionData(const Picture& p, int32_t x, int32_t y, int op, const std::string& code);
// A refinement region segment's data.
std::string RefinementRegionData(const Picture& p, const Picture& reference, int32_t x, int32_t y, int op, int templ,
                                 const int at[4], bool tpgron);

// Pictures as PBM (P4) files and back.
std::string ToPBM(const Picture& p);
bool FromPBM(const std::string& bytes, Picture& p);
// The filter's output rows (0 black, rows padded to bytes) as a picture.
Picture FromFilterOutput(const std::string& bytes, int32_t width, int32_t height);

// The picture composed as the decoder composes it: `region` put onto `page`
// at (x, y) with the operator, pixel by pixel.
void Compose(Picture& page, const Picture& region, int64_t x, int64_t y, int op);

}  // namespace JBIG2TestEncoder
