/*
 * Produces JBIG2 segment bytes and expected images for tests. MQEncoder is an arithmetic coder;
 * each context is one stats byte holding a Qe table index shifted left once, with the MPS in bit
 * 0. Callers run Encode or EncodeInteger any number of times and then call Finish once. The
 * generic and refinement encoders build a context per pixel from a Picture and feed the pixel bits
 * through one coder. The remaining helpers wrap payloads in big-endian segment and region headers,
 * convert to and from PBM and filter output, and compose regions onto a page.
 */
#include "JBIG2TestEncoder.h"

#include <cstring>

namespace JBIG2TestEncoder {

namespace {

// Probability estimate, next state after an MPS, next state after an LPS, and whether an LPS flips
// the MPS.
struct QeRow {
    uint32_t qe;
    uint8_t nmps, nlps, sw;
};

// T.88 Table E.1.
const QeRow cTable[47] = {
    {0x5601, 1, 1, 1},    {0x3401, 2, 6, 0},    {0x1801, 3, 9, 0},    {0x0AC1, 4, 12, 0},   {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0},  {0x5601, 7, 6, 1},    {0x5401, 8, 14, 0},   {0x4801, 9, 14, 0},   {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0},  {0x2401, 12, 18, 0},  {0x1C01, 13, 20, 0},  {0x1601, 29, 21, 0},  {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0},  {0x5101, 17, 15, 0},  {0x4801, 18, 16, 0},  {0x3801, 19, 17, 0},  {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0},  {0x2801, 22, 19, 0},  {0x2401, 23, 20, 0},  {0x2201, 24, 21, 0},  {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0},  {0x1601, 27, 24, 0},  {0x1401, 28, 25, 0},  {0x1201, 29, 26, 0},  {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0},  {0x09C1, 32, 29, 0},  {0x08A1, 33, 30, 0},  {0x0521, 34, 31, 0},  {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0},  {0x0221, 37, 34, 0},  {0x0141, 38, 35, 0},  {0x0111, 39, 36, 0},  {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0},  {0x0025, 42, 39, 0},  {0x0015, 43, 40, 0},  {0x0009, 44, 41, 0},  {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0},  {0x5601, 46, 46, 0}};

// One TPGDON context per generic template, indexed by templ.
const uint32_t cTpgdonContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

// The pixel offsets of each template, from the context's highest bit down;
// 100 + i stands for AT pixel i.
const int cT0[16][2] = {{103, 0}, {-1, -2}, {0, -2}, {1, -2}, {102, 0}, {101, 0}, {-2, -1}, {-1, -1},
                        {0, -1},  {1, -1},  {2, -1}, {100, 0}, {-4, 0}, {-3, 0}, {-2, 0},  {-1, 0}};
// Template 1 reads 13 pixels, so its contexts have 13 bits and EncodeGeneric allocates 8192 stats
// entries for it.
const int cT1[13][2] = {{-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1}, {-1, -1}, {0, -1},
                        {1, -1},  {2, -1}, {100, 0}, {-3, 0}, {-2, 0}, {-1, 0}};
const int cT2[10][2] = {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {100, 0}, {-2, 0}, {-1, 0}};
const int cT3[10][2] = {{-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {100, 0}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}};

}  // namespace

// Starts with A=0x8000, C=0 and CT=12. mBytes begins with one 0 entry so ByteOut always has a
// previous byte to inspect; Finish drops that entry.
MQEncoder::MQEncoder() : mA(0x8000), mC(0), mCT(12), mBytes{0} {}

// stats.at throws for a context past the table; zeroed stats mean state 0 with MPS 0.
void MQEncoder::Encode(std::vector<uint8_t>& stats, uint32_t context, int bit)
{
    uint8_t& cx = stats.at(context);
    if (bit == (cx & 1))
        CodeMPS(cx);
    else
        CodeLPS(cx);
}

// Subtracts Qe from A. If A drops below 0x8000, the larger of the two sub-intervals is coded
// (conditional exchange), the state moves to NMPS and the coder renormalizes. Otherwise only C
// grows, and the state does not change.
void MQEncoder::CodeMPS(uint8_t& cx)
{
    const QeRow& r = cTable[cx >> 1];
    mA -= r.qe;
    if ((mA & 0x8000) == 0) {
        if (mA < r.qe)
            mA = r.qe;
        else
            mC += r.qe;
        cx = uint8_t((r.nmps << 1) | (cx & 1));
        Renormalize();
    } else {
        mC += r.qe;
    }
}

// Applies the same conditional exchange as CodeMPS, then always moves to NLPS, flips the MPS when
// sw is set, and renormalizes.
void MQEncoder::CodeLPS(uint8_t& cx)
{
    const QeRow& r = cTable[cx >> 1];
    mA -= r.qe;
    if (mA < r.qe)
        mC += r.qe;
    else
        mA = r.qe;
    int mps = cx & 1;
    if (r.sw)
        mps = 1 - mps;
    cx = uint8_t((r.nlps << 1) | mps);
    Renormalize();
}

// Doubles A and C until bit 15 of A is set; each shift counts CT down, and a byte goes out when CT
// reaches 0.
void MQEncoder::Renormalize()
{
    do {
        mA <<= 1;
        mC <<= 1;
        --mCT;
        if (mCT == 0)
            ByteOut();
    } while ((mA & 0x8000) == 0);
}

// After a 0xFF byte, only 7 bits are taken (C >> 20), so the next byte's top bit is 0. A carry (C
// >= 0x8000000) is added to the previous byte; if that makes the byte 0xFF, the carry bit is
// cleared and the 7-bit path follows.
void MQEncoder::ByteOut()
{
    int& b = mBytes.back();
    if (b == 0xFF) {
        mBytes.push_back(int(mC >> 20));
        mC &= 0xFFFFF;
        mCT = 7;
    } else if (mC < 0x8000000) {
        mBytes.push_back(int(mC >> 19));
        mC &= 0x7FFFF;
        mCT = 8;
    } else {
        ++b;
        if (b == 0xFF) {
            mC &= 0x7FFFFFF;
            mBytes.push_back(int(mC >> 20));
            mC &= 0xFFFFF;
            mCT = 7;
        } else {
            mBytes.push_back(int(mC >> 19));
            mC &= 0x7FFFF;
            mCT = 8;
        }
    }
}

// SETBITS sets C's low 16 bits as high as the interval allows; the two shift-and-ByteOut steps
// then push C's remaining bits into bytes.
std::string MQEncoder::Finish()
{
    // SETBITS
    const uint32_t temp = mC + mA;
    mC |= 0xFFFF;
    if (mC >= temp)
        mC -= 0x8000;
    mC <<= mCT;
    ByteOut();
    mC <<= mCT;
    ByteOut();
    // The stream ends with 0xFF then 0xAC, and an 0xFF already at the end is not repeated.
    if (mBytes.back() != 0xFF)
        mBytes.push_back(0xFF);
    mBytes.push_back(0xAC);
    std::string out;
    // Starting at 1 skips the initial 0 entry; & 0xFF keeps each int to one byte.
    for (size_t i = 1; i < mBytes.size(); ++i)
        out += char(mBytes[i] & 0xFF);
    return out;
}

// Codes the sign first, then a run of 1 bits that picks the range, then the offset within the
// range. For -5 this gives sign 1, prefix "10" (range 4..19) and 1 in 4 bits. OOB is coded as sign
// 1 with magnitude 0.
void MQEncoder::EncodeInteger(std::vector<uint8_t>& stats, int32_t value, bool oob)
{
    uint32_t prev = 1;
    auto bit = [&](int b) {
        Encode(stats, prev, b);
        // prev grows by one bit per coded bit; once it reaches 9 bits it keeps the low 8 bits with
        // bit 8 set. Contexts therefore stay within 1..511, and stats needs at least 512 entries.
        prev = prev < 256 ? (prev << 1) | uint32_t(b) : (((prev << 1) | uint32_t(b)) & 0x1FF) | 0x100;
    };
    // The magnitude is taken in int64, so negating INT32_MIN cannot overflow.
    const int64_t v = oob ? 0 : (value < 0 ? -int64_t(value) : int64_t(value));
    bit(oob || value < 0 ? 1 : 0);
    struct Range {
        int prefixLength;
        int bits;
        int64_t offset;
    };
    static const Range cRanges[] = {{1, 2, 0}, {2, 4, 4}, {3, 6, 20}, {4, 8, 84}, {5, 12, 340}, {5, 32, 4436}};
    for (size_t r = 0; r < 6; ++r) {
        const Range& range = cRanges[r];
        const int64_t top = range.offset + (int64_t(1) << range.bits);
        // The last range takes every larger magnitude and ends its prefix with 1 instead of 0.
        if (v < top || r == 5) {
            for (int i = 0; i < range.prefixLength - 1; ++i)
                bit(1);
            if (r < 5)
                bit(0);
            else
                bit(1);
            const int64_t rest = v - range.offset;
            for (int i = range.bits - 1; i >= 0; --i)
                bit(int((rest >> i) & 1));
            return;
        }
    }
}

// Copies the eight AT values, as x,y pairs, for templ (0 to 3); templates 1 to 3 set only the
// first pair and leave the rest 0.
void NominalAt(int templ, int at[8])
{
    static const int cNominal[4][8] = {
        {3, -1, -3, -1, 2, -2, -2, -2}, {3, -1, 0, 0, 0, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}};
    std::memcpy(at, cNominal[templ], sizeof cNominal[templ]);
}

// Reads the template's pixels in order, shifting each in at the bottom, so the first offset ends
// up as the top bit; template 2 gives values below 1024.
uint32_t GenericContext(const Picture& p, int templ, int64_t x, int64_t y, const int at[8])
{
    const int(*offsets)[2] = templ == 0 ? cT0 : templ == 1 ? cT1 : templ == 2 ? cT2 : cT3;
    const int n = templ == 0 ? 16 : templ == 1 ? 13 : 10;
    uint32_t context = 0;
    for (int i = 0; i < n; ++i) {
        int dx = offsets[i][0], dy = offsets[i][1];
        if (dx >= 100) {
            // dy is read first, because dx is still needed as the AT index.
            dy = at[2 * (dx - 100) + 1];
            dx = at[2 * (dx - 100)];
        }
        context = (context << 1) | uint32_t(p.Get(x + dx, y + dy));
    }
    return context;
}

// With TPGDON, each row is compared with the row above, and SLTP is coded as that result XOR the
// previous LTP. A row equal to the one above codes no pixels.
void EncodeGenericBits(MQEncoder& enc, std::vector<uint8_t>& stats, const Picture& p, int templ, const int at[8],
                       bool tpgdon)
{
    int ltp = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        if (tpgdon) {
            int same = 1;
            for (int32_t x = 0; x < p.width && same; ++x)
                same = p.Get(x, y) == p.Get(x, y - 1);
            enc.Encode(stats, cTpgdonContexts[templ], same ^ ltp);
            ltp = same;
            if (ltp)
                continue;
        }
        for (int32_t x = 0; x < p.width; ++x)
            enc.Encode(stats, GenericContext(p, templ, x, y, at), p.Get(x, y));
    }
}

