#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GAESEnDeCrypt.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"
#include "Rijndael.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::FilterCase;
using FilterTest::FilterData;

const int32_t cInvalidDataToDecode = 2452;
const int32_t cUnexpectedEnd = 2453;
const int32_t cInvalidDataToEncode = 2462;
const int32_t cIncorrectKeyLength = 2463;

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const std::string& bytes)
{
    static const char cDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += cDigits[c >> 4];
        hex += cDigits[c & 15];
    }
    return hex;
}

const unsigned char* U(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// FIPS-197 appendix C: the plaintext 00112233...ff under the keys 000102...
TEST(Rijndael, GivesTheFIPS197ExamplesBothWays)
{
    struct Example {
        int bits;
        int rounds;
        const char* cipher;
    };
    const Example examples[] = {{128, 10, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                                {192, 12, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                                {256, 14, "8ea2b7ca516745bfeafc49904b496089"}};
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (const Example& e : examples) {
        std::string key;
        for (int i = 0; i < e.bits / 8; ++i)
            key += char(i);
        std::vector<uint32_t> rk(size_t(e.bits / 8 + 28), 0xdeadbeef);
        ASSERT_EQ(rijndaelSetupEncrypt(rk.data(), U(key), e.bits), e.rounds);
        unsigned char block[16];
        rijndaelEncrypt(rk.data(), e.rounds, U(plain), block);
        EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(block), 16)), e.cipher) << e.bits;
        // The first round key is the key itself, the first word high byte first.
        EXPECT_EQ(rk[1], 0x04050607u);

        std::vector<uint32_t> dk(rk.size());
        ASSERT_EQ(rijndaelSetupDecrypt(dk.data(), U(key), e.bits), e.rounds);
        // The inverse cipher starts with the last encryption round key.
        EXPECT_EQ(dk[0], rk[4 * size_t(e.rounds)]);
        rijndaelDecrypt(dk.data(), e.rounds, block, block);  // in place
        EXPECT_EQ(ToHex(std::string(reinterpret_cast<char*>(block), 16)), ToHex(plain)) << e.bits;
    }
    uint32_t rk[60];
    for (int bits : {0, 64, 127, 129, 160, 512})
        EXPECT_EQ(rijndaelSetupEncrypt(rk, U(std::string(64, 'k')), bits), 0) << bits;
    EXPECT_EQ(rijndaelSetupDecrypt(rk, U(std::string(64, 'k')), 160), 0);
}

// SP 800-38A appendix F.1 and F.2.
const std::string cSPPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string cSPVector = FromHex("000102030405060708090a0b0c0d0e0f");

struct SPExample {
    int bits;
    GAESEnDeCrypt::AESMode mode;
    const char* key;
    const char* cipher;
};

