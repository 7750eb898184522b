#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GCodecCoreLayerLink.h"
#include "GFlateDecode.h"
#include "GFlateEncode.h"
#include "GFlateSupportLayer.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::CloneRule;
using FilterTest::FilterCase;
using FilterTest::FilterData;

const int32_t cZLibProblem = 2455;

// zlib's own one-call compression: what Python's zlib.compress gives too.
std::string Compress(const std::string& data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                        uLong(data.size()), level),
              Z_OK);
    out.resize(size);
    return out;
}

std::string Decode(const std::string& input, int32_t request = 1 << 20)
{
    GBuffer in = Buf(input);
    GFlateDecode decoder(new GMemoryInStream(in));
    return ReadAll(decoder, request);
}

std::string Encode(const std::string& data, int32_t level, int32_t request = 1 << 20)
{
    GBuffer in = Buf(data);
    GMemoryInStream source(in);
    GFlateEncode encoder(source, level);
    return ReadAll(encoder, request);
}

const std::string& SampleData()
{
    static const std::string d = Mixed(61, 60000);
    return d;
}

// More than one input chunk of 102,400 bytes either way.
const std::string& NoisyData()
{
    static const std::string d = RandomBytes(62, 150000);
    return d;
}

std::vector<FilterCase> FlateCases()
{
    std::vector<FilterCase> c;
    c.push_back({"Decode", [] { return FilterData{Compress(SampleData(), 6), SampleData()}; },
                 FilterTest::Factory<GFlateDecode>()});
    c.push_back({"DecodeSeveralChunks", [] { return FilterData{Compress(NoisyData(), 9), NoisyData()}; },
                 FilterTest::Factory<GFlateDecode>()});
    c.push_back({"DecodeEmptySource", [] { return FilterData{"", ""}; }, FilterTest::Factory<GFlateDecode>()});
    for (int level : {1, 6, 9}) {
        c.push_back({"EncodeLevel" + std::to_string(level),
                     [level] { return FilterData{SampleData(), Compress(SampleData(), level)}; },
                     FilterTest::Factory<GFlateEncode>(int32_t(level)), CloneRule::Continues, 0});
    }
    c.push_back({"EncodeSeveralChunks", [] { return FilterData{NoisyData(), Compress(NoisyData(), 5)}; },
                 FilterTest::Factory<GFlateEncode>(int32_t(5)), CloneRule::Continues, 0});
    // An empty source gives no zlib stream at all: the encoder has ended at once.
    c.push_back({"EncodeEmptySource", [] { return FilterData{"", ""}; },
                 FilterTest::Factory<GFlateEncode>(int32_t(6))});
    // Stored blocks only inflate back; chained, the pair gives the data again.
    c.push_back({"DecodeOverEncodeLevel0", [] { return FilterData{NoisyData(), NoisyData()}; },
                 [](GInStream* source, bool owned) -> GInStream* {
                     return new GFlateDecode(owned ? new GFlateEncode(source, 0) : new GFlateEncode(*source, 0));
                 }});
    return c;
}

FILTER_CONTRACT(Flate, FlateCases());

TEST(GFlateEncode, MatchesPythonAtLevelsOneToNineInAnyRequestSize)
{
    const std::string data = Mixed(63, 300000);
    const std::vector<std::string> expected =
        OracleTools::Python("import zlib\nfor level in range(1, 10):\n    out(zlib.compress(data, level))\n", data);
    ASSERT_EQ(expected.size(), 9u);
    for (int32_t level = 1; level <= 9; ++level) {
        for (int32_t request : {3, 4096, 65537, 1 << 20}) {
            EXPECT_TRUE(SameBytes(Encode(data, level, request), expected[size_t(level - 1)]))
                << "level " << level << ", requests of " << request;
        }
    }
    EXPECT_TRUE(SameBytes(Encode(data, 12), expected[8])) << "12 compresses at 9";
}

TEST(GFlateEncode, LevelZeroAndBelowStoreTheDataThatInflatesBack)
{
    const std::string data = Mixed(64, 250000);
    const std::string stored = Encode(data, 0, 4096);
    for (int32_t level : {0, -1, -5}) {
        for (int32_t request : {1, 4096, 1 << 20}) {
            const std::string encoded = Encode(data, level, request);
            EXPECT_TRUE(SameBytes(encoded, stored)) << "level " << level << ", requests of " << request;
        }
    }
    EXPECT_GT(stored.size(), data.size()) << "stored, not compressed";
    const std::vector<std::string> back = OracleTools::Python("import zlib\nout(zlib.decompress(data))\n", stored);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(SameBytes(back[0], data));
}