std::string EncodeGeneric(const Picture& p, int templ, const int at[8], bool tpgdon)
{
    MQEncoder enc;
    // The stats size is 2 to the template's pixel count, so every context from GenericContext
    // fits.
    std::vector<uint8_t> stats(size_t(1) << (templ == 0 ? 16 : templ == 1 ? 13 : 10), 0);
    EncodeGenericBits(enc, stats, p, templ, at, tpgdon);
    return enc.Finish();
}

namespace {

// Region pixel (x, y) against reference pixel (rx, ry).
uint32_t RefinementContext(const Picture& p, const Picture& r, int templ, int64_t x, int64_t y, int64_t rx, int64_t ry,
                           const int at[4])
{
    // Template 0 packs 13 bits: the region's left neighbour in bit 0 up to the reference AT pixel
    // in bit 12. at[0..1] offsets into the region and at[2..3] into the reference.
    if (templ == 0) {
        return uint32_t(p.Get(x - 1, y)) | uint32_t(p.Get(x + 1, y - 1)) << 1 | uint32_t(p.Get(x, y - 1)) << 2 |
               uint32_t(p.Get(x + at[0], y + at[1])) << 3 | uint32_t(r.Get(rx + 1, ry + 1)) << 4 |
               uint32_t(r.Get(rx, ry + 1)) << 5 | uint32_t(r.Get(rx - 1, ry + 1)) << 6 | uint32_t(r.Get(rx + 1, ry)) << 7 |
               uint32_t(r.Get(rx, ry)) << 8 | uint32_t(r.Get(rx - 1, ry)) << 9 | uint32_t(r.Get(rx + 1, ry - 1)) << 10 |
               uint32_t(r.Get(rx, ry - 1)) << 11 | uint32_t(r.Get(rx + at[2], ry + at[3])) << 12;
    }
    // Template 1 reads 10 pixels and uses no AT pixels.
    return uint32_t(p.Get(x - 1, y)) | uint32_t(p.Get(x + 1, y - 1)) << 1 | uint32_t(p.Get(x, y - 1)) << 2 |
           uint32_t(p.Get(x - 1, y - 1)) << 3 | uint32_t(r.Get(rx + 1, ry + 1)) << 4 | uint32_t(r.Get(rx, ry + 1)) << 5 |
           uint32_t(r.Get(rx + 1, ry)) << 6 | uint32_t(r.Get(rx, ry)) << 7 | uint32_t(r.Get(rx - 1, ry)) << 8 |
           uint32_t(r.Get(rx, ry - 1)) << 9;
}

// Returns the shared value when all nine pixels around (x, y) are equal, otherwise -1.
int Uniform(const Picture& r, int64_t x, int64_t y)
{
    const int v = r.Get(x, y);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (r.Get(x + i, y + j) != v)
                return -1;
    return v;
}

}  // namespace

