#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "JBIG2ArithCoder.h"
#include "JBIG2Bitmap.h"
#include "JBIG2ContextStats.h"
#include "JBIG2HuffReader.h"
#include "JBIG2HuffTable.h"
#include "JBIG2MMRReader.h"
#include "JBIG2SegmentList.h"
#include "JBIG2SegmentReader.h"
#include "JBIG2StreamInput.h"

class JBIG2SymbolDict;
class JBIG2PatternDict;

// A JBIG2 decoder for the embedded organisation: the segments of one page,
// optionally preceded by global segments read once at construction. It
// composes the page and hands it out byte by byte, inverted (0 black). Bad
// data is never reported: a segment that is cut short, inconsistent or over
// JBIG2Limits is abandoned and the page is delivered as composed so far. An
// arithmetic-coded segment counts as cut short once its decoder has gone well
// past the end of its code (JBIG2ArithCoder::RanOut), so that its work stays
// in proportion to its data.
// Running out of memory throws GMemoryException out of the constructor or
// DecodePage, leaving nothing allocated behind.
class JBIG2Stream {
public:
    // Owns both inputs; `globals` may be null.
    JBIG2Stream(JBIG2StreamInput* data, JBIG2StreamInput* globals);
    virtual ~JBIG2Stream();
    JBIG2Stream(const JBIG2Stream&) = delete;
    JBIG2Stream& operator=(const JBIG2Stream&) = delete;

    // Forgets the page and its segments, restarts the data input and reads
    // all of its segments.
    virtual void DecodePage();
    // The next byte of the page, inverted; -1 at its end or without a page.
    virtual int NextPageByte();
    virtual int PeekPageByte();
    // What NextPageByte would give n times, in one step: up to n bytes into
    // `out`, and their number.
    size_t NextPageBytes(uint8_t* out, size_t n);
    size_t GetRemainingPageBytes() const { return mPageBitmap ? mReadEnd - mReadOut : 0; }

    // The page composed so far (null before a page information segment).
    const JBIG2Bitmap* GetPageBitmap() const { return mPageBitmap.get(); }
    // A kept segment: the globals' first, then the page's; null when none.
    JBIG2Segment* FindSegment(uint32_t number) const;

private:
    struct RegionInfo {
        uint32_t width;
        uint32_t height;
        // Unsigned as T.88 has them: a position of 2^32 - 3 is off the page,
        // not left of it.
        uint32_t x;
        uint32_t y;
        uint32_t flags;
    };
    struct SegmentHeader {
        uint32_t number;
        uint32_t type;
        std::vector<uint32_t> referred;
        uint32_t length;
    };

