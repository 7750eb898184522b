/*
 * Tests the encoding singletons and ConvertFrom. The checks cover empty input between every pair,
 * the default character for bytes or characters a target cannot hold, and the length of
 * zero-terminated text. They also cover objects kept alive by GSharedObject after SetInstance
 * replaces the singleton, and conversions from several threads at once. ConvertFrom returns 1 in
 * the cases where everything converts, and 2 or 3 in cases with a replaced character.
 */
#include "EncodingTestSupport.h"
#include "GSharedObject.h"

#include <atomic>
#include <thread>

namespace {

// Eight singletons, converted pairwise below: 64 pairs in all.
std::vector<const GEncoding*> AllEncodings()
{
    return {GASCIIEncoding::GetInstance(),    GMacRomanEncoding::GetInstance(),
            GPDFDocEncoding::GetInstance(),   GUnicodeEncoding::GetInstance(),
            GMacExpertEncoding::GetInstance(), GStandardEncoding::GetInstance(),
            GUTF8Encoding::GetInstance(),     GWinAnsiEncoding::GetInstance()};
}

TEST_F(EncodingsTest, EmptyInputConvertsToEmptyOutputBetweenAllEncodings)
{
    for (const GEncoding* target : AllEncodings()) {
        for (const GEncoding* source : AllEncodings()) {
            // out starts as "old", so IsEmpty shows that the conversion clears it.
            GBuffer out("old");
            EXPECT_EQ(target->ConvertFrom(GBuffer(), source, out), 1)
                << Text(source->GetASCIIDescription()) << " -> " << Text(target->GetASCIIDescription());
            EXPECT_TRUE(out.IsEmpty());
        }
    }
}

TEST_F(EncodingsTest, ASCIIByteWithoutCharacterBecomesTheDefaultCharacter)
{
    GBuffer out;
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({'A', 0x80, 'B'}), GASCIIEncoding::GetInstance(), out), 2);
    EXPECT_EQ(UnitsOf(out), u"A@B");
    // 0x07 converts, but 0x06 and 0x00 become @, so not every byte below 0x80 has a character
    // here.
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({0x07, 0x06, 0x00}), GASCIIEncoding::GetInstance(), out), 2);
    EXPECT_EQ(UnitsOf(out), u"\u0007@@");
}

TEST_F(EncodingsTest, DefaultCharacterIsAtAndCanBeChanged)
{
    EXPECT_EQ(GEncoding::GetDefaultCharacter(), '@');
    // The default character is set through GEncoding for all encodings, so it is reset to '@' at
    // the end; EXPECT failures do not skip that reset.
    GEncoding::SetDefaultCharacter('?');
    GBuffer out;
    EXPECT_EQ(GWinAnsiEncoding::GetInstance()->ConvertFrom(Units(u"a\u3042"), GUnicodeEncoding::GetInstance(), out), 2);
    EXPECT_EQ(Text(out), "a?");
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({0x01}), GWinAnsiEncoding::GetInstance(), out), 2);
    EXPECT_EQ(UnitsOf(out), u"?");
    GEncoding::SetDefaultCharacter('@');
}

TEST_F(EncodingsTest, LengthOfTerminatedText)
{
    const unsigned char utf16[] = {'a', 0, 'b', 0, 0, 0, 'c', 0};
    // GetLength counts bytes before the terminator: two UTF-16 units give 4.
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->GetLength(utf16), 4);
    const unsigned char text[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(GWinAnsiEncoding::GetInstance()->GetLength(text), 2);
    EXPECT_EQ(GUTF8Encoding::GetInstance()->GetLength(text), 2);
    // A unit whose low byte is zero does not end UTF-16 text.
    const unsigned char unit[] = {0x00, 0x01, 0, 0};
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->GetLength(unit), 2);
}

TEST_F(EncodingsTest, HeldEncodingOutlivesItsSingleton)
{
    GSharedObject<GASCIIEncoding> held(GASCIIEncoding::GetInstance());
    // Clearing the singleton leaves held as the only owner, and it still converts in both
    // directions.
    GASCIIEncoding::SetInstance(nullptr);
    EXPECT_EQ(GASCIIEncoding::GetInstance(), nullptr);
    GBuffer out;
    EXPECT_EQ(GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({'h', 'i'}), held.Get(), out), 1);
    EXPECT_EQ(UnitsOf(out), u"hi");
    EXPECT_EQ(held->ConvertFrom(Units(u"ok"), GUnicodeEncoding::GetInstance(), out), 1);
    EXPECT_EQ(Text(out), "ok");
}

TEST_F(EncodingsTest, ConversionsThroughUnicodeWorkWithoutTheUnicodeSingleton)
{
    GSharedObject<GWinAnsiEncoding> win(GWinAnsiEncoding::GetInstance());
    GSharedObject<GASCIIEncoding> ascii(GASCIIEncoding::GetInstance());
    GUnicodeEncoding::SetInstance(nullptr);
    GBuffer out;
    // Both ends are held before the Unicode singleton is cleared. 0xE9 has no ASCII character and
    // becomes @, with 3 returned.
    EXPECT_EQ(ascii->ConvertFrom(Bytes({'a', 0xE9}), win.Get(), out), 3);
    EXPECT_EQ(Text(out), "a@");
}

TEST_F(EncodingsTest, SharedEncodingsConvertInSeveralThreadsAtOnce)
{
    // Four threads each run 300 rounds through the same singletons. Any wrong code or output is
    // counted, and the one atomic total is checked after all joins.
    std::atomic<int> wrong{0};
    auto work = [&wrong] {
        for (int i = 0; i < 300; ++i) {
            GBuffer utf16, win, utf8, pdf;
            if (GUnicodeEncoding::GetInstance()->ConvertFrom(Bytes({'a', 0x80, 0xE9}), GWinAnsiEncoding::GetInstance(), utf16) != 1 ||
                UnitsOf(utf16) != u"a\u20AC\u00E9")
                ++wrong;
            if (GWinAnsiEncoding::GetInstance()->ConvertFrom(utf16, GUnicodeEncoding::GetInstance(), win) != 1 ||
                BytesOf(win) != std::vector<unsigned char>{'a', 0x80, 0xE9})
                ++wrong;
            if (GUTF8Encoding::GetInstance()->ConvertFrom(win, GWinAnsiEncoding::GetInstance(), utf8) != 1 ||
                utf8.GetLength() != 6)
                ++wrong;
            if (GPDFDocEncoding::GetInstance()->ConvertFrom(Units(u"\u2212"), GUnicodeEncoding::GetInstance(), pdf) != 1 ||
                BytesOf(pdf) != std::vector<unsigned char>{0x8A})
                ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(EncodingLifetimeTest, SetInstanceHoldsOneReference)
{
    GASCIIEncoding* encoding = new GASCIIEncoding;
    GASCIIEncoding::SetInstance(encoding);
    EXPECT_EQ(GASCIIEncoding::GetInstance(), encoding);
    EXPECT_EQ(encoding->GetRefCount(), 1);
    // Setting the same object again does not add a second reference.
    GASCIIEncoding::SetInstance(encoding);
    EXPECT_EQ(encoding->GetRefCount(), 1);
    // Acquired before clearing, so the count stays at 1 and the object is still alive for the
    // final Release.
    encoding->Acquire();
    GASCIIEncoding::SetInstance(nullptr);
    EXPECT_EQ(encoding->GetRefCount(), 1);
    encoding->Release();
}

}  // namespace