TEST(GFlateDecode, InflatesTheEncoderAtEveryLevel)
{
    const std::string data = Mixed(65, 120000);
    for (int32_t level = -1; level <= 10; ++level)
        EXPECT_TRUE(SameBytes(Decode(Encode(data, level)), data)) << "level " << level;
}

TEST(GFlateEmptySource, NeitherFilterGivesAByte)
{
    GBuffer empty;
    GMemoryInStream source(empty);
    GFlateEncode encoder(source, 6);
    GBuffer out;
    EXPECT_EQ(encoder.Read(out, 0), -1) << "the encoder has ended at once";
    EXPECT_EQ(encoder.Read(out, 100), -1) << "not even a zlib header";
    EXPECT_EQ(Decode(""), "");
}

TEST(GFlateEncode, RequestsOfNothingGiveZeroUntilTheEnd)
{
    GBuffer in = Buf("some bytes to compress");
    GFlateEncode encoder(new GMemoryInStream(in), 9);
    GBuffer out("x");
    EXPECT_EQ(encoder.Read(out, 0), 0);
    EXPECT_EQ(out.GetLength(), 0);
    EXPECT_EQ(encoder.Read(out, 5), 5);
    EXPECT_EQ(encoder.Read(out, -1), 0) << "part-way";
    ReadAll(encoder, 3);
    EXPECT_EQ(encoder.Read(out, 0), -1) << "after the end";
}

// A zlib stream of stored blocks built by hand, so that the positions of its
// parts are exact.
std::string StoredBlock(const std::string& data, bool final)
{
    std::string b(1, final ? '\x01' : '\x00');
    const size_t n = data.size();
    b += char(n & 0xFF);
    b += char(n >> 8);
    b += char(~n & 0xFF);
    b += char((~n >> 8) & 0xFF);
    return b + data;
}