namespace {
// T.88's 0x0010 and 0x0008, with the pixels numbered the other way round.
const uint32_t cRefinementSltp[2] = {0x0100, 0x0040};

}  // namespace

// Reference pixel (x-dx, y-dy) stands beside region pixel (x, y). With TPGRON, a row is typical
// when every pixel whose reference neighbourhood is uniform equals that uniform value. While LTP
// is set, those pixels are skipped and all others are still coded.
void EncodeRefinementBits(MQEncoder& enc, std::vector<uint8_t>& stats, const Picture& p, const Picture& reference,
                          int64_t dx, int64_t dy, int templ, const int at[4], bool tpgron)
{
    int ltp = 0;
    for (int32_t y = 0; y < p.height; ++y) {
        if (tpgron) {
            int typical = 1;
            for (int32_t x = 0; x < p.width && typical; ++x) {
                const int u = Uniform(reference, x - dx, y - dy);
                typical = u < 0 || u == p.Get(x, y);
            }
            // templ must be 0 or 1 to index cRefinementSltp.
            enc.Encode(stats, cRefinementSltp[templ], typical ^ ltp);
            ltp = typical;
        }
        for (int32_t x = 0; x < p.width; ++x) {
            if (ltp && Uniform(reference, x - dx, y - dy) >= 0)
                continue;
            enc.Encode(stats, RefinementContext(p, reference, templ, x, y, x - dx, y - dy, at), p.Get(x, y));
        }
    }
}

