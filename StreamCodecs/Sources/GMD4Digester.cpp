#include "GMD4Digester.h"

#include <cstring>

#include "GBuffer.h"
#include "GInStream.h"

GMD4Digester::GMD4Digester()
{
    mState[0] = 0x67452301;
    mState[1] = 0xefcdab89;
    mState[2] = 0x98badcfe;
    mState[3] = 0x10325476;
    mCount[0] = mCount[1] = 0;
    std::memset(mBuffer, 0, sizeof mBuffer);
}

void GMD4Digester::Update(const unsigned char* bytes, uint32_t count)
{
    uint32_t index = (mCount[0] >> 3) & 0x3F;
    const uint32_t bits = count << 3;
    mCount[0] += bits;
    if (mCount[0] < bits)
        ++mCount[1];
    mCount[1] += count >> 29;

    uint32_t i = 0;
    const uint32_t partLen = 64 - index;
    if (count >= partLen) {
        std::memcpy(mBuffer + index, bytes, partLen);
        Transform(mState, mBuffer);
        // Whole blocks of the input are transformed where they lie.
        for (i = partLen; i + 63 < count; i += 64)
            Transform(mState, bytes + i);
        index = 0;
    }
    if (count > i)
        std::memcpy(mBuffer + index, bytes + i, count - i);
}

void GMD4Digester::Update(const GBuffer& bytes)
{
    Update(bytes.GetPtr(), uint32_t(bytes.GetLength()));
}

void GMD4Digester::Update(GInStream& stream)
{
    GBuffer piece;
    while (stream.Read(piece, 1048576) > 0)
        Update(piece);
}

void GMD4Digester::Finalize(unsigned char* const digest)
{
    unsigned char bits[8];
    Encode(bits, mCount, 8);
    static const unsigned char cPadding[64] = {0x80};
    const uint32_t index = (mCount[0] >> 3) & 0x3F;
    Update(cPadding, index < 56 ? 56 - index : 120 - index);
    Update(bits, 8);
    Encode(digest, mState, 16);
}

void GMD4Digester::Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t x[16];
    Decode(x, block, 64);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    FF(a, b, c, d, x[0], 3);
    FF(d, a, b, c, x[1], 7);
    FF(c, d, a, b, x[2], 11);
    FF(b, c, d, a, x[3], 19);
    FF(a, b, c, d, x[4], 3);
    FF(d, a, b, c, x[5], 7);
    FF(c, d, a, b, x[6], 11);
    FF(b, c, d, a, x[7], 19);
    FF(a, b, c, d, x[8], 3);
    FF(d, a, b, c, x[9], 7);
    FF(c, d, a, b, x[10], 11);
    FF(b, c, d, a, x[11], 19);
    FF(a, b, c, d, x[12], 3);
    FF(d, a, b, c, x[13], 7);
    FF(c, d, a, b, x[14], 11);
    FF(b, c, d, a, x[15], 19);

    GG(a, b, c, d, x[0], 3);
    GG(d, a, b, c, x[4], 5);
    GG(c, d, a, b, x[8], 9);
    GG(b, c, d, a, x[12], 13);
    GG(a, b, c, d, x[1], 3);
    GG(d, a, b, c, x[5], 5);
    GG(c, d, a, b, x[9], 9);
    GG(b, c, d, a, x[13], 13);
    GG(a, b, c, d, x[2], 3);
    GG(d, a, b, c, x[6], 5);
    GG(c, d, a, b, x[10], 9);
    GG(b, c, d, a, x[14], 13);
    GG(a, b, c, d, x[3], 3);
    GG(d, a, b, c, x[7], 5);
    GG(c, d, a, b, x[11], 9);
    GG(b, c, d, a, x[15], 13);

    HH(a, b, c, d, x[0], 3);
    HH(d, a, b, c, x[8], 9);
    HH(c, d, a, b, x[4], 11);
    HH(b, c, d, a, x[12], 15);
    HH(a, b, c, d, x[2], 3);
    HH(d, a, b, c, x[10], 9);
    HH(c, d, a, b, x[6], 11);
    HH(b, c, d, a, x[14], 15);
    HH(a, b, c, d, x[1], 3);
    HH(d, a, b, c, x[9], 9);
    HH(c, d, a, b, x[5], 11);
    HH(b, c, d, a, x[13], 15);
    HH(a, b, c, d, x[3], 3);
    HH(d, a, b, c, x[11], 9);
    HH(c, d, a, b, x[7], 11);
    HH(b, c, d, a, x[15], 15);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void GMD4Digester::Encode(unsigned char* output, const uint32_t* input, uint32_t len)
{
    for (uint32_t i = 0, j = 0; j < len; ++i, j += 4) {
        output[j] = (unsigned char)(input[i]);
        output[j + 1] = (unsigned char)(input[i] >> 8);
        output[j + 2] = (unsigned char)(input[i] >> 16);
        output[j + 3] = (unsigned char)(input[i] >> 24);
    }
}

void GMD4Digester::Decode(uint32_t* output, const unsigned char* input, uint32_t len)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The machine's own order is the digest's: one copy does it.
    std::memcpy(output, input, len);
#else
    for (uint32_t i = 0, j = 0; j < len; ++i, j += 4)
        output[i] = uint32_t(input[j]) | uint32_t(input[j + 1]) << 8 | uint32_t(input[j + 2]) << 16 |
                    uint32_t(input[j + 3]) << 24;
#endif
}