std::string Adler(const std::string& data)
{
    const uLong a = adler32(adler32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return std::string{char(a >> 24), char(a >> 16), char(a >> 8), char(a)};
}

// A zlib stream whose check value is wrong: the inflater rejects it at the
// very end, after all of the data.
std::string WithWrongCheck(const std::string& data)
{
    std::string check = Adler(data);
    check[3] = char(check[3] ^ 0x5A);
    return "\x78\x01" + StoredBlock(data, true) + check;
}

TEST(GFlateDecode, StrayBlankAfterARejectedStreamIsTolerated)
{
    const std::string data = Mixed(66, 5000);
    for (const char* tail : {"\n", "\r", " "}) {
        EXPECT_EQ(Decode(WithWrongCheck(data) + tail), data) << "tail " << int(tail[0]);
        EXPECT_EQ(Decode(Compress(data, 6) + tail), data) << "a sound stream ignores what follows";
    }
}

TEST(GFlateDecode, DamageMetBeforeAnyOutputOfARead)
{
    // The deflate data fills the first chunk exactly, so the check value and
    // the tail come with the second chunk, in a Read that produces nothing.
    const std::string data = Mixed(67, 60000) + Mixed(68, 42388);
    const std::string body = "\x78\x01" + StoredBlock(data.substr(0, 60000), false) +
        StoredBlock(data.substr(60000), true);
    ASSERT_EQ(body.size(), size_t(GFlateDecode::cChunkSize));
    std::string check = Adler(data);
    check[0] = char(check[0] ^ 1);
    struct Tail {
        std::string bytes;
        int32_t thrown;
    };
    for (const Tail& t : {Tail{"\n", 0}, Tail{"\r", 0}, Tail{" ", 0}, Tail{"\t", cZLibProblem},
                          Tail{"X", cZLibProblem}, Tail{"\n\n", cZLibProblem}, Tail{"", cZLibProblem}}) {
        SCOPED_TRACE("tail of " + std::to_string(t.bytes.size()) + " bytes, first " +
                     std::to_string(t.bytes.empty() ? -1 : int(t.bytes[0])));
        GBuffer in = Buf(body + check + t.bytes);
        GFlateDecode decoder(new GMemoryInStream(in));
        GBuffer out;
        ASSERT_EQ(decoder.Read(out, int32_t(data.size())), int32_t(data.size()));
        EXPECT_TRUE(SameBytes(Str(out), data));
        EXPECT_EQ(ThrownId([&] { EXPECT_EQ(decoder.Read(out, 100), -1); }), t.thrown);
    }
}

TEST(GFlateDecode, DamageAfterOutputEndsTheDataWithWhatCameBefore)
{
    const std::string good = Mixed(69, 3000);
    // A block of the reserved type 3 follows the first block.
    const std::string damaged = "\x78\x01" + StoredBlock(good, false) + "\x07" + std::string(50, '\xAB');
    GBuffer in = Buf(damaged);
    GFlateDecode decoder(new GMemoryInStream(in));
    GBuffer out;
    ASSERT_EQ(decoder.Read(out, 10000), int32_t(good.size()));
    EXPECT_EQ(Str(out), good);
    EXPECT_EQ(decoder.Read(out, 10000), -1);
    EXPECT_EQ(decoder.Read(out, 10000), -1);
}

TEST(GFlateDecode, TruncatedStreamGivesWhatCanBeDecoded)
{
    const std::string data = Mixed(70, 200000);
    const std::string full = Compress(data, 6);
    for (size_t cut : {size_t(2), full.size() / 3, full.size() / 2, full.size() - 4, full.size() - 1}) {
        const std::string input = full.substr(0, cut);
        const std::vector<std::string> prefix = OracleTools::Python(
            "import zlib\nd = zlib.decompressobj()\nout(d.decompress(data) + d.flush())\n", input);
        ASSERT_EQ(prefix.size(), 1u);
        for (int32_t request : {7, 1 << 20})
            EXPECT_TRUE(SameBytes(Decode(input, request), prefix[0])) << "cut at " << cut << ", requests of " << request;
    }
}

TEST(GFlateDecode, WhatIsNoZlibStreamThrows)
{
    const std::vector<std::string> inputs = {
        "This is plain text, not a zlib stream.",
        "\x78\x9C\xFF\xFF\xFF\xFF",  // header right, then a reserved block type
        "AB",
        "AB\n\n",
    };
    for (const std::string& input : inputs) {
        GBuffer in = Buf(input);
        GFlateDecode decoder(new GMemoryInStream(in));
        GBuffer out;
        EXPECT_EQ(ThrownId([&] { decoder.Read(out, 4096); }), cZLibProblem) << input;
    }
    // A wrong header with a single line end left over is taken for the end.
    EXPECT_EQ(Decode("AB\n"), "");
}

TEST(GFlateDecode, StreamThatNeedsADictionaryThrows)
{
    const std::vector<std::string> s = OracleTools::Python(
        "import zlib\nc = zlib.compressobj(zdict=b'a preset dictionary')\nout(c.compress(data) + c.flush())\n",
        "a preset dictionary helps");
    ASSERT_EQ(s.size(), 1u);
    GBuffer in = Buf(s[0]);
    GFlateDecode decoder(new GMemoryInStream(in));
    GBuffer out;
    EXPECT_EQ(ThrownId([&] { decoder.Read(out, 4096); }), cZLibProblem);
}

// Clones made after 250,000 delivered bytes, with the data read in requests of
// mixed sizes before and after.
TEST(GFlateClone, AfterAQuarterMillionBytesContinuesExactly)
{
    const std::string data = Mixed(71, 700000);
    const std::string compressed = Compress(data, 6);
    {
        GBuffer in = Buf(compressed);
        GFlateDecode decoder(new GMemoryInStream(in));
        std::string head = ReadSome(decoder, 1000);
        ASSERT_EQ(head, data.substr(0, 1000));
        GBuffer out;
        while (head.size() < 250000 && decoder.Read(out, int32_t(std::min<size_t>(65537, 250000 - head.size()))) > 0)
            head += Str(out);
        ASSERT_EQ(head, data.substr(0, 250000));
        std::unique_ptr<GInStream> clone(decoder.CreateClone());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), data.substr(250000)));
        EXPECT_TRUE(SameBytes(ReadAll(decoder, 1 << 20), data.substr(250000)));
    }
    const std::string noise = RandomBytes(72, 400000);
    const std::string packed = Compress(noise, 1);
    ASSERT_GT(packed.size(), 250000u);
    GBuffer in = Buf(noise);
    GFlateEncode encoder(new GMemoryInStream(in), 1);
    GBuffer out;
    std::string head;
    while (head.size() < 250000 && encoder.Read(out, int32_t(std::min<size_t>(99991, 250000 - head.size()))) > 0)
        head += Str(out);
    ASSERT_EQ(head, packed.substr(0, 250000));
    std::unique_ptr<GInStream> clone(encoder.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(SameBytes(ReadAll(*clone, 7), packed.substr(250000)));
    EXPECT_TRUE(SameBytes(ReadAll(encoder, 1 << 20), packed.substr(250000)));
}