std::string EncodeRefinement(const Picture& p, const Picture& reference, int templ, const int at[4], bool tpgron)
{
    MQEncoder enc;
    // 13-bit contexts for template 0 and 10-bit contexts for template 1, matching
    // RefinementContext.
    std::vector<uint8_t> stats(size_t(1) << (templ == 0 ? 13 : 10), 0);
    EncodeRefinementBits(enc, stats, p, reference, 0, 0, templ, at, tpgron);
    return enc.Finish();
}

// Big-endian: 0x01020304 gives the bytes 01 02 03 04. U16 keeps only the low 16 bits.
std::string U32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string U16(uint32_t v)
{
    return {char(v >> 8), char(v)};
}

// The flags byte holds the type in its low 6 bits. Up to four referred segments fit in the top 3
// bits of one byte; more use the long form with 111 in the top bits, followed by the count.
std::string SegmentHeader(uint32_t number, int type, const std::vector<uint32_t>& referred, uint32_t length,
                          bool global)
{
    std::string h = U32(number);
    h += char(type & 0x3F);
    if (referred.size() <= 4) {
        h += char(referred.size() << 5);
    } else {
        h += U32(uint32_t(0xE0000000u | referred.size()));
        // (count+1) retain bits, rounded up to whole bytes and all 0; 5 referred segments take 1
        // byte.
        h.append((referred.size() + 8) / 8, '\0');
    }
    // The width of each referred number depends on this segment's own number: 1 byte up to 256, 2
    // up to 65536, else 4.
    for (uint32_t r : referred) {
        if (number <= 256)
            h += char(r);
        else if (number <= 65536)
            h += U16(r);
        else
            h += U32(r);
    }
    // The one-byte page association is 0 for global segments and page 1 otherwise.
    h += char(global ? 0 : 1);
    h += U32(length);
    return h;
}

std::string Segment(uint32_t number, int type, const std::vector<uint32_t>& referred, const std::string& data,
                    bool global)
{
    return SegmentHeader(number, type, referred, uint32_t(data.size()), global) + data;
}

// Width and height, then two zero 32-bit fields, a flags byte with bit 2 set for a nonzero default
// pixel, and 16-bit striping.
std::string PageInformation(uint32_t width, uint32_t height, int defaultPixel, uint32_t striping)
{
    return U32(width) + U32(height) + U32(0) + U32(0) + char(defaultPixel ? 4 : 0) + U16(striping);
}

// 17 bytes: x and y are stored in two's complement, and op takes one byte.
std::string RegionInformation(uint32_t width, uint32_t height, int32_t x, int32_t y, int op)
{
    return U32(width) + U32(height) + U32(uint32_t(x)) + U32(uint32_t(y)) + char(op);
}

