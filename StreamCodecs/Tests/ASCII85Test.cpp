#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodecTestData.h"
#include "FilterHarness.h"
#include "GASCII85Decode.h"
#include "GASCII85Encode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"

namespace {

using namespace StreamTest;
using namespace CodecTest;
using FilterTest::CloneRule;
using FilterTest::FilterCase;
using FilterTest::FilterData;

const int32_t cInvalidData = 2452;
const int32_t cUnexpectedEnd = 2453;

std::string Decode(const std::string& text, int32_t request = 4096)
{
    GBuffer in = Buf(text);
    GASCII85Decode decoder(new GMemoryInStream(in));
    return ReadAll(decoder, request);
}

std::string Encode(const std::string& bytes, int32_t request = 4096)
{
    GBuffer in = Buf(bytes);
    GMemoryInStream source(in);
    GASCII85Encode encoder(source);
    return ReadAll(encoder, request);
}

int32_t DecodeError(const std::string& text)
{
    return ThrownId([&] { Decode(text); });
}

// Python's encoding of the data with the end marker, and the same text broken
// into lines with blanks and tabs between groups, as PDF writers leave it.
struct PythonText {
    std::string plain;
    std::string spaced;
};

PythonText Python85(const std::string& data)
{
    const std::vector<std::string> r = OracleTools::Python(
        "import base64\n"
        "t = base64.a85encode(data)\n"
        "out(t + b'~>')\n"
        "out(b'\\r\\n'.join(t[i:i + 57] for i in range(0, len(t), 57)).replace(b'u', b'u \\t') + b'~>')\n",
        data);
    EXPECT_EQ(r.size(), 2u);
    return r.size() == 2 ? PythonText{r[0], r[1]} : PythonText{};
}

const std::string& SampleData()
{
    static const std::string d = Mixed(85, 40000) + std::string(9, '\0') + "ab";
    return d;
}

std::vector<FilterCase> ASCII85Cases()
{
    std::vector<FilterCase> c;
    c.push_back({"Encode", [] { return FilterData{SampleData(), Python85(SampleData()).plain}; },
                 FilterTest::Factory<GASCII85Encode>(), CloneRule::Continues, 0});
    c.push_back({"EncodeEmptySource", [] { return FilterData{"", "~>"}; }, FilterTest::Factory<GASCII85Encode>(),
                 CloneRule::Continues, 0});
    c.push_back({"Decode", [] { return FilterData{Python85(SampleData()).spaced, SampleData()}; },
                 FilterTest::Factory<GASCII85Decode>()});
    c.push_back({"DecodeWithoutEndMarker",
                 [] {
                     std::string text = Python85(SampleData()).plain;
                     return FilterData{text.substr(0, text.size() - 2), SampleData()};
                 },
                 FilterTest::Factory<GASCII85Decode>()});
    c.push_back({"DecodeEmptySource", [] { return FilterData{"", ""}; }, FilterTest::Factory<GASCII85Decode>()});
    return c;
}

FILTER_CONTRACT(ASCII85, ASCII85Cases());

TEST(GASCII85, ExamplesBothWays)
{
    struct Example {
        std::string bytes;
        std::string text;
    };
    const std::vector<Example> examples = {
        {"hello", "BOu!rDZ~>"},
        {"xyz", "G^4T~>"},
        {std::string(4, '\0'), "z~>"},
        {std::string(1, '\0'), "!!~>"},
        {std::string(8, '\0') + "A", "zz5l~>"},
        {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
        {"", "~>"},
    };
    for (const Example& e : examples) {
        EXPECT_EQ(Encode(e.bytes), e.text);
        EXPECT_EQ(Encode(e.bytes, 1), e.text) << "one character per request";
        EXPECT_EQ(Decode(e.text), e.bytes) << e.text;
        EXPECT_EQ(Decode(e.text, 1), e.bytes) << e.text;
    }
    EXPECT_EQ(Decode("!!!!!~>"), std::string(4, '\0'));
}

TEST(GASCII85Decode, WhiteSpaceIsSkippedEverywhere)
{
    EXPECT_EQ(Decode("F C f N 8 ~ >"), "test");
    EXPECT_EQ(Decode("F\tC\r\nf\x0BN\x08" "8~\n>"), "test");
    EXPECT_EQ(Decode("  z \n ~>"), std::string(4, '\0'));
}

TEST(GASCII85Decode, EndsAtTheMarkerOrTheSource)
{
    EXPECT_EQ(Decode("BOu!rDZ~>anything at all, never decoded"), "hello");
    EXPECT_EQ(Decode("BOu!rDZ"), "hello") << "no marker";
    EXPECT_EQ(Decode("BOu!rDZ~"), "hello") << "a lone tilde at the end";
    EXPECT_EQ(Decode(""), "");
}

TEST(GASCII85Decode, ErrorsOfTheData)
{
    struct Bad {
        std::string text;
        int32_t id;
    };
    const std::vector<Bad> cases = {
        {"!~>", cUnexpectedEnd},           // a group of one before the marker
        {"BOu!rD~>", cUnexpectedEnd},
        {"!", cUnexpectedEnd},             // ... or before the end of the source
        {"BOu!r !", cUnexpectedEnd},
        {"9z~>", cInvalidData},            // z inside a group
        {"BO~x", cInvalidData},            // ~ followed by anything but >
        {"BO~~>", cInvalidData},
        {"BO~z", cInvalidData},
        {"s8W-\"~>", cInvalidData},        // five characters above 2^32 - 1
        {"uuuuu", cInvalidData},
        {"BOv!!~>", cInvalidData},         // no digit
        {"BO{~>", cInvalidData},
        {"BO\x0C!!~>", cInvalidData},      // form feed is no white space here
        {std::string("BO\0!!~>", 7), cInvalidData},
        {"s8W-~>", cInvalidData},          // a short group that does not fit in 32 bits
        {"uuuu~>", cInvalidData},
        {"uu", cInvalidData},
    };
    for (const Bad& b : cases)
        EXPECT_EQ(DecodeError(b.text), b.id) << b.text;
}

TEST(GASCII85Decode, BytesBeyondARequestWaitForTheNext)
{
    GBuffer in = Buf("87cUR~>");
    GASCII85Decode decoder(new GMemoryInStream(in));
    GBuffer out;
    ASSERT_EQ(decoder.Read(out, 1), 1);
    EXPECT_EQ(Str(out), "H");
    std::unique_ptr<GInStream> clone(decoder.CreateClone());
    EXPECT_EQ(ReadAll(decoder, 1), "ell");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ReadAll(*clone, 2), "ell") << "a clone holds the same bytes";
}

TEST(GASCII85Encode, CharactersBeyondARequestWaitForTheNext)
{
    GBuffer in = Buf("hello");
    GASCII85Encode encoder(new GMemoryInStream(in));
    GBuffer out;
    std::vector<std::string> calls;
    while (encoder.Read(out, 1) == 1)
        calls.push_back(Str(out));
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "O", "u", "!", "r", "D", "Z", "~", ">"}));
}

