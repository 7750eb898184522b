/*
 * Decodes a JBIG2 stream into one page bitmap and hands out its bytes inverted. The constructor
 * reads the global segments once into mGlobalSegments. Each DecodePage restarts the data input,
 * reads its segments into a fresh page list, and keeps the bitmap that the page-information
 * segment created and the region segments drew on. ReadSegments reads a header, bounds mReader to
 * that segment's length, dispatches on the type, and skips whatever the reader left. Segment
 * lookups search the globals before the page list, and allocation failures leave as
 * GMemoryException.
 */
#include "JBIG2Stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "GMemoryException.h"
#include "JBIG2Limits.h"

namespace {

// A data length of all ones means the length is not given, and the segment's reader then runs
// unbounded.
const uint32_t cUnknownLength = 0xFFFFFFFFu;
// A page height of all ones means the height is not known in advance: the page starts at the
// striping height and grows as regions reach below it.
const uint32_t cUnknownHeight = 0xFFFFFFFFu;

// Only the types that have a reader are listed; every other type falls to the default branch of
// ReadSegment.
enum SegmentType : uint32_t {
    cSymbolDictionary = 0,
    cIntermediateTextRegion = 4,
    cImmediateTextRegion = 6,
    cImmediateLosslessTextRegion = 7,
    cPatternDictionary = 16,
    cIntermediateHalftoneRegion = 20,
    cImmediateHalftoneRegion = 22,
    cImmediateLosslessHalftoneRegion = 23,
    cIntermediateGenericRegion = 36,
    cImmediateGenericRegion = 38,
    cImmediateLosslessGenericRegion = 39,
    cIntermediateRefinementRegion = 40,
    cImmediateRefinementRegion = 42,
    cImmediateLosslessRefinementRegion = 43,
    cPageInformation = 48,
    cCodeTable = 53,
};

// Runs a decoding step; an allocation failure leaves as GMemoryException.
template <class F>
void GuardMemory(F f)
{
    // Only bad_alloc is translated; other exceptions pass through unchanged.
    try {
        f();
    } catch (const GMemoryException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw GMemoryException();
    }
}

}  // namespace

JBIG2Stream::JBIG2Stream(JBIG2StreamInput* data, JBIG2StreamInput* globals)
    : mPageWidth(0), mPageHeight(0), mCurPageHeight(0), mPageDefaultPixel(0), mPageDefaultOperator(0),
      mCurrentInput(nullptr), mReadOut(0), mReadEnd(0), mDataInput(data), mGlobalsInput(globals)
{
    GuardMemory([this] { ReadGlobals(); });
}

JBIG2Stream::~JBIG2Stream() = default;

void JBIG2Stream::ReadGlobals()
{
    if (!mGlobalsInput)
        return;
    mGlobalsInput->Restart();
    mCurrentInput = mGlobalsInput.get();
    ReadSegments(mGlobalSegments);
    mCurrentInput = nullptr;
    // Page operations in the globals had no page to act on.
    mPageBitmap.reset();
    mPageWidth = mPageHeight = mCurPageHeight = 0;
}

// Each call reads the data again from its start. Without a page-information segment no page bitmap
// exists, mReadEnd stays 0, and no bytes are offered.
void JBIG2Stream::DecodePage()
{
    mPageBitmap.reset();
    mPageSegments.reset();
    mPageWidth = mPageHeight = mCurPageHeight = 0;
    mReadOut = mReadEnd = 0;
    GuardMemory([this] {
        try {
            mPageSegments = std::make_unique<JBIG2SegmentList>();
            if (mDataInput) {
                mDataInput->Restart();
                mCurrentInput = mDataInput.get();
                ReadSegments(*mPageSegments);
                mCurrentInput = nullptr;
            }
        } catch (...) {
            // A failed page leaves nothing half-built to read before the exception goes on.
            // GuardMemory then turns a bad_alloc into GMemoryException.
            mPageBitmap.reset();
            mPageSegments.reset();
            mCurrentInput = nullptr;
            throw;
        }
    });
    if (mPageBitmap) {
        mReadOut = 0;
        // The count covers every row with its padding: 100 rows of 13 bytes give 1300.
        mReadEnd = size_t(mPageBitmap->GetHeight()) * size_t(mPageBitmap->GetBytesPerRow());
    }
}

int JBIG2Stream::NextPageByte()
{
    const int b = PeekPageByte();
    if (b >= 0)
        ++mReadOut;
    return b;
}

