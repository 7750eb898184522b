#pragma once
#include <cstdint>

class GBuffer;

// Single hexadecimal digits.
bool IsHexNum(char c);
// 0 to 15 for a digit of either case, -1 for any other character.
int32_t HexToInt(char c);
// The lower-case digit of the low four bits of v.
char IntToHex(int32_t v);

// Whole buffers to and from hexadecimal text.
class GHexSupport {
public:
    // Appends the lower-case hex text of data, without end marker.
    static void SetToHexBuffer(const GBuffer& data, GBuffer& out);
    // Appends the bytes of hex text; a character that is neither a digit,
    // white space nor ">" throws GSimpleException 2452.
    static void SetFromHexBuffer(const GBuffer& hex, GBuffer& out);
    // Replaces out with the bytes of n hex digits (pairs, high digit first),
    // as compiled string tables hold their texts: a decoded backslash
    // character followed by 'n' becomes the platform line end, followed by 't'
    // a tab. Reads no further than the n digits; a last odd digit is ignored.
    static void SetFromHexArray(const unsigned char* digits, int32_t n, GBuffer& out);
};