const SPExample cSPExamples[] = {
    {128, GAESEnDeCrypt::eECB, "2b7e151628aed2a6abf7158809cf4f3c",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
    {192, GAESEnDeCrypt::eECB, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
    {256, GAESEnDeCrypt::eECB, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {128, GAESEnDeCrypt::eCBC, "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {192, GAESEnDeCrypt::eCBC, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {256, GAESEnDeCrypt::eCBC, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

std::string Run(const std::string& data, const std::string& key, GAESEnDeCrypt::AESDirection direction,
                GAESEnDeCrypt::AESMode mode, const std::string& vector, int32_t request = 4096)
{
    GBuffer in = Buf(data);
    GAESEnDeCrypt filter(new GMemoryInStream(in), Buf(key), direction, mode, Buf(vector));
    return ReadAll(filter, request);
}

std::string Encrypt(const std::string& data, const std::string& key, GAESEnDeCrypt::AESMode mode,
                    const std::string& vector = std::string(), int32_t request = 4096)
{
    return Run(data, key, GAESEnDeCrypt::eEncrypt, mode, vector, request);
}

std::string Decrypt(const std::string& data, const std::string& key, GAESEnDeCrypt::AESMode mode,
                    int32_t request = 4096)
{
    return Run(data, key, GAESEnDeCrypt::eDecrypt, mode, std::string(), request);
}

// The openssl command's encryption (PKCS #7 padding), as an oracle.
std::string OpenSSLEncrypt(const std::string& data, const std::string& key, GAESEnDeCrypt::AESMode mode,
                           const std::string& vector)
{
    const std::string cipher =
        "-aes-" + std::to_string(8 * key.size()) + (mode == GAESEnDeCrypt::eCBC ? "-cbc" : "-ecb");
    std::vector<std::string> argv = {"openssl", "enc", cipher, "-K", ToHex(key)};
    if (mode == GAESEnDeCrypt::eCBC) {
        argv.push_back("-iv");
        argv.push_back(ToHex(vector));
    }
    const OracleTools::ToolResult r = OracleTools::Run(argv, data);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST(AESEnDeCrypt, GivesTheSP80038AExamplesAndOnePaddingBlock)
{
    for (const SPExample& e : cSPExamples) {
        const bool cbc = e.mode == GAESEnDeCrypt::eCBC;
        const std::string key = FromHex(e.key);
        const std::string out = Encrypt(cSPPlain, key, e.mode, cbc ? cSPVector : std::string());
        const std::string lead = cbc ? cSPVector : std::string();
        ASSERT_EQ(out.size(), lead.size() + 80) << e.bits << (cbc ? " CBC" : " ECB");
        EXPECT_EQ(ToHex(out.substr(0, lead.size())), ToHex(lead));
        EXPECT_EQ(ToHex(out.substr(lead.size(), 64)), e.cipher) << e.bits << (cbc ? " CBC" : " ECB");
        // The padding block: sixteen bytes of 16, ciphered as openssl does.
        EXPECT_EQ(ToHex(out.substr(lead.size())), ToHex(OpenSSLEncrypt(cSPPlain, key, e.mode, cSPVector)));
        EXPECT_EQ(ToHex(Decrypt(out, key, e.mode)), ToHex(cSPPlain));
    }
}

TEST(AESEnDeCrypt, AgreesWithOpenSSLOnLengthsUpToOneHundred)
{
    std::mt19937 gen(38);
    std::vector<size_t> lengths = {0, 1, 15, 16, 17, 31, 32, 33, 48, 99, 100};
    for (int i = 0; i < 5; ++i)
        lengths.push_back(gen() % 101);
    for (size_t keyBytes : {16, 24, 32}) {
        for (GAESEnDeCrypt::AESMode mode : {GAESEnDeCrypt::eECB, GAESEnDeCrypt::eCBC}) {
            const std::string key = RandomBytes(gen(), keyBytes);
            for (size_t n : lengths) {
                const std::string data = RandomBytes(gen(), n);
                const std::string vector = RandomBytes(gen(), 16);
                const bool cbc = mode == GAESEnDeCrypt::eCBC;
                const std::string out = Encrypt(data, key, mode, cbc ? vector : std::string(), 1 + gen() % 40);
                const std::string expected =
                    (cbc ? vector : std::string()) + OpenSSLEncrypt(data, key, mode, vector);
                EXPECT_EQ(ToHex(out), ToHex(expected)) << keyBytes * 8 << (cbc ? " CBC " : " ECB ") << n;
                EXPECT_EQ(ToHex(Decrypt(out, key, mode, 1 + gen() % 40)), ToHex(data));
            }
        }
    }
}

TEST(AESEnDeCrypt, FramesBlocksAsTheLayoutSays)
{
    const std::string key(16, 'k');
    EXPECT_EQ(Encrypt("", key, GAESEnDeCrypt::eECB).size(), 16u);
    EXPECT_EQ(Decrypt(Encrypt("", key, GAESEnDeCrypt::eECB), key, GAESEnDeCrypt::eECB), "");
    EXPECT_EQ(Encrypt(std::string(16, 'a'), key, GAESEnDeCrypt::eECB).size(), 32u);
    EXPECT_EQ(Encrypt(std::string(16, 'a'), key, GAESEnDeCrypt::eCBC).size(), 48u);
    // A CBC decryptor of nothing, or of the vector alone, gives nothing.
    EXPECT_EQ(Decrypt("", key, GAESEnDeCrypt::eCBC), "");
    EXPECT_EQ(Decrypt(std::string(16, 'v'), key, GAESEnDeCrypt::eCBC), "");
}

// A block that decrypts to a last byte 0 carries no padding: it is
// delivered whole. Any other last byte must be a run of its own value.
TEST(AESEnDeCrypt, ChecksThePaddingOfTheLastBlock)
{
    const std::string key = RandomBytes(1, 32);
    std::vector<uint32_t> rk(60);
    const int rounds = rijndaelSetupEncrypt(rk.data(), U(key), 256);
    const auto cipherOf = [&](std::string plain) {
        for (size_t at = 0; at < plain.size(); at += 16)
            rijndaelEncrypt(rk.data(), rounds, U(plain) + at, reinterpret_cast<unsigned char*>(&plain[at]));
        return plain;
    };
    const std::string first(16, 'x');
    const std::string zeroEnd = std::string(15, 'z') + '\0';
    EXPECT_EQ(Decrypt(cipherOf(first + zeroEnd), key, GAESEnDeCrypt::eECB), first + zeroEnd);
    EXPECT_EQ(Decrypt(cipherOf(first + std::string(16, '\x10')), key, GAESEnDeCrypt::eECB), first);
    EXPECT_EQ(Decrypt(cipherOf(std::string(13, 'q') + "\x03\x03\x03"), key, GAESEnDeCrypt::eECB),
              std::string(13, 'q'));
    const std::string badPadding[] = {std::string(15, 'a') + '\x11', std::string(15, 'a') + '\xff',
                                      std::string(13, 'a') + "\x03\x02\x03", std::string(14, 'a') + "\x10\x10"};
    for (const std::string& last : badPadding)
        EXPECT_EQ(ThrownId([&] { Decrypt(cipherOf(first + last), key, GAESEnDeCrypt::eECB); }), cInvalidDataToDecode)
            << ToHex(last);
}

TEST(AESEnDeCrypt, RefusesBadKeysVectorsAndLengths)
{
    GBuffer in = Buf(std::string(64, 'd'));
    GMemoryInStream source(in);
    for (size_t n : {0, 1, 15, 17, 20, 23, 31, 33, 64}) {
        EXPECT_EQ(ThrownId([&] {
                      GAESEnDeCrypt f(source, Buf(std::string(n, 'k')), GAESEnDeCrypt::eEncrypt,
                                      GAESEnDeCrypt::eECB, GBuffer());
                  }),
                  cIncorrectKeyLength)
            << n;
    }
    const std::string key(24, 'k');
    for (size_t n : {1, 8, 15, 17, 32})
        EXPECT_EQ(ThrownId([&] { Encrypt("data", key, GAESEnDeCrypt::eCBC, std::string(n, 'v')); }),
                  cInvalidDataToEncode)
            << n;
    // The vector of a CBC decryptor is 1 to 15 bytes only.
    for (size_t n = 1; n < 16; ++n) {
        int deletions = 0;
        EXPECT_EQ(ThrownId([&] {
                      GAESEnDeCrypt f(new TrackedStream(std::string(n, 'v'), &deletions), Buf(key),
                                      GAESEnDeCrypt::eDecrypt, GAESEnDeCrypt::eCBC, GBuffer());
                  }),
                  cInvalidDataToDecode)
            << n;
        EXPECT_EQ(deletions, 1) << "the owned source is deleted";
    }
    // Ciphertext that is not a multiple of 16 bytes long.
    const std::string cipher = Encrypt(std::string(40, 'p'), key, GAESEnDeCrypt::eECB);
    for (size_t cut : {1, 15, 17, 31})
        EXPECT_EQ(ThrownId([&] { Decrypt(cipher.substr(0, cipher.size() - cut), key, GAESEnDeCrypt::eECB); }),
                  cUnexpectedEnd)
            << cut;
    EXPECT_EQ(ThrownId([&] { Decrypt(cipher.substr(0, 20), key, GAESEnDeCrypt::eCBC); }), cUnexpectedEnd);
}

TEST(AESEnDeCrypt, GivesTheVectorInUse)
{
    const std::string key(16, 'k');
    const std::string vector = RandomBytes(9, 16);
    GBuffer in = Buf(vector + std::string(32, 'c'));
    GMemoryInStream source(in);
    GAESEnDeCrypt decryptor(source, Buf(key), GAESEnDeCrypt::eDecrypt, GAESEnDeCrypt::eCBC, Buf("ignored"));
    GBuffer got;
    decryptor.GetInitVector(got);
    EXPECT_EQ(Str(got), vector);

    GBuffer none;
    GMemoryInStream plain(none);
    GAESEnDeCrypt encryptor(plain, Buf(key), GAESEnDeCrypt::eEncrypt, GAESEnDeCrypt::eCBC, GBuffer());
    encryptor.GetInitVector(got);
    ASSERT_EQ(got.GetLength(), 16);
    const std::string made = Str(got);
    const std::string out = ReadAll(encryptor, 5);
    EXPECT_EQ(out.substr(0, 16), made);
    // Reset keeps the vector in use and delivers it again.
    encryptor.Reset();
    EXPECT_EQ(ReadAll(encryptor, 100), out);
}

// The vectors come from the system's cryptographic generator: two made in
// the same second differ, and the C library's generator is left alone.
TEST(AESEnDeCrypt, MakesUnpredictableVectorsWithoutTouchingRand)
{
    srand(2462);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back(rand());
    srand(2462);
    std::vector<std::string> vectors;
    for (int i = 0; i < 4; ++i) {
        GBuffer none;
        GMemoryInStream plain(none);
        GAESEnDeCrypt encryptor(plain, Buf(std::string(32, 'k')), GAESEnDeCrypt::eEncrypt, GAESEnDeCrypt::eCBC,
                                GBuffer());
        GBuffer vector;
        encryptor.GetInitVector(vector);
        vectors.push_back(Str(vector));
    }
    for (size_t i = 0; i < vectors.size(); ++i)
        for (size_t j = i + 1; j < vectors.size(); ++j)
            EXPECT_NE(vectors[i], vectors[j]);
    std::vector<int> after;
    for (int i = 0; i < 8; ++i)
        after.push_back(rand());
    EXPECT_EQ(after, expected);
}

TEST(AESEnDeCrypt, ThrowsWhenNoVectorCanBeMade)
{
    setenv("STANDIN_FAIL", "BCryptGenRandom", 1);
    EXPECT_EQ(ThrownId([] { Encrypt("data", std::string(16, 'k'), GAESEnDeCrypt::eCBC); }), cInvalidDataToEncode);
    // A given vector needs no generator.
    EXPECT_EQ(Encrypt("data", std::string(16, 'k'), GAESEnDeCrypt::eCBC, std::string(16, 'v')).size(), 32u);
    unsetenv("STANDIN_FAIL");
}

// A clone of a CBC decryptor made before anything was read neither reads
// nor makes a vector: it goes on from where the source stands.
TEST(AESEnDeCrypt, ACloneTakesOverTheChainingWithoutAVector)
{
    const std::string key(32, 'K');
    const std::string data = Mixed(3, 1000);
    const std::string cipher = Encrypt(data, key, GAESEnDeCrypt::eCBC);
    GBuffer in = Buf(cipher);
    GMemoryInStream source(in);
    GAESEnDeCrypt decryptor(source, Buf(key), GAESEnDeCrypt::eDecrypt, GAESEnDeCrypt::eCBC, GBuffer());
    std::unique_ptr<GInStream> early(decryptor.CreateClone());
    ASSERT_TRUE(early);
    EXPECT_TRUE(SameBytes(ReadAll(*early, 77), data));
    EXPECT_EQ(ReadSome(decryptor, 333), data.substr(0, 333));
    std::unique_ptr<GInStream> late(decryptor.CreateClone());
    EXPECT_TRUE(SameBytes(ReadAll(*late, 1000), data.substr(333)));
    EXPECT_TRUE(SameBytes(ReadAll(decryptor, 1), data.substr(333)));
}

std::vector<FilterCase> AESCases()
{
    std::vector<FilterCase> c;
    struct Setup {
        const char* name;
        size_t keyBytes;
        GAESEnDeCrypt::AESMode mode;
        size_t length;
    };
    const Setup setups[] = {{"ECB128", 16, GAESEnDeCrypt::eECB, 5000}, {"ECB256Empty", 32, GAESEnDeCrypt::eECB, 0},
                            {"CBC192", 24, GAESEnDeCrypt::eCBC, 4099}, {"CBC256Block", 32, GAESEnDeCrypt::eCBC, 32}};
    for (const Setup& s : setups) {
        const std::string key = RandomBytes(uint32_t(s.keyBytes), s.keyBytes);
        const std::string vector = RandomBytes(16, 16);
        const bool cbc = s.mode == GAESEnDeCrypt::eCBC;
        const std::string given = cbc ? vector : std::string();
        const size_t length = s.length;
        const GAESEnDeCrypt::AESMode mode = s.mode;
        c.push_back({std::string("Encrypt") + s.name,
                     [=] {
                         FilterData d;
                         d.input = Mixed(uint32_t(length), length);
                         d.expected = given + OpenSSLEncrypt(d.input, key, mode, vector);
                         return d;
                     },
                     FilterTest::Factory<GAESEnDeCrypt>(Buf(key), GAESEnDeCrypt::eEncrypt, mode, Buf(given))});
        c.push_back({std::string("Decrypt") + s.name,
                     [=] {
                         FilterData d;
                         d.expected = Mixed(uint32_t(length), length);
                         d.input = given + OpenSSLEncrypt(d.expected, key, mode, vector);
                         return d;
                     },
                     FilterTest::Factory<GAESEnDeCrypt>(Buf(key), GAESEnDeCrypt::eDecrypt, mode, GBuffer())});
    }
    return c;
}

FILTER_CONTRACT(AES, AESCases());

}  // namespace
