/*
 * Tests the hex helpers and the scrambling streams against fixed results. The helpers cover
 * character classification, an input filter that turns hex text into bytes, an input filter that
 * turns bytes into lower-case digits with an optional end marker, the buffer conversions, and an
 * encrypting output stream paired with a decrypting input stream. Small helpers wrap a string in a
 * memory stream, put the filter on top and read it back, so each test states only its input and
 * the expected bytes. ThrownId reduces a framework exception to its id. The hex-array tests set
 * the global line-ending setting in SetUp and reset it in TearDown, because that setting decides
 * how escape pairs decode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GDecryptInStream.h"
#include "GEncryptOutStream.h"
#include "GHexDecode.h"
#include "GHexEncode.h"
#include "GHexSupport.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GSimpleException.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

// The source is a local passed by reference and lives until ReadAll returns; Encode passes a heap
// stream by pointer instead, so both constructor forms are used. request is handed on to ReadAll
// so a test can force small reads.
std::string Decode(const std::string& text, int32_t request = 4096)
{
    GBuffer in = Buf(text);
    GMemoryInStream source(in);
    GHexDecode decoder(source);
    return ReadAll(decoder, request);
}

std::string Encode(const std::string& bytes, bool marker, int32_t request = 4096)
{
    GBuffer in = Buf(bytes);
    GHexEncode encoder(new GMemoryInStream(in), marker);
    return ReadAll(encoder, request);
}

// The id of the framework exception the call throws, or 0.
template <class F>
int32_t ThrownId(F f)
{
    // Only GSimpleException is caught. Any other exception type escapes and fails the calling
    // test, and a call that returns normally yields 0.
    try {
        f();
    } catch (const GSimpleException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

TEST(HexDigits, EveryCharacter)
{
    const char* digits = "0123456789abcdef";
    const char* upper = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        const char ch = char(c);
        // strchr also matches the terminating zero, which would give index 16 for the zero
        // character, so that character is excluded here and must map to -1.
        const char* lower = ch ? std::strchr(digits, ch) : nullptr;
        const char* up = ch ? std::strchr(upper, ch) : nullptr;
        // Example: 'C' is not in the lower-case table but sits at index 12 of the upper-case one,
        // so 12 is expected; 'g' is in neither, so -1.
        const int32_t expected = lower ? int32_t(lower - digits) : up ? int32_t(up - upper) : -1;
        EXPECT_EQ(HexToInt(ch), expected) << "character " << c;
        EXPECT_EQ(IsHexNum(ch), expected >= 0) << "character " << c;
    }
    // The conversion back only ever yields lower-case digits.
    for (int32_t v = 0; v < 16; ++v)
        EXPECT_EQ(IntToHex(v), digits[v]);
}

TEST(GHexDecode, SkipsWhiteSpaceAndReadsBothCases)
{
    EXPECT_EQ(Decode("48 65\n6c\t6C 6f>"), "Hello");
    // The literal is split after \x0B because a hex escape takes every hex digit that follows it;
    // joined, \x0B65 would be one escape. Backspace and vertical tab are skipped here like space.
    EXPECT_EQ(Decode("4\r8\x08\x0B" "65>", 1), "He") << "white space even inside a byte";
    EXPECT_EQ(Decode(""), "");
    // The marker ends the data, so the digits after it never produce a byte.
    EXPECT_EQ(Decode(">41"), "") << "nothing after the end marker is read";
}

TEST(GHexDecode, OddFinalDigit)
{
    // A lone digit before the marker becomes the high nibble, so 7 decodes to 0x70.
    EXPECT_EQ(Decode("7>"), "\x70");
    EXPECT_EQ(Decode("417>", 1), "A\x70");
    EXPECT_EQ(Decode("7"), "") << "without the marker an odd digit is dropped";
    EXPECT_EQ(Decode("41 7"), "A");
}

TEST(GHexDecode, RejectsEveryOtherByte)
{
    // Form feed is rejected, although the C isspace set includes it, so the decoder's set of
    // skipped characters is narrower.
    for (const char* bad : {"g", "4g", "41\x0C", "x>"})
        EXPECT_EQ(ThrownId([&] { Decode(bad); }), 2452) << bad;
    // The length 5 keeps the embedded zero byte; a plain char pointer would end the string at it.
    EXPECT_EQ(ThrownId([&] { Decode(std::string("41\0" "42", 5)); }), 2452) << "a zero byte";
}

TEST(GHexDecode, BytesBeforeABadOneAreDelivered)
{
    GBuffer in = Buf("4142zz");
    GMemoryInStream source(in);
    GHexDecode decoder(source);
    GBuffer out;
    // The two bytes decoded before the bad digit stay in out even though Read throws.
    EXPECT_EQ(ThrownId([&] { decoder.Read(out, 10); }), 2452);
    EXPECT_EQ(Str(out), "AB");
}

TEST(GHexDecode, RequestOfNothingKeepsTheData)
{
    GBuffer in = Buf("4142>");
    GMemoryInStream source(in);
    GHexDecode decoder(source);
    GBuffer out;
    // Requests of zero or a negative size return 0 and consume nothing, so all of the data is
    // still there for the read that follows.
    EXPECT_EQ(decoder.Read(out, 0), 0);
    EXPECT_EQ(decoder.Read(out, -1), 0);
    EXPECT_EQ(ReadAll(decoder, 10), "AB");
}

TEST(GHexDecode, AsksOnlyForWhatTheRequestCanTake)
{
    TrackedStream source("414243>", nullptr);
    GHexDecode decoder(source);
    GBuffer out;
    EXPECT_EQ(decoder.Read(out, 2), 2);
    // source.requests holds the sizes asked of the source. Two output bytes need exactly four
    // digits, and a position of 4 shows that no fifth digit was read ahead.
    EXPECT_EQ(source.requests, (std::vector<int32_t>{4}));
    EXPECT_EQ(source.Position(), 4u) << "no digit waits in the filter";
}

TEST(GHexEncode, LowerCaseDigitsAndTheEndMarker)
{
    // Every byte becomes two lower-case digits, and the marker is appended only when asked for,
    // even after empty input.
    EXPECT_EQ(Encode(std::string("\x00\xAB\xFF", 3), false), "00abff");
    EXPECT_EQ(Encode(std::string("\x00\xAB\xFF", 3), true), "00abff>");
    EXPECT_EQ(Encode("", true), ">");
    EXPECT_EQ(Encode("", false), "");
}

TEST(GHexEncode, OneCharacterPerRequestLosesNoDigit)
{
    GBuffer in(reinterpret_cast<const unsigned char*>("\x00\xAB\xFF"), 3);
    GMemoryInStream source(in);
    GHexEncode encoder(source, true);
    GBuffer out;
    // With requests of one character, the second digit of each byte has to be carried over to the
    // next Read: 0x00 gives '0','0', 0xAB gives 'a','b', 0xFF gives 'f','f', and the marker comes
    // last.
    for (const char* expected : {"0", "0", "a", "b", "f", "f", ">"}) {
        EXPECT_EQ(encoder.Read(out, 1), 1);
        EXPECT_EQ(Str(out), expected);
    }
    // -1 reports the end of the stream once the marker has been delivered.
    EXPECT_EQ(encoder.Read(out, 1), -1);
}

TEST(GHexEncode, RequestOfNothingKeepsACarriedDigit)
{
    GBuffer in = Buf("\x12\x34");
    GMemoryInStream source(in);
    GHexEncode encoder(source, false);
    GBuffer out;
    // 0x12 gives '1' and leaves '2' carried over; the zero request must neither emit that digit
    // nor drop it, so the rest reads as "234".
    EXPECT_EQ(encoder.Read(out, 1), 1);
    EXPECT_EQ(encoder.Read(out, 0), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(ReadAll(encoder, 3), "234");
}

TEST(GHexSupport, RoundTripsOfRandomBuffers)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Lengths are seed*997 bytes, from 997 for seed 1 up to 39880 for seed 40.
        const std::string bytes = RandomBytes(seed, seed * 997 % 300000);
        // The "prefix" already in the buffer checks that the hex text is appended, not written
        // over the buffer.
        GBuffer hex = Buf("prefix");
        GHexSupport::SetToHexBuffer(Buf(bytes), hex);
        std::string expectedHex = "prefix";
        char two[3];
        for (unsigned char c : bytes) {
            // "%02x" gives two lower-case digits with a leading zero, the same form as the
            // encoder's output.
            std::snprintf(two, sizeof two, "%02x", c);
            expectedHex += two;
        }
        ASSERT_TRUE(SameBytes(Str(hex), expectedHex)) << "seed " << seed;
        GBuffer back = Buf("kept:");
        // The sub-buffer skips the six characters of "prefix", and "kept:" in back checks that
        // decoding appends as well.
        GHexSupport::SetFromHexBuffer(hex.GetSubBuffer(6, -1), back);
        ASSERT_TRUE(SameBytes(Str(back), "kept:" + bytes)) << "seed " << seed;
    }
}

TEST(GHexSupport, InvalidTextThrows)
{
    GBuffer out;
    EXPECT_EQ(ThrownId([&] { GHexSupport::SetFromHexBuffer(Buf("41 4x"), out); }), 2452);
    GBuffer upper;
    // Upper-case digits decode, the space between them is skipped, and everything after the marker
    // is ignored.
    GHexSupport::SetFromHexBuffer(Buf("DEAD BEEF>ignored"), upper);
    EXPECT_EQ(Str(upper), "\xDE\xAD\xBE\xEF");
}

std::string ScrambleBytes(const std::string& bytes)
{
    GBuffer out;
    GMemoryOutStream target(out);
    GEncryptOutStream encrypt(target);
    // A single Write has to report every input byte as written.
    EXPECT_EQ(encrypt.Write(Buf(bytes)), int32_t(bytes.size()));
    return Str(out);
}

std::string UnscrambleBytes(const std::string& bytes, int32_t request = 4096)
{
    GBuffer in = Buf(bytes);
    GDecryptInStream decrypt(new GMemoryInStream(in));
    return ReadAll(decrypt, request);
}

// The stored form of scrambled values: fixed once, so a change of the
// transform shows here before it makes stored values unreadable.
TEST(Scrambler, StoredFormIsFixed)
{
    // The same literal pair is checked in both directions, so neither side can change on its own.
    EXPECT_EQ(ScrambleBytes(std::string("\x00\x01\x41\xFF", 4)), "\xF2\xF1\x31\xA3");
    EXPECT_EQ(UnscrambleBytes("\xF2\xF1\x31\xA3"), std::string("\x00\x01\x41\xFF", 4));
}

TEST(Scrambler, EveryByteValueRoundTripsAndIsObscured)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += char(c);
    const std::string scrambled = ScrambleBytes(all);
    ASSERT_EQ(scrambled.size(), 256u);
    std::string seen(256, '\0');
    int unchanged = 0;
    for (int c = 0; c < 256; ++c) {
        // Each output value marks its slot; if all 256 slots are marked, no two inputs map to the
        // same output.
        seen[static_cast<unsigned char>(scrambled[size_t(c)])] = 1;
        unchanged += scrambled[size_t(c)] == char(c);
    }
    EXPECT_EQ(seen, std::string(256, '\x01')) << "the transform is one to one";
    // Fewer than 8 of the 256 bytes may keep their own value.
    EXPECT_LT(unchanged, 8);
    // A request size of 3 makes the reads cross buffer boundaries at many offsets.
    EXPECT_EQ(UnscrambleBytes(scrambled, 3), all);
    EXPECT_EQ(ScrambleBytes(all), scrambled) << "the same input always gives the same form";
}

TEST(Scrambler, DescramblesFromAnyByteOn)
{
    const std::string text = RandomBytes(9, 500);
    GBuffer in = Buf(ScrambleBytes(text));
    GMemoryInStream source(in);
    // The source is skipped before the decryptor is attached, so decryption starting mid-stream
    // must still give the plain bytes from that offset on.
    source.Skip(123);
    GDecryptInStream decrypt(source);
    EXPECT_TRUE(SameBytes(ReadAll(decrypt, 7), text.substr(123)));
}

TEST(Scrambler, EncryptPassesOnlyWritesAndTheTargetsCount)
{
    int deletions = 0;
    // The target is handed over by pointer; the count of 1 after the scope shows that the
    // encrypting stream deletes it.
    auto* target = new RecordingOutStream(&deletions);
    target->answer = 42;
    {
        GEncryptOutStream encrypt(target);
        // Write returns the target's answer of 42, not the input size of 2.
        EXPECT_EQ(encrypt.Write(Buf("ab")), 42);
        encrypt.Flush();
        encrypt.Reset();
        EXPECT_EQ(encrypt.Skip(3), 0);
        // Flush and Reset are not passed on, and Skip returns 0.
        EXPECT_EQ(target->flushes, 0);
        EXPECT_EQ(target->resets, 0);
        EXPECT_EQ(target->All(), ScrambleBytes("ab"));
    }
    EXPECT_EQ(deletions, 1);
}

TEST(Scrambler, DecryptNeitherClonesNorResets)
{
    TrackedStream source(ScrambleBytes("abcdef"), nullptr);
    GDecryptInStream decrypt(source);
    // No clone is offered.
    EXPECT_EQ(decrypt.CreateClone(), nullptr);
    EXPECT_EQ(ReadSome(decrypt, 2), "ab");
    decrypt.Reset();
    EXPECT_EQ(source.resets, 0) << "Reset does not reach the source";
    // Reset neither rewinds the source nor drops its position, so reading goes on at the third
    // byte.
    EXPECT_EQ(ReadAll(decrypt, 10), "cdef");
}

}  // namespace

namespace {

// The digits in a heap block of exactly their size, so that a read past them
// is a fault the sanitizers see.
std::string HexArray(const std::string& digits)
{
    // A vector holds exactly the digits with no terminator after them, so any read past the end
    // leaves the heap block.
    std::vector<unsigned char> exact(digits.begin(), digits.end());
    // "old content" does not appear in any expected result, so SetFromHexArray replaces the
    // buffer, unlike SetFromHexBuffer, which appends.
    GBuffer out = Buf("old content");
    GHexSupport::SetFromHexArray(exact.data(), int32_t(exact.size()), out);
    return Str(out);
}

class HexArrayTest : public ::testing::Test {
protected:
    // As the platform layer sets it at start-up.
    void SetUp() override { GBufferSupport::SetLineEnding(true, true); }
    // The setting is global; both flags are set to false here so that it does not carry over into
    // other tests.
    void TearDown() override { GBufferSupport::SetLineEnding(false, false); }
};

TEST_F(HexArrayTest, EscapesOfCompiledStringTables)
{
    // With both flags set, a backslash pair "\n" decodes to CR LF and "\t" to a tab. Example:
    // "415c6e42" is 'A', backslash, 'n', 'B', which gives "A\r\nB".
    const struct {
        const char* digits;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"414243", "ABC"},
        {"5c6e", "\r\n"},
        {"5c74", "\t"},
        {"415c6e42", "A\r\nB"},
        {"5c5c6e", "\\\r\n"},     // the second backslash escapes the n
        {"5c6e6e", "\r\nn"},      // the byte before is the decoded n, not a backslash
        {"5c745c6e", "\t\r\n"},
        {"a56e", "\r\n"},         // 165 starts an escape too
        {"8074", "\t"},           // and so does 128
        {"5c78", "\\x"},          // no escape: both stay
        {"6e5c", "n\\"},
        {"4E5C544e", "N\\TN"},    // upper-case digits; \T is no escape
        {"41424", "AB"},          // an odd last digit is ignored
    };
    // Each case runs through its own exact-size block.
    for (const auto& c : cases)
        EXPECT_EQ(HexArray(c.digits), c.bytes) << c.digits;
}

TEST_F(HexArrayTest, LineEndFollowsTheSetting)
{
    GBufferSupport::SetLineEnding(false, true);
    // The first flag alone gives CR and the second flag alone gives LF: 'a', backslash, 'n', 'b'
    // gives "a\nb" here and "a\rb" below.
    EXPECT_EQ(HexArray("615c6e62"), "a\nb");
    GBufferSupport::SetLineEnding(true, false);
    EXPECT_EQ(HexArray("615c6e62"), "a\rb");
}

}  // namespace
