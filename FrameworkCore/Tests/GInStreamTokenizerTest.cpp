/*
 * Drives GInStreamTokenizer over in-memory buffers and test streams. It checks the code each
 * GetNextToken call returns, the text GetTokenBuffer then holds, and the values GetReal, GetInt64
 * and GetInt read from numeric tokens. Each tokenizer takes a source, a keyword dictionary of
 * buffer to code, and a table of separator bytes. In these cases words come back as -3, integers
 * as -4, reals as -5, each separator byte as -1 and the end as -2. The helper Tokens drains a
 * tokenizer into pairs of code and text, and the cases cover number forms, keyword priority,
 * default separators, tokens spanning 1024-byte read-ahead blocks, and cloned versus owned
 * streams.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GBuffer.h"
#include "GDict.h"
#include "GInStreamTokenizer.h"
#include "GMemoryInStream.h"
#include "GTable.h"
#include "StreamTestSupport.h"

namespace {

using StreamTest::Buf;
using StreamTest::Str;
using StreamTest::TrackedStream;

// Builds a separator table with one entry per byte of the string, zero bytes included; the cast
// keeps bytes above 0x7F from being sign-extended.
GTable<unsigned char> Separators(const std::string& bytes)
{
    GTable<unsigned char> t;
    for (char c : bytes)
        t.Append(static_cast<unsigned char>(c));
    return t;
}

struct Token {
    int32_t code;
    std::string text;
};

// Collects every token up to the end code -2. The cap of 100000 ends the loop even if a tokenizer
// never reports the end, so such a failure shows as a wrong count instead of a hung test.
std::vector<Token> Tokens(GInStreamTokenizer& t)
{
    std::vector<Token> all;
    for (int32_t code; (code = t.GetNextToken()) != -2 && all.size() < 100000;)
        all.push_back({code, Str(t.GetTokenBuffer())});
    return all;
}

TEST(GInStreamTokenizer, SeparatorsNumbersAndWords)
{
    GBuffer text = Buf("ab;12 -3.5 +.25 x");
    GInStreamTokenizer t(text, GDict<GBuffer, uint32_t>(), Separators("; "));
    // Even before the first GetNextToken call, the current token reads as -3.
    EXPECT_EQ(t.GetCurrentToken(), -3) << "before the first call";
    // Every separator byte is a token of its own, and the final "x" ends with the data rather than
    // with a separator.
    const struct {
        int32_t code;
        const char* text;
        double real;
    } expected[] = {
        {-3, "ab", 0},  {-1, ";", 0},  {-4, "12", 12},  {-1, " ", 0}, {-5, "-3.5", -3.5},
        {-1, " ", 0},   {-5, "+.25", 0.25}, {-1, " ", 0}, {-3, "x", 0},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(t.GetNextToken(), e.code) << e.text;
        EXPECT_EQ(t.GetCurrentToken(), e.code);
        EXPECT_EQ(Str(t.GetTokenBuffer()), e.text);
        // Only numeric tokens are checked through GetReal.
        if (e.code == -4 || e.code == -5) {
            EXPECT_DOUBLE_EQ(t.GetReal(), e.real) << e.text;
        }
    }
    // Once the end is reached, every further call answers -2 again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetNextToken(), -2);
        EXPECT_EQ(t.GetCurrentToken(), -2);
    }
}

TEST(GInStreamTokenizer, NumberForms)
{
    // A lone sign is an integer of value 0 and a lone dot a real of 0. A second dot or any letter
    // turns the token into a word. Leading zeros drop, so "007" reads 7. A value beyond 32 bits
    // survives in GetInt64. A real's GetInt64 keeps its integer part, so "-0.5" gives 0 and
    // "1.123456789" gives 1.
    const struct {
        const char* token;
        int32_t code;
        int64_t integer;
        double real;
    } cases[] = {
        {"-", -4, 0, 0},          {"+", -4, 0, 0},         {".", -5, 0, 0},
        {"1.2.3", -3, 0, 0},      {"12a", -3, 0, 0},       {"a12", -3, 0, 0},
        {"007", -4, 7, 7},        {"-12", -4, -12, -12},   {"3.", -5, 3, 3},
        {"-0.5", -5, 0, -0.5},    {"12345678901", -4, 12345678901, 12345678901.0},
        {"1.123456789", -5, 1, 1.123456789},
    };
    for (const auto& c : cases) {
        GBuffer text = Buf(c.token);
        GInStreamTokenizer t(text, GDict<GBuffer, uint32_t>(), Separators(" "));
        EXPECT_EQ(t.GetNextToken(), c.code) << c.token;
        // Words carry no numeric value to check.
        if (c.code != -3) {
            EXPECT_EQ(t.GetInt64(), c.integer) << c.token;
            EXPECT_DOUBLE_EQ(t.GetReal(), c.real) << c.token;
        }
    }
}

TEST(GInStreamTokenizer, IntegerTokenClearsTheFraction)
{
    GBuffer text = Buf("1.5 7 -4294967297 2147483648");
    GInStreamTokenizer t(text, GDict<GBuffer, uint32_t>(), Separators(" "));
    // After the real "1.5", the integer "7" must read 7 from GetReal, so no fraction from the
    // earlier token lingers.
    EXPECT_EQ(t.GetNextToken(), -5);
    EXPECT_DOUBLE_EQ(t.GetReal(), 1.5);
    // Skips the separator token between the numbers.
    t.GetNextToken();
    EXPECT_EQ(t.GetNextToken(), -4);
    EXPECT_DOUBLE_EQ(t.GetReal(), 7);
    EXPECT_EQ(t.GetInt(), 7);
    t.GetNextToken();
    EXPECT_EQ(t.GetNextToken(), -4);
    EXPECT_EQ(t.GetInt64(), -4294967297);
    // -4294967297 is -(2^32 + 1): the low 32 bits of its magnitude are 1, and the sign makes that
    // -1.
    EXPECT_EQ(t.GetInt(), -1) << "the low 32 bits, times the sign";
    t.GetNextToken();
    EXPECT_EQ(t.GetNextToken(), -4);
    // 2147483648 is 2^31, whose low 32 bits 0x80000000 read as the most negative int32.
    EXPECT_EQ(t.GetInt(), int32_t(0x80000000u));
}

TEST(GInStreamTokenizer, KeywordsWinOverNumbersAndWords)
{
    GDict<GBuffer, uint32_t> keywords;
    keywords.Set(GBuffer("if"), 100);
    keywords.Set(GBuffer("12"), 200);
    GBuffer text = Buf("if 12 iff 13");
    GInStreamTokenizer t(text, keywords, Separators(" "));
    keywords.Set(GBuffer("iff"), 300);  // the tokenizer holds its own copy
    // Keyword codes come before numbers and words, so "12" answers 200, not -4. "iff" stays a
    // word, -3, because the keyword set after construction is not seen.
    const std::vector<int32_t> codes = {100, -1, 200, -1, -3, -1, -4};
    for (int32_t code : codes)
        EXPECT_EQ(t.GetNextToken(), code);
    EXPECT_EQ(t.GetNextToken(), -2);
}

TEST(GInStreamTokenizer, DefaultSeparators)
{
    // Initialize fills cDefaultSeparators; the expected string is built with length 7 so that its
    // zero byte counts.
    GInStreamTokenizer::Initialize();
    EXPECT_EQ(Str(GBuffer(GInStreamTokenizer::cDefaultSeparators.GetData(),
                          GInStreamTokenizer::cDefaultSeparators.GetCount())),
              std::string("\t\x08\x0B\r\n\0 ", 7));
    // Built with length 5 so the zero byte is part of the data; the expected tokens are a, the
    // zero byte, b, tab and c.
    GBuffer text = Buf(std::string("a\0b\tc", 5));
    GInStreamTokenizer t(text, GDict<GBuffer, uint32_t>(), GInStreamTokenizer::cDefaultSeparators);
    const auto tokens = Tokens(t);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[1].code, -1);
    EXPECT_EQ(tokens[1].text, std::string(1, '\0')) << "a zero byte in the data does not end the buffer";
    EXPECT_EQ(tokens[4].text, "c");
    GInStreamTokenizer::Finalize();
    // After Finalize the table is empty, as the count of 0 below shows. With only tab as a
    // separator, the zero byte stays inside the word.
    GInStreamTokenizer words(text, GDict<GBuffer, uint32_t>(), Separators("\t"));
    EXPECT_EQ(words.GetNextToken(), -3);
    EXPECT_EQ(Str(words.GetTokenBuffer()), std::string("a\0b", 3)) << "no separator: part of the word";
    EXPECT_EQ(GInStreamTokenizer::cDefaultSeparators.GetCount(), 0);
}

TEST(GInStreamTokenizer, TokensAcrossReadAheadBlocks)
{
    const std::string longWord(3000, 'w');
    // The 1023 spaces start the 3000-byte word at the last byte of the first 1024-byte block. It
    // runs from byte 1023 to 4022 across four blocks and must still come back whole.
    std::string text = std::string(1023, ' ') + longWord + " " + std::string(1022, ' ') + "12;";
    GBuffer buffer = Buf(text);
    GInStreamTokenizer t(buffer, GDict<GBuffer, uint32_t>(), Separators(" ;"));
    std::vector<Token> words;
    for (const Token& token : Tokens(t))
        if (token.code != -1)
            words.push_back(token);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].code, -3);
    EXPECT_EQ(words[0].text, longWord);
    EXPECT_EQ(words[1].code, -4);
    // After the drain, GetInt still gives 12: the last number's value outlives the ";" separator
    // and the end code.
    EXPECT_EQ(t.GetInt(), 12);
}

TEST(GInStreamTokenizer, SourcesCloneOwnOrBorrow)
{
    int deletions = 0;
    TrackedStream borrowed("a b", &deletions);
    {
        // Passed by reference, the stream is read through a clone: its own position stays 0, and
        // it is not deleted when the tokenizer goes.
        GInStreamTokenizer t(borrowed, GDict<GBuffer, uint32_t>(), Separators(" "));
        EXPECT_EQ(borrowed.Position(), 0u) << "reads a clone";
        EXPECT_EQ(Tokens(t).size(), 3u);
    }
    EXPECT_EQ(deletions, 0);
    {
        auto* owned = new TrackedStream("a b", &deletions);
        // Passed by pointer, the tokenizer takes the stream over. It asks for 1024 bytes while
        // constructing and deletes the stream at the end of the scope, which the count of 1 shows.
        GInStreamTokenizer t(owned, GDict<GBuffer, uint32_t>(), Separators(" "));
        EXPECT_EQ(owned->requests, (std::vector<int32_t>{1024})) << "reads ahead at construction";
    }
    EXPECT_EQ(deletions, 1);
}

}  // namespace
