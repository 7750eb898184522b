#pragma once
#include <cstdint>

// Bounds on what JBIG2 data may ask the decoder to allocate or read. Every
// size and count taken from the data is checked against them first; one over
// its bound abandons its segment like a truncated one. Process-wide settings,
// read at each check; set them before decoding starts.
class JBIG2Limits {
public:
    // Pixels of any one bitmap (2^30 by default).
    static int64_t GetMaxPixels();
    static void SetMaxPixels(int64_t pixels);
    // Width or height of any one bitmap (2^31 - 1 by default).
    static int64_t GetMaxSide();
    static void SetMaxSide(int64_t side);
    // Referred-to segments of one header (65,536 by default); a header that
    // announces more ends the reading.
    static int64_t GetMaxReferredSegments();
    static void SetMaxReferredSegments(int64_t count);
    // Symbols of one symbol dictionary or text region, input symbols
    // included (2^20 by default). The new symbols of one dictionary also
    // share the pixel bound between them.
    static int64_t GetMaxSymbols();
    static void SetMaxSymbols(int64_t count);
    // Symbol instances of one text region (2^22 by default). The symbols a
    // region places cover at most four times the pixel bound in all.
    static int64_t GetMaxInstances();
    static void SetMaxInstances(int64_t count);

    // Lines of one code table segment (65,536 by default).
    static int64_t GetMaxCodeTableLines();
    static void SetMaxCodeTableLines(int64_t lines);
    // Patterns of one pattern dictionary (65,536 by default).
    static int64_t GetMaxPatterns();
    static void SetMaxPatterns(int64_t patterns);

    // Back to the defaults.
    static void Restore();

    // Whether a bitmap of that size is within the limits.
    static bool BitmapFits(int64_t width, int64_t height);
};
