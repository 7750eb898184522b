#include <gtest/gtest.h>

#define OPENSSL_API_COMPAT 0x10100000L
#include <openssl/md4.h>

#include <string>
#include <utility>
#include <vector>

#include "CodecTestData.h"
#include "GMD4Digester.h"
#include "GMD5Digest.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;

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

const std::string cEighty = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const std::string cAlphaNumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// RFC 1321, appendix A.5.
const std::vector<std::pair<std::string, std::string>> cMD5Suite = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {cAlphaNumeric, "d174ab98d277d9f5a5611c2c9f419d9f"},
    {cEighty, "57edf4a22be3c955ac49da2e2107b67a"},
};

// RFC 1320, appendix A.5.
const std::vector<std::pair<std::string, std::string>> cMD4Suite = {
    {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
    {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {"message digest", "d9130a8164549fe818874806e1c7014b"},
    {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
    {cAlphaNumeric, "043f8582f241db351ce627e153e7f0e4"},
    {cEighty, "e33b4ddc9c38f2199c3e7b164fcc0536"},
};

std::string MD5Raw(const std::string& data)
{
    GBuffer digest("garbage");
    GMD5Digest::DigestToBuffer(Buf(data), digest);
    return Str(digest);
}

std::string MD5Text(const std::string& data)
{
    GBuffer digest("garbage");
    GMD5Digest::DigestToString(Buf(data), digest);
    return Str(digest);
}

TEST(MD5Digest, GivesTheRFCSuiteInBothForms)
{
    for (const auto& c : cMD5Suite) {
        EXPECT_EQ(MD5Text(c.first), c.second) << "\"" << c.first << "\"";
        EXPECT_EQ(ToHex(MD5Raw(c.first)), c.second) << "\"" << c.first << "\"";
        GBuffer in = Buf(c.first);
        GMemoryInStream s1(in), s2(in);
        GBuffer raw, text;
        GMD5Digest::DigestToBuffer(s1, raw);
        GMD5Digest::DigestToString(s2, text);
        EXPECT_EQ(ToHex(Str(raw)), c.second);
        EXPECT_EQ(Str(text), c.second);
    }
}

// Lengths around the block and padding boundaries and random ones up to
// several blocks of the stream's 1,024-byte requests.
TEST(MD5Digest, AgreesWithPythonOnRandomLengths)
{
    std::mt19937 gen(1321);
    std::vector<size_t> lengths = {55, 56, 57, 63, 64, 65, 119, 120, 1023, 1024, 1025, 2048};
    for (int i = 0; i < 40; ++i)
        lengths.push_back(gen() % 5000);
    std::string all, script = "import hashlib\nat = 0\nfor n in [";
    for (size_t n : lengths) {
        all += RandomBytes(uint32_t(n), n);
        script += std::to_string(n) + ",";
    }
    script += "]:\n    out(hashlib.md5(data[at:at + n]).hexdigest().encode())\n    at += n\n";
    const std::vector<std::string> expected = OracleTools::Python(script, all);
    ASSERT_EQ(expected.size(), lengths.size());
    size_t at = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const std::string data = all.substr(at, lengths[i]);
        at += lengths[i];
        EXPECT_EQ(MD5Text(data), expected[i]) << lengths[i] << " bytes";
        GBuffer in = Buf(data);
        GMemoryInStream stream(in);
        GBuffer text;
        GMD5Digest::DigestToString(stream, text);
        EXPECT_EQ(Str(text), expected[i]) << lengths[i] << " bytes through a stream";
    }
}

// The stream is digested from where it stands, not reset, and left at its end.
TEST(MD5Digest, DigestsAStreamFromItsCurrentPosition)
{
    const std::string data = Mixed(5, 3000);
    GBuffer in = Buf(data);
    GMemoryInStream stream(in);
    EXPECT_EQ(ReadSome(stream, 777).size(), 777u);
    GBuffer raw;
    GMD5Digest::DigestToBuffer(stream, raw);
    EXPECT_EQ(Str(raw), MD5Raw(data.substr(777)));
    GBuffer rest;
    EXPECT_EQ(stream.Read(rest, 10), -1) << "the stream is left at its end";
}

std::string OpenSSLMD4(const std::string& data)
{
    unsigned char digest[16];
    MD4(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

std::string MD4Of(const std::string& data, size_t piece)
{
    GMD4Digester d;
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = std::min(piece, data.size() - at);
        d.Update(reinterpret_cast<const unsigned char*>(data.data()) + at, uint32_t(n));
    }
    unsigned char digest[16];
    d.Finalize(digest);
    return std::string(reinterpret_cast<const char*>(digest), 16);
}

TEST(MD4Digester, GivesTheRFCSuite)
{
    for (const auto& c : cMD4Suite)
        EXPECT_EQ(ToHex(MD4Of(c.first, 1000)), c.second) << "\"" << c.first << "\"";
}

TEST(MD4Digester, PadsIntoOneOrTwoBlocks)
{
    for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 128}) {
        const std::string data = RandomBytes(uint32_t(n + 1), n);
        EXPECT_EQ(ToHex(MD4Of(data, 1 << 20)), ToHex(OpenSSLMD4(data))) << n << " bytes";
    }
}

TEST(MD4Digester, PiecesOfEverySizeGiveTheSameDigest)
{
    const std::string data = RandomBytes(1320, 300);
    const std::string expected = OpenSSLMD4(data);
    for (size_t piece = 1; piece <= data.size(); ++piece)
        ASSERT_EQ(ToHex(MD4Of(data, piece)), ToHex(expected)) << "pieces of " << piece;
    // Pieces of varying sizes, and a GBuffer.
    GMD4Digester d;
    d.Update(reinterpret_cast<const unsigned char*>(data.data()), 3);
    d.Update(Buf(data.substr(3, 100)));
    d.Update(Buf(std::string()));
    d.Update(Buf(data.substr(103)));
    unsigned char digest[16];
    d.Finalize(digest);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(digest), 16)), ToHex(expected));
}

// A copy carries the state on: both finish with the digests of their own
// further bytes.
TEST(MD4Digester, ACopyGoesOnIndependently)
{
    GMD4Digester a;
    a.Update(Buf("message "));
    GMD4Digester b = a;
    a.Update(Buf("digest"));
    b.Update(Buf("digests"));
    unsigned char da[16], db[16];
    a.Finalize(da);
    b.Finalize(db);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(da), 16)), "d9130a8164549fe818874806e1c7014b");
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(db), 16)), ToHex(OpenSSLMD4("message digests")));
}

TEST(MD4Digester, ReadsAStreamOverOneMebibyteInPieces)
{
    const std::string data = RandomBytes(44, 3 * 1048576 + 17);
    GBuffer in = Buf(data);
    GMemoryInStream stream(in);
    EXPECT_EQ(ReadSome(stream, 5).size(), 5u);
    GMD4Digester d;
    d.Update(stream);
    unsigned char digest[16];
    d.Finalize(digest);
    EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(digest), 16)), ToHex(OpenSSLMD4(data.substr(5))));
}

TEST(MD4Digester, AgreesWithOpenSSLOnRandomData)
{
    std::mt19937 gen(1320);
    for (int i = 0; i < 50; ++i) {
        const std::string data = RandomBytes(gen(), gen() % 10000);
        EXPECT_EQ(ToHex(MD4Of(data, 1 + gen() % 200)), ToHex(OpenSSLMD4(data))) << data.size() << " bytes";
    }
}

}  // namespace
