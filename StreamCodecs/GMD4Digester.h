#pragma once
#include <cstdint>

class GBuffer;
class GInStream;

// The MD4 message digest (RFC 1320) over bytes given piecemeal: from memory,
// a buffer or the rest of a stream. Plain data: a copy carries the digest
// state on independently. Finalize leaves the padded state behind, so a new
// digest needs a new digester.
class GMD4Digester {
public:
    GMD4Digester();

    void Update(const unsigned char* bytes, uint32_t count);
    void Update(const GBuffer& bytes);
    // Reads the stream from its current position in pieces of up to 1 MiB
    // until a Read gives 0 or less.
    void Update(GInStream& stream);
    // Pads, adds the length and writes the 16 digest bytes.
    void Finalize(unsigned char* const digest);

private:
    static uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
    static uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
    static uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
    static uint32_t ROTATE_LEFT(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
    static void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s)
    {
        a = ROTATE_LEFT(a + F(b, c, d) + x, s);
    }
    static void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s)
    {
        a = ROTATE_LEFT(a + G(b, c, d) + x + 0x5a827999u, s);
    }
    static void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s)
    {
        a = ROTATE_LEFT(a + H(b, c, d) + x + 0x6ed9eba1u, s);
    }
    // One 64-byte block into the state.
    static void Transform(uint32_t state[4], const unsigned char block[64]);
    // Words to little-endian bytes and back; len counts bytes.
    static void Encode(unsigned char* output, const uint32_t* input, uint32_t len);
    static void Decode(uint32_t* output, const unsigned char* input, uint32_t len);

    uint32_t mState[4];
    uint32_t mCount[2];  // bits, low word first
    unsigned char mBuffer[64];
};
