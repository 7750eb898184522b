#include <gtest/gtest.h>

#define OPENSSL_API_COMPAT 0x10100000L
#include <openssl/rc4.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GMemoryInStream.h"
#include "GRC4EnDeCrypt.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::FilterCase;
using FilterTest::FilterData;

const int32_t cInvalidParameter = 40017;
const char* const cVectorFolder = "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/ARC4/";

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

struct KeyStreamVector {
    std::string key;
    size_t offset = 0;
    std::string keyStream;  // what 16 zero bytes become at the offset
};

// The RFC 6229 vectors as the cryptography project's vector package lays
// them out ("KEY = ...", "OFFSET = ...", "CIPHERTEXT = ..." over zero bytes).
std::vector<KeyStreamVector> LoadVectors(const std::string& file)
{
    std::ifstream in(cVectorFolder + file);
    EXPECT_TRUE(in.good()) << "missing vector file " << file << " (package python3-cryptography-vectors)";
    std::vector<KeyStreamVector> vectors;
    KeyStreamVector v;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, equals, value;
        words >> name >> equals >> value;
        if (name == "KEY")
            v.key = FromHex(value);
        else if (name == "OFFSET")
            v.offset = std::stoul(value);
        else if (name == "PLAINTEXT")
            EXPECT_EQ(value, std::string(32, '0'));
        else if (name == "CIPHERTEXT") {
            v.keyStream = FromHex(value);
            vectors.push_back(v);
        }
    }
    return vectors;
}

