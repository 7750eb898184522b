#pragma once
#include <cstdint>
#include <cstring>

// GBuffer's hash: h = length, then for every byte h = (h >> 28) ^ (h << 4) ^
// byte, a rotation by four bits and an exclusive or. Eight rotations by four
// bring h back to itself, and exclusive or is linear, so eight bytes at a
// time fold in as one value, and all whole groups of eight fold into one
// word before that value is made. The result is the byte loop's, bit for bit.
namespace GByteHash {

inline uint32_t RotateLeft(uint32_t value, unsigned bits)
{
    bits &= 31;
    return bits == 0 ? value : (value << bits) | (value >> (32 - bits));
}

inline uint32_t Step(uint32_t h, unsigned char byte)
{
    return RotateLeft(h, 4) ^ byte;
}

// Bytes 0, 2, 4, 6 of a word (little-endian) as one 32-bit value, byte 0 lowest.
inline uint32_t EvenBytes(uint64_t word)
{
    word &= 0x00FF00FF00FF00FFull;
    word = (word | (word >> 8)) & 0x0000FFFF0000FFFFull;
    return uint32_t(word | (word >> 16));
}

// What eight bytes b0..b7 (in the order hashed) add to h: byte i rotated by
// 4 * (7 - i).
inline uint32_t FoldWord(uint64_t word)
{
    return RotateLeft(__builtin_bswap32(EvenBytes(word)), 4) ^ __builtin_bswap32(EvenBytes(word >> 8));
}

inline uint64_t LoadWord(const unsigned char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Continues h over count bytes.
inline uint32_t Continue(uint32_t h, const unsigned char* bytes, int32_t count)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read little-endian");
    uint64_t folded = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        folded ^= LoadWord(bytes + i);
    h ^= FoldWord(folded);
    for (; i < count; ++i)
        h = Step(h, bytes[i]);
    return h;
}

inline uint32_t Of(const unsigned char* bytes, int32_t count)
{
    return Continue(uint32_t(count), bytes, count);
}

// The hash of the UTF-16 form (units in machine order) of text of ASCII
// bytes, from the bytes: a unit c then adds bytes c and 0, so four ASCII
// bytes make eight hashed bytes and fold in as one 32-bit word.
inline uint32_t OfWidenedASCII(const unsigned char* bytes, int32_t count)
{
    uint32_t h = uint32_t(2 * count);
    uint32_t folded = 0;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        folded ^= word;
    }
    h ^= RotateLeft(__builtin_bswap32(folded), 4);
    for (; i < count; ++i)
        h = Step(Step(h, bytes[i]), 0);
    return h;
}

}  // namespace GByteHash
