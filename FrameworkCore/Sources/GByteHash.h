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

// The hash of a UTF-16 form (units in machine order) built unit by unit,
// without the bytes in one place. Byte j of n hashed bytes ends up rotated by
// 4 * (n - 1 - j), which depends on j only through j mod 8 and on n only
// through n mod 8: each unit goes into the lane of its place modulo four
// units, and the length counts only at the end.
class UnitFolder {
public:
    void Add(char16_t unit)
    {
        mFolded ^= uint64_t(unit) << (16 * (mUnits & 3));
        ++mUnits;
    }
    // `count` bytes that stand for the units of their values, from the next
    // unit on: whole words of them XORed together (eight units apart, they
    // share lanes), then the bytes of a last word, the bytes after them zero.
    // Such units have no high bytes, so only the even lanes take them: their
    // low bytes are kept as four bytes, a lane each, rotated by their place.
    void AddWidened(uint64_t bytes, uint32_t count)
    {
        mLowBytes ^= RotateLeft(uint32_t(bytes) ^ uint32_t(bytes >> 32), 8 * (mUnits & 3));
        mUnits += count;
    }
    // `count` units from the next on, their low and high bytes already
    // folded into lanes, unit k of them in lane k mod 4.
    void AddFolded(uint32_t lowBytes, uint32_t highBytes, uint32_t count)
    {
        const unsigned lane = 8 * (mUnits & 3);
        mLowBytes ^= RotateLeft(lowBytes, lane);
        mHighBytes ^= RotateLeft(highBytes, lane);
        mUnits += count;
    }
    // Takes back the last unit added.
    void RemoveLast(char16_t unit)
    {
        --mUnits;
        mFolded ^= uint64_t(unit) << (16 * (mUnits & 3));
    }
    uint32_t GetCount() const { return mUnits; }
    uint32_t Finish() const
    {
        // FoldWord of the even lanes and of the odd lanes alone.
        uint32_t folded = RotateLeft(__builtin_bswap32(mLowBytes), 4) ^ __builtin_bswap32(mHighBytes);
        if (mFolded != 0)
            folded ^= FoldWord(mFolded);
        const uint32_t length = 2 * mUnits;
        return RotateLeft(length ^ folded, 4 * (length & 7));
    }

private:
    uint64_t mFolded = 0;
    uint32_t mLowBytes = 0;
    uint32_t mHighBytes = 0;
    uint32_t mUnits = 0;
};

}  // namespace GByteHash