    void ReadGlobals();
    void ReadSegments(JBIG2SegmentList& list);
    bool ReadSegmentHeader(SegmentHeader& header);
    void ReadSegment(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadPageInfo();
    bool ReadRegionInfo(RegionInfo& info);
    void ReadGenericRegion(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadRefinementRegion(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadSymbolDict(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadTextRegion(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadCodeTable(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadPatternDict(const SegmentHeader& header, JBIG2SegmentList& list);
    void ReadHalftoneRegion(const SegmentHeader& header, JBIG2SegmentList& list);
    struct HalftoneParams {
        bool mmr;
        int templ;
        bool skip;
        int op;
        uint32_t gridWidth;
        uint32_t gridHeight;
        int32_t gridX;
        int32_t gridY;
        uint32_t stepX;
        uint32_t stepY;
        int bitsPerValue;
    };
    // The cells whose pattern would lie wholly outside the region.
    std::unique_ptr<JBIG2Bitmap> HalftoneSkipBitmap(const HalftoneParams& p, const JBIG2Bitmap& pattern,
                                                    const JBIG2Bitmap& region) const;
    // Decodes the gray values and paints the region; false when the
    // painting is over the limits.
    bool DecodeHalftone(const HalftoneParams& p, const JBIG2PatternDict& dict, JBIG2Bitmap& region);
    bool PaintHalftone(const HalftoneParams& p, const JBIG2PatternDict& dict,
                       const std::vector<std::unique_ptr<JBIG2Bitmap>>& planes, const JBIG2Bitmap* skip,
                       JBIG2Bitmap& region) const;
    // An immediate region onto the page, or an intermediate one kept.
    void PutRegion(std::unique_ptr<JBIG2Bitmap> bitmap, const RegionInfo& info, bool immediate,
                   JBIG2SegmentList& list);
    // Grows a page of unknown height to `bottom` rows; false when that is
    // over the limits.
    bool GrowPage(int64_t bottom);

    void DiscardSegment(const JBIG2Segment* segment);

    void ResetGenericStats(int templ, const JBIG2ContextStats* retained);
    void ResetRefinementStats(int templ, const JBIG2ContextStats* retained);
    // All integer tables zeroed, IAID sized for the symbol code length.
    void ResetIntStats(int codeLength);
    // The smallest n with 2^n at least the count (0 below 2).
    static int SymbolCodeLength(int64_t symbolCount);
    // Appends the symbols of the referred-to symbol dictionaries, in order;
    // `last` gets the last of them. False when they are over the limits.
    bool CollectSymbols(const SegmentHeader& header, std::vector<const JBIG2Bitmap*>& symbols,
                        const JBIG2SymbolDict** last) const;

    // What text region decoding needs besides the coded data (T.88 6.4).
    struct TextRegionParams {
        int32_t width;
        int32_t height;
        uint32_t instances;
        int logStrips;
        const std::vector<const JBIG2Bitmap*>* symbols;
        int codeLength;
        int defaultPixel;
        int op;
        bool transposed;
        int corner;  // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
        int32_t dsOffset;
        bool refine;
        int refinementTemplate;
        int32_t refinementAt[4];
        // With Huffman coding: the tables of first S, delta S, delta T, the
        // refinement differences and size; the identifier table, or null for
        // identifiers in raw bits of the code length.
        bool huffman;
        const JBIG2HuffTable* fsTable;
        const JBIG2HuffTable* dsTable;
        const JBIG2HuffTable* dtTable;
        const JBIG2HuffTable* rdwTable;
        const JBIG2HuffTable* rdhTable;
        const JBIG2HuffTable* rdxTable;
        const JBIG2HuffTable* rdyTable;
        const JBIG2HuffTable* rsizeTable;
        const JBIG2HuffTable* idTable;
    };
    // Text region decoding of T.88 6.4; null when the data asks for what
    // cannot be or its arithmetic code runs out (the segment then ends with
    // nothing placed).
    std::unique_ptr<JBIG2Bitmap> DecodeTextRegion(const TextRegionParams& params);
    // The table a selection names: one of the standard ones, or the next
    // user table; null when the referred-to code tables have run out.
    static const JBIG2HuffTable* SelectTable(uint32_t selection, std::initializer_list<int> standard,
                                             const std::vector<const JBIG2HuffTable*>& user, size_t& next);
    // The code tables of the referred-to segments, in order.
    void CollectCodeTables(const SegmentHeader& header, std::vector<const JBIG2HuffTable*>& tables) const;
    // A refinement inside Huffman-coded data: its arithmetic code fills the
    // next `size` bytes, after which Huffman reading goes on. Null when that
    // code runs out.
    std::unique_ptr<JBIG2Bitmap> DecodeRefinementPart(int64_t size, int32_t width, int32_t height, int templ,
                                                      const JBIG2Bitmap& reference, int32_t dx, int32_t dy,
                                                      const int32_t at[4]);
    // A symbol made of several instances of the symbols so far.
    std::unique_ptr<JBIG2Bitmap> DecodeAggregate(int32_t width, int32_t height, uint32_t count,
                                                 const std::vector<const JBIG2Bitmap*>& symbols, int codeLength,
                                                 bool huffman, int refinementTemplate, const int32_t refinementAt[4]);
    // A Huffman-coded height class's collective bitmap: raw rows when
    // `size` is 0, else MMR data of that size. False when the data ends.
    bool ReadCollectiveBitmap(int64_t size, int32_t width, int32_t height, std::unique_ptr<JBIG2Bitmap>& collective);
    // The identifier table that precedes a Huffman-coded text region's data.
    bool ReadSymbolIdTable(size_t symbols, JBIG2HuffTable& table);

    // Generic region decoding of T.88 6.2; `at` holds the AT pixels as x1,
    // y1, x2, y2, ... An MMR data length of -1 reads the end-of-block pattern.
    // The arithmetic decodings give null when their code runs out.
    std::unique_ptr<JBIG2Bitmap> DecodeGenericBitmap(bool mmr, int32_t width, int32_t height, int templ,
                                                     bool tpgdon, const JBIG2Bitmap* skip, const int32_t at[8],
                                                     int64_t mmrDataLength);
    std::unique_ptr<JBIG2Bitmap> DecodeArithBitmap(int32_t width, int32_t height, int templ, bool tpgdon,
                                                   const JBIG2Bitmap* skip, const int32_t at[8]);
    // Reads from `reader`, or the segment's reader when null.
    std::unique_ptr<JBIG2Bitmap> DecodeMMRBitmap(int32_t width, int32_t height, int64_t mmrDataLength,
                                                 JBIG2SegmentReader* reader = nullptr);
    // Generic refinement decoding of T.88 6.3; `at` holds the region's AT
    // pixel, then the reference's. Null when the code runs out.
    std::unique_ptr<JBIG2Bitmap> DecodeRefinementBitmap(int32_t width, int32_t height, int templ, bool tpgron,
                                                        const JBIG2Bitmap& reference, int32_t dx, int32_t dy,
                                                        const int32_t at[4]);

    uint32_t mPageWidth;
    uint32_t mPageHeight;
    uint32_t mCurPageHeight;
    int mPageDefaultPixel;
    std::unique_ptr<JBIG2Bitmap> mPageBitmap;
    int mPageDefaultOperator;
    std::unique_ptr<JBIG2SegmentList> mPageSegments;
    JBIG2SegmentList mGlobalSegments;
    JBIG2StreamInput* mCurrentInput;
    size_t mReadOut;
    size_t mReadEnd;
    JBIG2SegmentReader mReader;
    JBIG2ArithCoder mArith;
    JBIG2ContextStats mGenericStats;
    JBIG2ContextStats mRefinementStats;
    JBIG2ContextStats mIADH;
    JBIG2ContextStats mIADW;
    JBIG2ContextStats mIAEX;
    JBIG2ContextStats mIAAI;
    JBIG2ContextStats mIADT;
    JBIG2ContextStats mIAIT;
    JBIG2ContextStats mIAFS;
    JBIG2ContextStats mIADS;
    JBIG2ContextStats mIARDX;
    JBIG2ContextStats mIARDY;
    JBIG2ContextStats mIARDW;
    JBIG2ContextStats mIARDH;
    JBIG2ContextStats mIARI;
    JBIG2ContextStats mIAID;
    JBIG2HuffReader mHuff;
    JBIG2MMRReader mMMR;
    std::unique_ptr<JBIG2StreamInput> mDataInput;
    std::unique_ptr<JBIG2StreamInput> mGlobalsInput;
};
