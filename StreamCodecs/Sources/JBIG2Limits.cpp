/*
 * Keeps the decoder's size bounds in process-wide atomics. Each bound is read through a getter and
 * replaced through a setter, so one thread can change a bound while another decodes without
 * reading a torn value, but a group of changes is not applied as one step. Restore puts all seven
 * bounds back to their defaults. BitmapFits combines the side bound and the pixel bound into the
 * one check the decoder makes before it sizes a bitmap.
 */
#include "JBIG2Limits.h"

#include <atomic>

namespace {
// 2^30 pixels, which is 1,073,741,824 in all.
const int64_t cDefaultMaxPixels = int64_t(1) << 30;
// The largest int32_t value, so any side that passes converts to int32_t without loss.
const int64_t cDefaultMaxSide = (int64_t(1) << 31) - 1;
const int64_t cDefaultMaxReferred = 65536;
const int64_t cDefaultMaxSymbols = int64_t(1) << 20;
const int64_t cDefaultMaxInstances = int64_t(1) << 22;
const int64_t cDefaultMaxCodeTableLines = 65536;
const int64_t cDefaultMaxPatterns = 65536;

std::atomic<int64_t> gMaxPixels{cDefaultMaxPixels};
std::atomic<int64_t> gMaxSide{cDefaultMaxSide};
std::atomic<int64_t> gMaxReferred{cDefaultMaxReferred};
std::atomic<int64_t> gMaxSymbols{cDefaultMaxSymbols};
std::atomic<int64_t> gMaxInstances{cDefaultMaxInstances};
std::atomic<int64_t> gMaxCodeTableLines{cDefaultMaxCodeTableLines};
std::atomic<int64_t> gMaxPatterns{cDefaultMaxPatterns};
}  // namespace

int64_t JBIG2Limits::GetMaxPixels()
{
    return gMaxPixels;
}

void JBIG2Limits::SetMaxPixels(int64_t pixels)
{
    gMaxPixels = pixels;
}

int64_t JBIG2Limits::GetMaxSide()
{
    return gMaxSide;
}

// Larger requests are cut down: asking for 2^40 stores 2^31 - 1.
void JBIG2Limits::SetMaxSide(int64_t side)
{
    // Bitmaps keep their sides in 32-bit integers.
    gMaxSide = side < cDefaultMaxSide ? side : cDefaultMaxSide;
}

int64_t JBIG2Limits::GetMaxReferredSegments()
{
    return gMaxReferred;
}

void JBIG2Limits::SetMaxReferredSegments(int64_t count)
{
    gMaxReferred = count;
}

int64_t JBIG2Limits::GetMaxSymbols()
{
    return gMaxSymbols;
}

void JBIG2Limits::SetMaxSymbols(int64_t count)
{
    gMaxSymbols = count;
}

int64_t JBIG2Limits::GetMaxInstances()
{
    return gMaxInstances;
}

void JBIG2Limits::SetMaxInstances(int64_t count)
{
    gMaxInstances = count;
}

int64_t JBIG2Limits::GetMaxCodeTableLines()
{
    return gMaxCodeTableLines;
}

void JBIG2Limits::SetMaxCodeTableLines(int64_t lines)
{
    gMaxCodeTableLines = lines;
}

int64_t JBIG2Limits::GetMaxPatterns()
{
    return gMaxPatterns;
}

void JBIG2Limits::SetMaxPatterns(int64_t patterns)
{
    gMaxPatterns = patterns;
}

void JBIG2Limits::Restore()
{
    gMaxPixels = cDefaultMaxPixels;
    gMaxSide = cDefaultMaxSide;
    gMaxReferred = cDefaultMaxReferred;
    gMaxSymbols = cDefaultMaxSymbols;
    gMaxInstances = cDefaultMaxInstances;
    gMaxCodeTableLines = cDefaultMaxCodeTableLines;
    gMaxPatterns = cDefaultMaxPatterns;
}

bool JBIG2Limits::BitmapFits(int64_t width, int64_t height)
{
    const int64_t side = GetMaxSide();
    // Each side is at most 2^31 - 1 here, so the product stays below 2^62 and cannot overflow.
    // Example: 40000 by 30000 is 1.2e9 pixels, which is over the default 2^30, so the result is
    // false.
    if (width < 0 || height < 0 || width > side || height > side)
        return false;
    return width * height <= GetMaxPixels();
}