size_t JBIG2Stream::NextPageBytes(uint8_t* out, size_t n)
{
    // Example: asking for 20 bytes with 20 left inverts two 8-byte words, then 4 single bytes.
    const size_t count = std::min(n, GetRemainingPageBytes());
    const uint8_t* data = mPageBitmap ? mPageBitmap->GetData() + mReadOut : nullptr;
    size_t i = 0;
    // Eight bytes at a time: the order of the bytes does not matter here.
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        word = ~word;
        std::memcpy(out + i, &word, sizeof word);
    }
    for (; i < count; ++i)
        out[i] = uint8_t(data[i] ^ 0xFF);
    mReadOut += count;
    return count;
}

int JBIG2Stream::PeekPageByte()
{
    // Returns -1 when no page exists or all bytes are read; otherwise a value from 0 to 255.
    if (!mPageBitmap || mReadOut >= mReadEnd)
        return -1;
    return mPageBitmap->GetData()[mReadOut] ^ 0xFF;
}

void JBIG2Stream::ReadSegments(JBIG2SegmentList& list)
{
    SegmentHeader header;
    // The loop ends at the first header that cannot be read whole or is refused, which is also how
    // the end of input stops it.
    while (ReadSegmentHeader(header)) {
        // Each segment's data is read within its length, whatever its reader
        // does; the next header follows right after it.
        mReader.Start(mCurrentInput,
                      header.length == cUnknownLength ? JBIG2SegmentReader::cUnbounded : int64_t(header.length));
        ReadSegment(header, list);
        // Keeps the input aligned on the next header even when a reader stopped early or failed.
        mReader.SkipRest();
    }
}

bool JBIG2Stream::ReadSegmentHeader(SegmentHeader& header)
{
    mReader.Start(mCurrentInput, JBIG2SegmentReader::cUnbounded);
    uint32_t flags, countByte;
    if (!mReader.ReadU32(header.number) || !mReader.ReadU8(flags) || !mReader.ReadU8(countByte))
        return false;
    // The type is the low 6 bits of the flags byte; bit 0x40 chooses the width of the page
    // association read below.
    header.type = flags & 0x3F;
    // The top 3 bits hold the count of referred segments; a value of 7 means the long form
    // follows.
    uint32_t count = countByte >> 5;
    if (count == 7) {
        uint32_t rest;
        if (!mReader.ReadU24(rest))
            return false;
        // The long form's count is 29 bits: the low 5 bits of countByte and 24 more. Example:
        // countByte 0xE0 with rest 3 gives a count of 3.
        count = ((countByte << 24) | rest) & 0x1FFFFFFF;
        if (int64_t(count) > JBIG2Limits::GetMaxReferredSegments())
            return false;
        // Retention flags: not used.
        for (uint32_t i = 0; i < (count + 9) / 8; ++i) {
            uint32_t ignored;
            if (!mReader.ReadU8(ignored))
                return false;
        }
    } else if (int64_t(count) > JBIG2Limits::GetMaxReferredSegments()) {
        return false;
    }
    header.referred.clear();
    // The numbers are read one by one: a forged count meets the end of input
    // long before it could fill a reservation of its size.
    header.referred.reserve(std::min<uint32_t>(count, 1024));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t n;
        bool ok;
        // Each referred number is 1, 2 or 4 bytes wide, chosen by this segment's own number: up to
        // 256, up to 65536, or above.
        if (header.number <= 256)
            ok = mReader.ReadU8(n);
        else if (header.number <= 65536)
            ok = mReader.ReadU16(n);
        else
            ok = mReader.ReadU32(n);
        if (!ok)
            return false;
        header.referred.push_back(n);
    }
    uint32_t page;
    // The page association is read only to move past it; its value is not used.
    const bool ok = (flags & 0x40) ? mReader.ReadU32(page) : mReader.ReadU8(page);
    return ok && mReader.ReadU32(header.length);
}

