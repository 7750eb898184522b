// The Mac Roman guess: how plausible the high bytes are as Mac Roman text
// against how plausible they are as Windows Latin (code page 1252) text.
#include "GBQCEncode.h"

#include <cstdint>

namespace GBQCEncode {

namespace {

// Scores of the bytes 0x80 to 0xFF, one row per high hex digit. Constant
// data, so complete before any thread can read it.
constexpr uint8_t kMacRomanScore[128] = {
    3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 8_
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // 9_
    1, 1, 2, 2, 1, 1, 1, 4, 2, 2, 2, 1, 1, 1, 3, 3,  // A_
    1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4,  // B_
    2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 3, 3, 3, 3, 4,  // C_
    1, 1, 1, 1, 1, 1, 1, 1, 4, 3, 1, 2, 1, 1, 1, 1,  // D_
    1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // E_
    0, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // F_
};

constexpr uint8_t kWindowsLatinScore[128] = {
    2, 0, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 3, 0, 3, 0,  // 8_
    0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 4, 0, 3, 3,  // 9_
    0, 1, 2, 2, 1, 2, 1, 1, 1, 2, 1, 1, 1, 0, 2, 1,  // A_
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,  // B_
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // C_
    3, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 1, 4,  // D_
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  // E_
    4, 4, 4, 4, 4, 4, 4, 1, 4, 4, 4, 4, 4, 4, 1, 4,  // F_
};

}  // namespace

bool seemsMacRoman(const QByteArray& data)
{
    int64_t sum = 0;
    for (const char c : data) {
        const uint8_t byte = uint8_t(c);
        if (byte >= 0x80)
            sum += int(kMacRomanScore[byte - 0x80]) - int(kWindowsLatinScore[byte - 0x80]);
    }
    return sum > 1;
}

}  // namespace GBQCEncode