std::string Filter(const std::string& key, const std::string& data, int32_t request)
{
    GBuffer in = Buf(data);
    GRC4EnDeCrypt filter(new GMemoryInStream(in), Buf(key));
    return ReadAll(filter, request);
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

// RC4 written out in Python from its published description: an oracle that
// shares no code with OpenSSL.
std::string PythonRC4(const std::string& key, const std::string& data)
{
    const std::vector<std::string> r = OracleTools::Python("key = bytes.fromhex('" + ToHex(key) +
                                                               "')\n"
                                                               "s = list(range(256))\n"
                                                               "j = 0\n"
                                                               "for i in range(256):\n"
                                                               "    j = (j + s[i] + key[i % len(key)]) & 255\n"
                                                               "    s[i], s[j] = s[j], s[i]\n"
                                                               "i = j = 0\n"
                                                               "res = bytearray(data)\n"
                                                               "for n in range(len(res)):\n"
                                                               "    i = (i + 1) & 255\n"
                                                               "    j = (j + s[i]) & 255\n"
                                                               "    s[i], s[j] = s[j], s[i]\n"
                                                               "    res[n] ^= s[(s[i] + s[j]) & 255]\n"
                                                               "out(res)\n",
                                                           data);
    return r.size() == 1 ? r[0] : std::string();
}

const char* const cVectorFiles[] = {"rfc-6229-40.txt",  "rfc-6229-56.txt",  "rfc-6229-64.txt", "rfc-6229-80.txt",
                                    "rfc-6229-128.txt", "rfc-6229-192.txt", "rfc-6229-256.txt"};

TEST(RC4EnDeCrypt, GivesThePublishedKeyStreamsForEveryKeyLength)
{
    size_t checked = 0;
    for (const char* file : cVectorFiles) {
        std::map<std::string, std::string> streams;  // key -> key stream from zero bytes
        for (const KeyStreamVector& v : LoadVectors(file)) {
            std::string& stream = streams[v.key];
            if (stream.empty())
                stream = Filter(v.key, std::string(4112, '\0'), 4096);
            ASSERT_EQ(stream.size(), 4112u);
            EXPECT_EQ(ToHex(stream.substr(v.offset, 16)), ToHex(v.keyStream))
                << file << ": key " << ToHex(v.key) << " at offset " << v.offset;
            ++checked;
        }
        EXPECT_EQ(streams.size(), 2u) << file << ": the counting key and the key derived from it";
    }
    // Seven key lengths, two keys each, 18 offsets from 0 to 4,096.
    EXPECT_EQ(checked, 7u * 2u * 18u);
}

TEST(RC4EnDeCrypt, PiecesOfAnySizeGiveTheSameOutput)
{
    const std::string key = FromHex("0102030405060708090a0b0c0d0e0f10");
    const std::string data = RandomBytes(6229, 5000);
    const std::string whole = Filter(key, data, 1 << 20);
    EXPECT_EQ(whole, PythonRC4(key, data));
    for (int32_t request : {1, 2, 3, 15, 16, 17, 255, 1000, 4999, 5000})
        EXPECT_TRUE(SameBytes(Filter(key, data, request), whole)) << "requests of " << request;
}

TEST(RC4EnDeCrypt, FilteringTwiceGivesTheDataBack)
{
    const std::string key = "Secret";
    const std::string data = Mixed(7, 20000);
    const std::string once = Filter(key, data, 4096);
    EXPECT_NE(once, data);
    EXPECT_TRUE(SameBytes(Filter(key, once, 333), data));
}

TEST(RC4EnDeCrypt, CloneAfterAThousandBytesGoesOnAtTheSamePosition)
{
    const std::string key = "clone key";
    const std::string data = RandomBytes(1000, 3000);
    const std::string expected = PythonRC4(key, data);
    GBuffer in = Buf(data);
    GMemoryInStream source(in);
    GRC4EnDeCrypt filter(source, Buf(key));
    const std::string first = ReadSome(filter, 1000);
    ASSERT_EQ(first, expected.substr(0, 1000));
    std::unique_ptr<GInStream> clone(filter.CreateClone());
    ASSERT_TRUE(clone);
    EXPECT_TRUE(SameBytes(ReadAll(*clone, 64), expected.substr(1000)));
    EXPECT_TRUE(SameBytes(ReadAll(filter, 100), expected.substr(1000))) << "the original is not disturbed";
}

TEST(RC4EnDeCrypt, AnEmptyKeyIsRefusedAtConstruction)
{
    GBuffer in = Buf("data");
    GMemoryInStream source(in);
    EXPECT_EQ(ThrownId([&] { GRC4EnDeCrypt filter(source, GBuffer()); }), cInvalidParameter);
    // An owned source is not lost when the construction fails.
    int deletions = 0;
    EXPECT_EQ(ThrownId([&] { GRC4EnDeCrypt filter(new TrackedStream("data", &deletions), GBuffer()); }),
              cInvalidParameter);
    EXPECT_EQ(deletions, 1);
    // One key byte is enough.
    EXPECT_EQ(Filter(std::string(1, '\x7f'), "data", 10), PythonRC4(std::string(1, '\x7f'), "data"));
}

// The filter delivers what the source delivered, transformed: a source that
// answers short is followed, not filled up.
TEST(RC4EnDeCrypt, DeliversExactlyWhatTheSourceDelivers)
{
    class ShortSource : public TrackedStream {
    public:
        using TrackedStream::TrackedStream;
        int32_t Read(GBuffer& out, int32_t max) override { return TrackedStream::Read(out, std::min(max, 5)); }
    };
    int deletions = 0;
    GRC4EnDeCrypt filter(new ShortSource("0123456789ab", &deletions), Buf("k"));
    GBuffer out;
    EXPECT_EQ(filter.Read(out, 100), 5);
    EXPECT_EQ(Str(out), PythonRC4("k", "01234"));
}

// After Reset the key stream starts again, as OpenSSL's stream function
// gives it over a fresh key schedule.
TEST(RC4EnDeCrypt, ResetStartsTheKeyStreamAgain)
{
    const std::string key = "reset";
    const std::string data = RandomBytes(3, 700);
    GBuffer in = Buf(data);
    GRC4EnDeCrypt filter(new GMemoryInStream(in), Buf(key));
    const std::string first = ReadAll(filter, 100);
    filter.Reset();
    EXPECT_EQ(ReadAll(filter, 33), first);
    RC4_KEY state;
    RC4_set_key(&state, int(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
    std::string direct(data.size(), '\0');
    RC4(&state, data.size(), reinterpret_cast<const unsigned char*>(data.data()),
        reinterpret_cast<unsigned char*>(&direct[0]));
    EXPECT_EQ(first, direct);
}

std::vector<FilterCase> RC4Cases()
{
    std::vector<FilterCase> c;
    for (const std::string& key : {std::string("\x01\x02\x03\x04\x05", 5), std::string(256, '\xa5')}) {
        c.push_back({"Key" + std::to_string(key.size()),
                     [key] {
                         FilterData d;
                         d.input = Mixed(uint32_t(key.size()), 30000);
                         d.expected = PythonRC4(key, d.input);
                         return d;
                     },
                     FilterTest::Factory<GRC4EnDeCrypt>(Buf(key))});
    }
    c.push_back({"EmptySource", [] { return FilterData(); }, FilterTest::Factory<GRC4EnDeCrypt>(Buf("key"))});
    return c;
}

FILTER_CONTRACT(RC4, RC4Cases());

}  // namespace