void JBIG2Stream::ReadSegment(const SegmentHeader& header, JBIG2SegmentList& list)
{
    switch (header.type) {
    case cSymbolDictionary:
        ReadSymbolDict(header, list);
        break;
    case cIntermediateTextRegion:
    case cImmediateTextRegion:
    case cImmediateLosslessTextRegion:
        ReadTextRegion(header, list);
        break;
    case cIntermediateGenericRegion:
    case cImmediateGenericRegion:
    case cImmediateLosslessGenericRegion:
        ReadGenericRegion(header, list);
        break;
    case cIntermediateRefinementRegion:
    case cImmediateRefinementRegion:
    case cImmediateLosslessRefinementRegion:
        ReadRefinementRegion(header, list);
        break;
    case cPageInformation:
        ReadPageInfo();
        break;
    case cCodeTable:
        ReadCodeTable(header, list);
        break;
    case cPatternDictionary:
        ReadPatternDict(header, list);
        break;
    case cIntermediateHalftoneRegion:
    case cImmediateHalftoneRegion:
    case cImmediateLosslessHalftoneRegion:
        ReadHalftoneRegion(header, list);
        break;
    default:
        // End of stripe, profiles, extensions, end of page and of file, and
        // what this decoder does not know: the data is passed over.
        break;
    }
}

void JBIG2Stream::ReadPageInfo()
{
    uint32_t width, height, xRes, yRes, flags, striping;
    if (!mReader.ReadU32(width) || !mReader.ReadU32(height) || !mReader.ReadU32(xRes) || !mReader.ReadU32(yRes) ||
        !mReader.ReadU8(flags) || !mReader.ReadU16(striping))
        return;
    // With the height unknown, the page starts at the striping field's low 15 bits, so striping
    // 0x8040 gives 64 rows. A page that does not fit is ignored, and the earlier one stays.
    const uint32_t current = height == cUnknownHeight ? (striping & 0x7FFF) : height;
    if (!JBIG2Limits::BitmapFits(width, current))
        return;
    mPageWidth = width;
    mPageHeight = height;
    mCurPageHeight = current;
    mPageDefaultPixel = (flags >> 2) & 1;
    mPageDefaultOperator = int((flags >> 3) & 3);
    // The old bitmap is released before the new one is allocated, so both never exist at once.
    mPageBitmap.reset();
    mPageBitmap = std::make_unique<JBIG2Bitmap>(0, int32_t(width), int32_t(current));
    // A new bitmap is all 0 already.
    if (mPageDefaultPixel)
        mPageBitmap->Fill(1);
}

bool JBIG2Stream::ReadRegionInfo(RegionInfo& info)
{
    // Stops at the first field that fails, leaving the later fields unset.
    return mReader.ReadU32(info.width) && mReader.ReadU32(info.height) && mReader.ReadU32(info.x) &&
           mReader.ReadU32(info.y) && mReader.ReadU8(info.flags);
}

bool JBIG2Stream::GrowPage(int64_t bottom)
{
    // There is nothing to do without a page, with a known height, or when the region ends within
    // the existing rows, and none of these is a failure.
    if (!mPageBitmap || mPageHeight != cUnknownHeight || bottom <= int64_t(mCurPageHeight))
        return true;
    if (!JBIG2Limits::BitmapFits(mPageWidth, bottom))
        return false;
    // Example: a page of 64 rows and a region at y 60 with height 10 grow the page to 70 rows;
    // Grow is passed the page's default pixel.
    mPageBitmap->Grow(int32_t(bottom), mPageDefaultPixel);
    mCurPageHeight = uint32_t(bottom);
    return true;
}

void JBIG2Stream::PutRegion(std::unique_ptr<JBIG2Bitmap> bitmap, const RegionInfo& info, bool immediate,
                            JBIG2SegmentList& list)
{
    // Intermediate regions are kept in the list so later segments can refer to them.
    if (!immediate) {
        list.Append(std::move(bitmap));
        return;
    }
    // Without a page there is nothing to place it on: it is dropped.
    if (!mPageBitmap || !GrowPage(int64_t(info.y) + int64_t(info.height)))
        return;
    // The low 3 bits of the region flags choose the combination operator.
    mPageBitmap->Combine(*bitmap, int64_t(info.x), int64_t(info.y), int(info.flags & 7));
}

JBIG2Segment* JBIG2Stream::FindSegment(uint32_t number) const
{
    // The globals are searched first, so a page segment that shares a global's number is never
    // found.
    if (JBIG2Segment* s = mGlobalSegments.Find(number))
        return s;
    return mPageSegments ? mPageSegments->Find(number) : nullptr;
}

void JBIG2Stream::DiscardSegment(const JBIG2Segment* segment)
{
    if (!mGlobalSegments.Remove(segment) && mPageSegments)
        mPageSegments->Remove(segment);
}