TEST(GASCII85, RandomDataAgreesWithPython)
{
    std::mt19937 gen(850);
    std::vector<std::string> pieces;
    std::string input;
    for (size_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 999, 4096, 50001}) {
        std::string piece = RandomBytes(gen(), n);
        if (n == 999)
            piece.replace(100, 12, std::string(12, '\0'));  // z groups
        pieces.push_back(piece);
        input += std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + piece;
    }
    const std::vector<std::string> py = OracleTools::Python(
        "import base64\n"
        "at = 0\n"
        "while at < len(data):\n"
        "    n = struct.unpack('>I', data[at:at + 4])[0]\n"
        "    piece = data[at + 4:at + 4 + n]\n"
        "    at += 4 + n\n"
        "    t = base64.a85encode(piece)\n"
        "    out(t)\n"
        "    out(base64.a85decode(t))\n",
        input);
    ASSERT_EQ(py.size(), 2 * pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& data = pieces[i];
        EXPECT_EQ(Encode(data, 7), py[2 * i] + "~>") << data.size() << " bytes";
        EXPECT_EQ(Decode(py[2 * i], 3), data) << data.size() << " bytes";
        EXPECT_EQ(py[2 * i + 1], data);
    }
}

TEST(GASCII85Decode, AgreesWithQpdf)
{
    const std::string data = Mixed(86, 30000) + std::string(5, '\0') + "xyz";
    const std::string text = Python85(data).spaced;
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(SameBytes(OracleTools::QpdfDecode(text, "/Filter /ASCII85Decode"), data));
    EXPECT_TRUE(SameBytes(Decode(text, 7), data));
}

}  // namespace
