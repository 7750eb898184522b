#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "CodecTestData.h"
#include "GDictIterator.h"
#include "GHTTPUtil.h"
#include "OracleTools.h"
#include "StringTestSupport.h"

namespace {

using StreamTest::Buf;
using StreamTest::Str;

std::u16string U16(const GString& s);

// ASCII (and Latin-1) results as UTF-8 for readable comparisons.
std::string Utf8(const GString& s)
{
    std::string out;
    for (char16_t u : U16(s)) {
        if (u < 0x80) {
            out += char(u);
        } else {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::u16string U16(const GString& s)
{
    return UnitsOf(s.GetBuffer(GUnicodeEncoding::GetInstance()));
}

// Characters beyond Latin-1 and beyond the basic plane, and the quoting
// escapes: the payload's text is UTF-16 and must bring them back.
const std::u16string cWide = u"Zo\u00eb \u65e5\u672c \U0001F600 \"q\" \\ tab\tend";

GString Wide()
{
    return UnicodeString(cWide, false);
}

class HTTPUtilTest : public StringsTest {
protected:
    static std::string Encoded(const GHTTPUtil& u, bool answer)
    {
        GBuffer out("garbage");
        EXPECT_TRUE(answer ? u.GetEncodedAnswer(out) : u.GetEncodedParameter(out));
        return Str(out);
    }

    static std::vector<std::pair<std::string, std::string>> Pairs(const GHTTPUtil& u)
    {
        GTable<GString> keys, values;
        EXPECT_TRUE(u.GetAnswer(keys, values));
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int32_t i = 0; i < keys.GetCount(); ++i)
            pairs.emplace_back(Utf8(keys[i]), Utf8(values[i]));
        return pairs;
    }
};

TEST_F(HTTPUtilTest, ARequestComesBackThroughItsEncodedForm)
{
    GHTTPUtil request;
    request.CreateAction(GString("anna"), Wide(), Buf("login"));
    request.SetLanguage(GString("deDE"));
    request.SetParameter(Buf("client"), GString("7.5"));
    const std::string encoded = Encoded(request, false);
    ASSERT_FALSE(encoded.empty());
    EXPECT_EQ(encoded.find_first_not_of("0123456789abcdef"), std::string::npos);

    GHTTPUtil read;
    ASSERT_TRUE(read.SetEncodedParameter(Buf(encoded)));
    GString user, password;
    GBuffer action;
    ASSERT_TRUE(read.GetActionParams(user, password, action));
    EXPECT_EQ(Utf8(user), "anna");
    EXPECT_EQ(U16(password), cWide);
    EXPECT_EQ(Str(action), "login");
    GString value;
    EXPECT_TRUE(read.GetParameter(Buf("language"), value));
    EXPECT_EQ(Utf8(value), "deDE");
    EXPECT_TRUE(read.GetParameter(Buf("client"), value));
    EXPECT_EQ(Utf8(value), "7.5");
    value = GString("stale");
    EXPECT_FALSE(read.GetParameter(Buf("absent"), value));
    EXPECT_EQ(Utf8(value), "");
}

TEST_F(HTTPUtilTest, AnAnswerComesBackThroughItsEncodedForm)
{
    GHTTPUtil answer;
    answer.CreateAnswer(true, Buf("open"));
    answer.AppendAnswer(GString("session"), GString("42"));
    answer.AppendAnswer(GString("name"), Wide());
    const std::string encoded = Encoded(answer, true);
    EXPECT_EQ(encoded.find_first_not_of("0123456789abcdef"), std::string::npos);

    GHTTPUtil read;
    ASSERT_TRUE(read.SetEncodedAnswer(Buf(encoded)));
    bool valid = false;
    GBuffer action;
    EXPECT_TRUE(read.GetAnswer(valid, action));
    EXPECT_TRUE(valid);
    EXPECT_EQ(Str(action), "open");
    GTable<GString> keys, values;
    EXPECT_TRUE(read.GetAnswer(keys, values));
    ASSERT_EQ(keys.GetCount(), 2);
    ASSERT_EQ(values.GetCount(), 2);
    EXPECT_EQ(Utf8(keys[0]), "session");
    EXPECT_EQ(Utf8(values[0]), "42");
    EXPECT_EQ(Utf8(keys[1]), "name");
    EXPECT_EQ(U16(values[1]), cWide);
    GDict<GString, GString> dict;
    EXPECT_TRUE(read.GetAnswer(dict));
    EXPECT_EQ(dict.GetCount(), 2);
    ASSERT_TRUE(dict.Lookup(GString("session")));
    EXPECT_EQ(Utf8(*dict.Lookup(GString("session"))), "42");

    GHTTPUtil refused;
    refused.CreateAnswer(false, Buf("closed"));
    GHTTPUtil readRefused;
    ASSERT_TRUE(readRefused.SetEncodedAnswer(Buf(Encoded(refused, true))));
    valid = true;
    EXPECT_TRUE(readRefused.GetAnswer(valid, action));
    EXPECT_FALSE(valid);
    EXPECT_EQ(Str(action), "closed");
}

// Python undoes the encoding step by step and finds the two table blocks
// with the pairs in order, in UTF-16 with a byte-order mark and CR LF.
TEST_F(HTTPUtilTest, PythonReadsAnEncodedAnswer)
{
    GHTTPUtil answer;
    answer.CreateAnswer(true, Buf("go"));
    answer.AppendAnswer(UnicodeString(u"k\u00e9y"), Wide());
    const std::vector<std::string> r = OracleTools::Python(
        "import zlib\n"
        "raw = zlib.decompress(bytes.fromhex(data.decode('ascii')))\n"
        "assert raw[:2] == b'\\xff\\xfe', raw[:2]\n"
        "out(raw.decode('utf-16').encode('utf-8'))\n",
        Encoded(answer, true));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0],
              "#BEGINTABLE\r\n\"validlogin\"\r\n\"action\"\r\n\"k\xc3\xa9y\"\r\n#ENDTABLE\r\n"
              "#BEGINTABLE\r\n\"true\"\r\n\"go\"\r\n"
              "\"Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \\\"q\\\" \\\\ tab\\tend\"\r\n#ENDTABLE\r\n");
}

// Payloads made by Python the same way, in upper-case digits with line
// breaks, read back.
TEST_F(HTTPUtilTest, ReadsPayloadsPythonMade)
{
    const std::vector<std::string> r = OracleTools::Python(
        "import zlib\n"
        "def payload(text, level):\n"
        "    h = zlib.compress(text.encode('utf-16'), level).hex().upper()\n"
        "    return ('\\n'.join(h[i:i + 60] for i in range(0, len(h), 60))).encode('ascii')\n"
        "out(payload('#BEGINTABLE\\r\\n\"validlogin\"\\r\\n\"action\"\\r\\n\"extra\"\\r\\n#ENDTABLE\\r\\n'\n"
        "            '#BEGINTABLE\\r\\n\"true\"\\r\\n\"start\"\\r\\n\"\\u00e9t\\u00e9\"\\r\\n#ENDTABLE\\r\\n', 6))\n"
        "out(payload('#BEGINDICT\\r\\n\"username\" \"bob\"\\r\\n\"password\" \"p\\\\\"w\"\\r\\n'\n"
        "            '\"action\" \"sync\"\\r\\n#ENDDICT\\r\\n', 1))\n");
    ASSERT_EQ(r.size(), 2u);
    GHTTPUtil answer;
    ASSERT_TRUE(answer.SetEncodedAnswer(Buf(r[0])));
    bool valid = false;
    GBuffer action;
    EXPECT_TRUE(answer.GetAnswer(valid, action));
    EXPECT_TRUE(valid);
    EXPECT_EQ(Str(action), "start");
    GString key, value;
    EXPECT_TRUE(answer.GetAnswer(key, value));
    EXPECT_EQ(Utf8(key), "extra");
    EXPECT_EQ(Utf8(value), "\xc3\xa9t\xc3\xa9");

    GHTTPUtil request;
    ASSERT_TRUE(request.SetEncodedParameter(Buf(r[1])));
    GString user, password;
    EXPECT_TRUE(request.GetActionParams(user, password, action));
    EXPECT_EQ(Utf8(user), "bob");
    EXPECT_EQ(Utf8(password), "p\"w");
    EXPECT_EQ(Str(action), "sync");
}

// One entry leaves the dictionary's order out of it: our text is Python's
// zlib at level 9 of the same UTF-16 text, digit for digit.
TEST_F(HTTPUtilTest, AOneEntryRequestIsZlibLevelNineInHex)
{
    GHTTPUtil request;
    request.SetParameter(Buf("username"), UnicodeString(u"m\u00fcller"));
    const std::vector<std::string> r = OracleTools::Python(
        "import zlib\n"
        "text = '#BEGINDICT\\r\\n\"username\" \"m\\u00fcller\"\\r\\n#ENDDICT\\r\\n'.encode('utf-16')\n"
        "assert text[:2] == b'\\xff\\xfe'\n"
        "out(zlib.compress(text, 9).hex().encode('ascii'))\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Encoded(request, false), r[0]);
}

// Every decoding failure gives false and leaves the payload empty, however
// full it was before.
TEST_F(HTTPUtilTest, AFailedDecodingClearsThePayload)
{
    GHTTPUtil source;
    source.CreateAnswer(true, Buf("x"));
    source.AppendAnswer(GString("a"), GString("b"));
    const std::string good = Encoded(source, true);
    const std::string bad[] = {
        good.substr(0, 10) + "g" + good.substr(10),   // not a digit
        good + "-",                                   // not a digit, at the end
        "78da" + std::string(40, '0'),                // damaged compressed data
        "0123456789",                                 // no zlib header
    };
    for (const std::string& payload : bad) {
        GHTTPUtil u;
        u.CreateAnswer(true, Buf("before"));
        u.CreateAction(GString("u"), GString("p"), Buf("a"));
        EXPECT_FALSE(u.SetEncodedAnswer(Buf(payload))) << payload;
        EXPECT_TRUE(Pairs(u).empty());
        bool valid = true;
        GBuffer action;
        EXPECT_FALSE(u.GetAnswer(valid, action));
        EXPECT_FALSE(u.SetEncodedParameter(Buf(payload))) << payload;
        GString user;
        EXPECT_FALSE(u.GetParameter(Buf("username"), user));
    }
}

// Text that decodes but is no table or dictionary is taken as far as the
// readers took it: nothing, and true.
TEST_F(HTTPUtilTest, DecodableTextOutsideTheFormGivesAnEmptyPayload)
{
    const std::vector<std::string> r = OracleTools::Python(
        "import zlib\n"
        "out(zlib.compress('just some words\\r\\n'.encode('utf-16'), 9).hex().encode('ascii'))\n");
    ASSERT_EQ(r.size(), 1u);
    GHTTPUtil u;
    u.SetParameter(Buf("k"), GString("v"));
    EXPECT_TRUE(u.SetEncodedParameter(Buf(r[0])));
    GString value;
    EXPECT_FALSE(u.GetParameter(Buf("k"), value));
    EXPECT_TRUE(u.SetEncodedAnswer(Buf(r[0])));
    EXPECT_TRUE(Pairs(u).empty());
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A payload of about 1 MiB that inflates to 1 GiB of text: one quoted value
// that never ends. Decoding stops at the limit without holding the text.
TEST_F(HTTPUtilTest, APayloadInflatingPastTheLimitIsRefused)
{
    std::string compressed;
    {
        z_stream z{};
        // Run-length matching only: a quick way to a deflate stream of runs.
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
        const std::u16string head = u"\xfeff#BEGINDICT\r\n\"username\" \"";
        // U+6161: every byte of the text is 0x61, one run.
        const std::u16string block(1 << 19, u'\u6161');  // 1 MiB of text
        std::string out(1 << 16, '\0');
        const auto feed = [&](const void* bytes, size_t n, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<void*>(bytes));
            z.avail_in = uInt(n);
            do {
                z.next_out = reinterpret_cast<Bytef*>(&out[0]);
                z.avail_out = uInt(out.size());
                deflate(&z, flush);
                compressed.append(out.data(), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        };
        feed(head.data(), 2 * head.size(), Z_NO_FLUSH);
        for (int i = 0; i < 1024; ++i)
            feed(block.data(), 2 * block.size(), i == 1023 ? Z_FINISH : Z_NO_FLUSH);
        deflateEnd(&z);
    }
    EXPECT_LT(compressed.size(), 2u << 20);
    static const char cDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : compressed) {
        hex += cDigits[c >> 4];
        hex += cDigits[c & 15];
    }
    compressed.clear();
    const long before = PeakKilobytes();
    GHTTPUtil u;
    EXPECT_FALSE(u.SetEncodedParameter(Buf(hex)));
    GString user;
    EXPECT_FALSE(u.GetParameter(Buf("username"), user));
    // The limit's 16 MiB, the reader's copy of them and the decoders' blocks.
    EXPECT_LT(PeakKilobytes() - before, 200 * 1024);
}

TEST_F(HTTPUtilTest, TheLimitIsASetting)
{
    GHTTPUtil request;
    request.SetParameter(Buf("k"), GString(std::string(1000, 'v').c_str()));
    const std::string encoded = Encoded(request, false);
    // The mark, "#BEGINDICT", the entry and "#ENDDICT", each line with CR LF.
    const int64_t textBytes = 2 * (1 + 10 + 2 + 5 + 1000 + 1 + 2 + 8 + 2);
    const int64_t saved = GHTTPUtil::sDecodedTextLimit;
    GHTTPUtil read;
    GHTTPUtil::sDecodedTextLimit = textBytes;
    EXPECT_TRUE(read.SetEncodedParameter(Buf(encoded)));
    GHTTPUtil::sDecodedTextLimit = textBytes - 1;
    EXPECT_FALSE(read.SetEncodedParameter(Buf(encoded)));
    GHTTPUtil::sDecodedTextLimit = saved;
    EXPECT_TRUE(read.SetEncodedParameter(Buf(encoded)));
}

TEST_F(HTTPUtilTest, GetActionParamsStopsAtTheFirstMissingKey)
{
    GHTTPUtil u;
    u.SetParameter(Buf("username"), GString("ann"));
    u.SetParameter(Buf("action"), GString("go"));
    GString user("old"), password("old");
    GBuffer action("old");
    EXPECT_FALSE(u.GetActionParams(user, password, action));
    EXPECT_EQ(Utf8(user), "ann");
    EXPECT_EQ(Utf8(password), "") << "the missing key's output is cleared";
    EXPECT_EQ(Str(action), "") << "the action bytes are always set";

    GHTTPUtil v;
    v.SetParameter(Buf("password"), GString("pw"));
    user = GString("old");
    password = GString("old");
    action = "old";
    EXPECT_FALSE(v.GetActionParams(user, password, action));
    EXPECT_EQ(Utf8(user), "");
    EXPECT_EQ(Utf8(password), "old") << "outputs after the missing key are left alone";
    EXPECT_EQ(Str(action), "");

    // CreateAction replaces earlier values; SetParameters sets every entry.
    GDict<GBuffer, GString> more;
    more.Set(Buf("username"), GString("zed"));
    more.Set(Buf("x"), GString("y"));
    v.CreateAction(GString("a"), GString("b"), Buf("c"));
    v.SetParameters(more);
    EXPECT_TRUE(v.GetActionParams(user, password, action));
    EXPECT_EQ(Utf8(user), "zed");
    EXPECT_EQ(Utf8(password), "b");
    EXPECT_EQ(Str(action), "c");
}

TEST_F(HTTPUtilTest, AnswerLookupsFollowTheirRules)
{
    GHTTPUtil u;
    GTable<GString> keys, values;
    keys.Append(GString("k"));
    EXPECT_TRUE(Pairs(u).empty());
    u.AppendAnswer(keys, values);
    EXPECT_TRUE(Pairs(u).empty()) << "tables of different lengths add nothing";
    bool valid = true;
    GBuffer action("old");
    EXPECT_FALSE(u.GetAnswer(valid, action));
    EXPECT_FALSE(valid);
    EXPECT_EQ(action.GetLength(), 0);

    // A first key other than "validlogin".
    u.AppendAnswer(GString("valid"), GString("true"));
    u.AppendAnswer(GString("action"), GString("a"));
    EXPECT_FALSE(u.GetAnswer(valid, action));

    GHTTPUtil w;
    w.CreateAnswer(true, Buf("a"));
    GString key("old"), value("old");
    EXPECT_FALSE(w.GetAnswer(key, value)) << "two pairs, not three";
    EXPECT_EQ(Utf8(key), "");
    values.Append(GString("1"));
    w.AppendAnswer(keys, values);
    EXPECT_TRUE(w.GetAnswer(key, value));
    EXPECT_EQ(Utf8(key), "k");
    EXPECT_EQ(Utf8(value), "1");
    // "True" is not true.
    GHTTPUtil t;
    t.AppendAnswer(GString("validlogin"), GString("True"));
    t.AppendAnswer(GString("action"), GString("a"));
    EXPECT_TRUE(t.GetAnswer(valid, action));
    EXPECT_FALSE(valid);

    // A key met twice from the third pair on empties the dictionary.
    w.AppendAnswer(GString("z"), GString("2"));
    w.AppendAnswer(GString("k"), GString("3"));
    GDict<GString, GString> dict;
    dict.Set(GString("stale"), GString("s"));
    EXPECT_FALSE(w.GetAnswer(dict));
    EXPECT_EQ(dict.GetCount(), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {{"k", "1"}, {"z", "2"}, {"k", "3"}};
    EXPECT_EQ(Pairs(w), expected);
}

}  // namespace