// Flags: bit 0 (MMR) clear, template in bits 1-2, TPGDON in bit 3. Then 8 AT bytes for template 0
// or 2 for others, each cut to a signed byte.
std::string GenericRegionData(const Picture& p, int32_t x, int32_t y, int op, int templ, const int at[8], bool tpgdon)
{
    std::string d = RegionInformation(uint32_t(p.width), uint32_t(p.height), x, y, op);
    d += char((templ << 1) | (tpgdon ? 8 : 0));
    for (int i = 0; i < (templ == 0 ? 8 : 2); ++i)
        d += char(at[i]);
    return d + EncodeGeneric(p, templ, at, tpgdon);
}

std::string MMRRegionData(const Picture& p, int32_t x, int32_t y, int op, const std::string& code)
{
    // The flags byte 1 sets only the MMR bit; code is appended unchanged.
    return RegionInformation(uint32_t(p.width), uint32_t(p.height), x, y, op) + char(1) + code;
}

std::string RefinementRegionData(const Picture& p, const Picture& reference, int32_t x, int32_t y, int op, int templ,
                                 const int at[4], bool tpgron)
{
    std::string d = RegionInformation(uint32_t(p.width), uint32_t(p.height), x, y, op);
    // Template in bit 0 and TPGRON in bit 1; only template 0 carries AT bytes.
    d += char(templ | (tpgron ? 2 : 0));
    if (templ == 0)
        for (int i = 0; i < 4; ++i)
            d += char(at[i]);
    return d + EncodeRefinement(p, reference, templ, at, tpgron);
}

// Writes binary PBM: each row is padded to whole bytes, and set pixels become 1 bits, most
// significant first.
std::string ToPBM(const Picture& p)
{
    std::string s = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
    const int32_t bpr = (p.width + 7) / 8;
    for (int32_t y = 0; y < p.height; ++y) {
        std::string row(size_t(bpr), '\0');
        for (int32_t x = 0; x < p.width; ++x)
            if (p.Get(x, y))
                row[size_t(x >> 3)] = char(uint8_t(row[size_t(x >> 3)]) | (0x80 >> (x & 7)));
        s += row;
    }
    return s;
}

// Tokens skip whitespace and '#' comments; std::stoi throws on a non-numeric size. Returns false
// for a wrong magic or too few data bytes.
bool FromPBM(const std::string& bytes, Picture& p)
{
    size_t pos = 0;
    auto token = [&]() {
        while (pos < bytes.size() && (isspace(uint8_t(bytes[pos])) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        const size_t start = pos;
        while (pos < bytes.size() && !isspace(uint8_t(bytes[pos])))
            ++pos;
        return bytes.substr(start, pos - start);
    };
    if (token() != "P4")
        return false;
    const int32_t w = std::stoi(token());
    const int32_t h = std::stoi(token());
    // Steps over the single whitespace byte between the height and the raster.
    ++pos;
    const size_t bpr = size_t(w + 7) / 8;
    if (bytes.size() < pos + bpr * size_t(h))
        return false;
    p = Picture(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p.Set(x, y, (uint8_t(bytes[pos + size_t(y) * bpr + size_t(x >> 3)]) >> (7 - (x & 7))) & 1);
    return true;
}

// Each bit is inverted, so a 0 bit in the filter output becomes pixel 1. Pixels whose byte lies
// past the end of bytes are not set.
Picture FromFilterOutput(const std::string& bytes, int32_t width, int32_t height)
{
    Picture p(width, height);
    const size_t bpr = size_t(width + 7) / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = size_t(y) * bpr + size_t(x >> 3);
            if (at < bytes.size())
                p.Set(x, y, !((uint8_t(bytes[at]) >> (7 - (x & 7))) & 1));
        }
    return p;
}

// op 0 is OR, 1 AND, 2 XOR, 3 XNOR and 4 replace; any other op keeps the page pixel. Region pixels
// that fall off the page are skipped.
void Compose(Picture& page, const Picture& region, int64_t x, int64_t y, int op)
{
    for (int32_t j = 0; j < region.height; ++j)
        for (int32_t i = 0; i < region.width; ++i) {
            const int64_t px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= page.width || py >= page.height)
                continue;
            const int d = page.Get(px, py), s = region.Get(i, j);
            int v = d;
            switch (op) {
            case 0: v = d | s; break;
            case 1: v = d & s; break;
            case 2: v = d ^ s; break;
            case 3: v = !(d ^ s); break;
            case 4: v = s; break;
            default: break;
            }
            page.Set(px, py, v);
        }
}

}  // namespace JBIG2TestEncoder
