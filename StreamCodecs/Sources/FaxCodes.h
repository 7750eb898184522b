#pragma once
// The code lists of ITU-T T.4 and T.6, typed from the recommendations: run
// lengths of white and black (terminating codes 0 to 63, make-up codes 64 to
// 1728 per colour, the extended make-up codes 1792 to 2560 both colours
// share) and the two-dimensional mode codes.
#include <cstdint>

namespace FaxCodes {

struct Code {
    int32_t value;      // a run length, or a Mode
    const char* bits;   // the code word, first bit first
};

enum Mode : int32_t {
    ePass,
    eHorizontal,
    eV0,
    eVR1,
    eVR2,
    eVR3,
    eVL1,
    eVL2,
    eVL3,
    eExtension,  // 0000001 and three more bits: uncompressed mode
};

extern const Code cWhite[];
extern const int32_t cWhiteCount;
extern const Code cBlack[];
extern const int32_t cBlackCount;
// Shared by both colours, runs of 1792 to 2560.
extern const Code cExtendedMakeUp[];
extern const int32_t cExtendedMakeUpCount;
extern const Code cModes[];
extern const int32_t cModeCount;

// An entry of the decoding tables: what the next bits of a stream are.
enum Kind : uint8_t {
    eInvalid,     // no code begins with these bits
    eTerminating, // a run of value < 64 that ends the run
    eMakeUp,      // a run of value, a multiple of 64, that more codes follow
    eEndOfLine,   // eleven zero bits (the 1 that ends the code is not part)
    eModeCode,    // a two-dimensional mode (value is a Mode)
};

struct Entry {
    Kind kind;
    uint8_t length;  // bits taken by the code
    uint16_t value;
};

// Lookup by the next 12 (white), 13 (black) or 7 (modes) bits, the first bit
// of the stream as the highest bit of the index.
const int cWhiteBits = 12;
const int cBlackBits = 13;
const int cModeBits = 7;
const Entry* WhiteTable();
const Entry* BlackTable();
const Entry* ModeTable();

}  // namespace FaxCodes