// Stored blocks must not depend on the sizes of the requests, or a clone that
// replays in its own sizes would go on in a different stream.
TEST(GFlateClone, OfStoringEncoderContinuesTheSameStream)
{
    const std::string data = RandomBytes(73, 300000);
    GBuffer in = Buf(data);
    GFlateEncode encoder(new GMemoryInStream(in), 0);
    GBuffer out;
    std::string head;
    for (int i = 0; i < 2 && encoder.Read(out, 100000) > 0; ++i)
        head += Str(out);
    ASSERT_EQ(head.size(), 200000u);
    std::unique_ptr<GInStream> clone(encoder.CreateClone());
    ASSERT_NE(clone, nullptr);
    const std::string rest = ReadAll(*clone, 4096);
    EXPECT_TRUE(SameBytes(ReadAll(encoder, 1 << 20), rest));
    const std::vector<std::string> back = OracleTools::Python("import zlib\nout(zlib.decompress(data))\n", head + rest);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(SameBytes(back[0], data));
}

// Counts past 2 GiB: a 32-bit count would overflow and the replay of a clone
// would go wrong.
TEST(GFlateClone, AfterMoreThanTwoGibibytesContinuesExactly)
{
    const int64_t zeros = (int64_t(1) << 31) + 12345;
    const std::string tail = "the end of a long stream";
    std::string compressed;
    {
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, 1), Z_OK);
        const std::string block(1 << 20, '\0');
        std::string chunk(1 << 16, '\0');
        auto pump = [&](const std::string& in, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            z.avail_in = uInt(in.size());
            do {
                z.next_out = reinterpret_cast<Bytef*>(&chunk[0]);
                z.avail_out = uInt(chunk.size());
                deflate(&z, flush);
                compressed.append(chunk, 0, chunk.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        for (int64_t left = zeros; left > 0; left -= int64_t(block.size()))
            pump(left >= int64_t(block.size()) ? block : block.substr(0, size_t(left)), Z_NO_FLUSH);
        pump(tail, Z_FINISH);
        deflateEnd(&z);
    }
    GBuffer in = Buf(compressed);
    GFlateDecode decoder(new GMemoryInStream(in));
    EXPECT_EQ(decoder.Skip(zeros - 5), zeros - 5);
    std::unique_ptr<GInStream> clone(decoder.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ReadAll(*clone, 4096), std::string(5, '\0') + tail);
    EXPECT_EQ(ReadAll(decoder, 3), std::string(5, '\0') + tail);
}

int gCoreStarts = 0;
int gCoreStops = 0;

TEST(GFlateSupportLayer, EveryStartIsOneReferenceOfTheCoreLayer)
{
    GCodecCoreLayerLink::SetCalls([] { return ++gCoreStarts > 0; }, [] { ++gCoreStops; });
    EXPECT_TRUE(GFlateSupportLayer::Initialize());
    EXPECT_TRUE(GFlateSupportLayer::Initialize());
    {
        GFlateSupportLayer scope;
        EXPECT_EQ(gCoreStarts, 3);
    }
    EXPECT_EQ(gCoreStops, 1);
    GFlateSupportLayer::Finalize();
    GFlateSupportLayer::Finalize();
    EXPECT_EQ(gCoreStops, 3);
    GCodecCoreLayerLink::SetCalls([] { return false; }, nullptr);
    EXPECT_FALSE(GFlateSupportLayer::Initialize()) << "the core layer's result";
    GCodecCoreLayerLink::SetCalls(nullptr, nullptr);
}

}  // namespace
