#pragma once
#include <cstdint>
#include <string>

// JP2 boxes typed byte by byte for the JPEG 2000 box tests: big-endian
// numbers, boxes with their length fields, and the usual boxes of a file.
namespace JPXTest {

inline std::string BE(uint64_t value, int n)
{
    std::string s;
    for (int shift = 8 * (n - 1); shift >= 0; shift -= 8)
        s += char((value >> shift) & 0xFF);
    return s;
}
inline std::string U8(uint64_t v) { return BE(v, 1); }
inline std::string U16(uint64_t v) { return BE(v, 2); }
inline std::string U32(uint64_t v) { return BE(v, 4); }
inline std::string U64(uint64_t v) { return BE(v, 8); }

// A box with the length field given as it is.
inline std::string RawBox(uint32_t lbox, const std::string& type, const std::string& content)
{
    return U32(lbox) + type + content;
}
// A box whose length field is right.
inline std::string Box(const std::string& type, const std::string& content)
{
    return RawBox(uint32_t(content.size() + 8), type, content);
}
// A box with LBox 1 and the length in XLBox.
inline std::string XBox(const std::string& type, const std::string& content)
{
    return U32(1) + type + U64(content.size() + 16) + content;
}
// A box running to the end (LBox 0).
inline std::string OpenBox(const std::string& type, const std::string& content)
{
    return RawBox(0, type, content);
}

inline std::string Signature()
{
    return Box("jP  ", U32(0x0D0A870A));
}
inline std::string FileType(const std::string& brand, const std::string& compatible)
{
    return Box("ftyp", brand + U32(0) + compatible);
}
inline std::string ImageHeader(uint32_t height, uint32_t width, uint16_t components, uint8_t bpcByte,
                               uint8_t compression = 7)
{
    return Box("ihdr", U32(height) + U32(width) + U16(components) + U8(bpcByte) + U8(compression) + U8(0) + U8(0));
}
inline std::string Enumerated(uint32_t space, int precedence = 0, int approximation = 1)
{
    return Box("colr", U8(1) + U8(uint8_t(precedence)) + U8(approximation) + U32(space));
}
inline std::string Profile(const std::string& icc, int method = 2, int precedence = 0, int approximation = 1)
{
    return Box("colr", U8(method) + U8(uint8_t(precedence)) + U8(approximation) + icc);
}

}  // namespace JPXTest
