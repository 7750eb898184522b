#include "Rijndael.h"

#include <array>

namespace {

// The tables are made at compile time from FIPS-197's definitions: the S-box
// is the multiplicative inverse in GF(2^8) followed by the affine transform,
// and each round table combines a substituted byte with one column of the
// (inverse) column mixing.

constexpr uint8_t XTime(uint8_t x)
{
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    for (; b; b >>= 1) {
        if (b & 1)
            product ^= a;
        a = XTime(a);
    }
    return product;
}

constexpr uint8_t Inverse(uint8_t x)
{
    if (x == 0)
        return 0;
    // x^254 is the inverse in the field of 256 elements.
    uint8_t result = 1;
    uint8_t square = x;
    for (int e = 254; e; e >>= 1) {
        if (e & 1)
            result = Multiply(result, square);
        square = Multiply(square, square);
    }
    return result;
}

constexpr uint8_t RotateByte(uint8_t x, int n)
{
    return uint8_t((x << n) | (x >> (8 - n)));
}

struct Tables {
    std::array<uint8_t, 256> sbox{};
    std::array<uint8_t, 256> inverseSbox{};
    std::array<std::array<uint32_t, 256>, 4> te{};
    std::array<std::array<uint32_t, 256>, 4> td{};

    constexpr Tables()
    {
        for (int i = 0; i < 256; ++i) {
            const uint8_t b = Inverse(uint8_t(i));
            const uint8_t s =
                uint8_t(b ^ RotateByte(b, 1) ^ RotateByte(b, 2) ^ RotateByte(b, 3) ^ RotateByte(b, 4) ^ 0x63);
            sbox[i] = s;
            inverseSbox[s] = uint8_t(i);
        }
        for (int i = 0; i < 256; ++i) {
            const uint8_t s = sbox[i];
            const uint32_t e = uint32_t(Multiply(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | Multiply(s, 3);
            const uint8_t v = inverseSbox[i];
            const uint32_t d = uint32_t(Multiply(v, 14)) << 24 | uint32_t(Multiply(v, 9)) << 16 |
                               uint32_t(Multiply(v, 13)) << 8 | Multiply(v, 11);
            for (int r = 0; r < 4; ++r) {
                te[r][i] = r == 0 ? e : (e >> (8 * r)) | (e << (32 - 8 * r));
                td[r][i] = r == 0 ? d : (d >> (8 * r)) | (d << (32 - 8 * r));
            }
        }
    }
};

constexpr Tables cTables;
constexpr const std::array<uint8_t, 256>& S = cTables.sbox;
constexpr const std::array<uint8_t, 256>& Si = cTables.inverseSbox;
constexpr const std::array<uint32_t, 256>& Te0 = cTables.te[0];
constexpr const std::array<uint32_t, 256>& Te1 = cTables.te[1];
constexpr const std::array<uint32_t, 256>& Te2 = cTables.te[2];
constexpr const std::array<uint32_t, 256>& Te3 = cTables.te[3];
constexpr const std::array<uint32_t, 256>& Td0 = cTables.td[0];
constexpr const std::array<uint32_t, 256>& Td1 = cTables.td[1];
constexpr const std::array<uint32_t, 256>& Td2 = cTables.td[2];
constexpr const std::array<uint32_t, 256>& Td3 = cTables.td[3];

static_assert(S[0x00] == 0x63 && S[0x53] == 0xed && Si[0x63] == 0x00, "FIPS-197 figure 7");

inline uint32_t Load(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline void Store(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline uint32_t SubWord(uint32_t w)
{
    return uint32_t(S[w >> 24]) << 24 | uint32_t(S[(w >> 16) & 0xff]) << 16 | uint32_t(S[(w >> 8) & 0xff]) << 8 |
           S[w & 0xff];
}

int RoundsFor(int keybits)
{
    switch (keybits) {
    case 128:
        return 10;
    case 192:
        return 12;
    case 256:
        return 14;
    default:
        return 0;
    }
}

}  // namespace

int rijndaelSetupEncrypt(uint32_t* rk, const unsigned char* key, int keybits)
{
    const int nrounds = RoundsFor(keybits);
    if (nrounds == 0)
        return 0;
    const int nk = keybits / 32;
    const int total = 4 * (nrounds + 1);
    for (int i = 0; i < nk; ++i)
        rk[i] = Load(key + 4 * i);
    uint32_t rcon = 0x01;
    for (int i = nk; i < total; ++i) {
        uint32_t temp = rk[i - 1];
        if (i % nk == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
            rcon = XTime(uint8_t(rcon));
        } else if (nk > 6 && i % nk == 4) {
            temp = SubWord(temp);
        }
        rk[i] = rk[i - nk] ^ temp;
    }
    return nrounds;
}

int rijndaelSetupDecrypt(uint32_t* rk, const unsigned char* key, int keybits)
{
    const int nrounds = rijndaelSetupEncrypt(rk, key, keybits);
    if (nrounds == 0)
        return 0;
    for (int i = 0, j = 4 * nrounds; i < j; i += 4, j -= 4)
        for (int k = 0; k < 4; ++k) {
            const uint32_t t = rk[i + k];
            rk[i + k] = rk[j + k];
            rk[j + k] = t;
        }
    // Td[S[b]] is the inverse column mixing of byte b alone.
    for (int i = 4; i < 4 * nrounds; ++i) {
        const uint32_t w = rk[i];
        rk[i] = Td0[S[w >> 24]] ^ Td1[S[(w >> 16) & 0xff]] ^ Td2[S[(w >> 8) & 0xff]] ^ Td3[S[w & 0xff]];
    }
    return nrounds;
}

void rijndaelEncrypt(const uint32_t* rk, int nrounds, const unsigned char plaintext[16], unsigned char ciphertext[16])
{
    uint32_t s0 = Load(plaintext) ^ rk[0];
    uint32_t s1 = Load(plaintext + 4) ^ rk[1];
    uint32_t s2 = Load(plaintext + 8) ^ rk[2];
    uint32_t s3 = Load(plaintext + 12) ^ rk[3];
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        const uint32_t t0 = Te0[s0 >> 24] ^ Te1[(s1 >> 16) & 0xff] ^ Te2[(s2 >> 8) & 0xff] ^ Te3[s3 & 0xff] ^ rk[0];
        const uint32_t t1 = Te0[s1 >> 24] ^ Te1[(s2 >> 16) & 0xff] ^ Te2[(s3 >> 8) & 0xff] ^ Te3[s0 & 0xff] ^ rk[1];
        const uint32_t t2 = Te0[s2 >> 24] ^ Te1[(s3 >> 16) & 0xff] ^ Te2[(s0 >> 8) & 0xff] ^ Te3[s1 & 0xff] ^ rk[2];
        const uint32_t t3 = Te0[s3 >> 24] ^ Te1[(s0 >> 16) & 0xff] ^ Te2[(s1 >> 8) & 0xff] ^ Te3[s2 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last round has no column mixing: substituted bytes, shifted rows.
    const auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return (uint32_t(S[a >> 24]) << 24 | uint32_t(S[(b >> 16) & 0xff]) << 16 | uint32_t(S[(c >> 8) & 0xff]) << 8 |
                S[d & 0xff]) ^
               k;
    };
    Store(ciphertext, last(s0, s1, s2, s3, rk[0]));
    Store(ciphertext + 4, last(s1, s2, s3, s0, rk[1]));
    Store(ciphertext + 8, last(s2, s3, s0, s1, rk[2]));
    Store(ciphertext + 12, last(s3, s0, s1, s2, rk[3]));
}

void rijndaelDecrypt(const uint32_t* rk, int nrounds, const unsigned char ciphertext[16], unsigned char plaintext[16])
{
    uint32_t s0 = Load(ciphertext) ^ rk[0];
    uint32_t s1 = Load(ciphertext + 4) ^ rk[1];
    uint32_t s2 = Load(ciphertext + 8) ^ rk[2];
    uint32_t s3 = Load(ciphertext + 12) ^ rk[3];
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        const uint32_t t0 = Td0[s0 >> 24] ^ Td1[(s3 >> 16) & 0xff] ^ Td2[(s2 >> 8) & 0xff] ^ Td3[s1 & 0xff] ^ rk[0];
        const uint32_t t1 = Td0[s1 >> 24] ^ Td1[(s0 >> 16) & 0xff] ^ Td2[(s3 >> 8) & 0xff] ^ Td3[s2 & 0xff] ^ rk[1];
        const uint32_t t2 = Td0[s2 >> 24] ^ Td1[(s1 >> 16) & 0xff] ^ Td2[(s0 >> 8) & 0xff] ^ Td3[s3 & 0xff] ^ rk[2];
        const uint32_t t3 = Td0[s3 >> 24] ^ Td1[(s2 >> 16) & 0xff] ^ Td2[(s1 >> 8) & 0xff] ^ Td3[s0 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return (uint32_t(Si[a >> 24]) << 24 | uint32_t(Si[(b >> 16) & 0xff]) << 16 |
                uint32_t(Si[(c >> 8) & 0xff]) << 8 | Si[d & 0xff]) ^
               k;
    };
    Store(plaintext, last(s0, s3, s2, s1, rk[0]));
    Store(plaintext + 4, last(s1, s0, s3, s2, rk[1]));
    Store(plaintext + 8, last(s2, s1, s0, s3, rk[2]));
    Store(plaintext + 12, last(s3, s2, s1, s0, rk[3]));
}
