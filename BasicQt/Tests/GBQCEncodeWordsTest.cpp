// RFC 2047 encoded words: writing base64 words, reading B and Q words.
#include <gtest/gtest.h>

#include <QList>

#include "EncodingTestSupport.h"
#include "GBQCEncode.h"

using namespace GBQCEncode;

TEST(GBQCEncodeWords, EncodeSplitsAfterFortyBytes)
{
    const QString letters(41, QChar(u'A'));
    const QByteArray expected = "=?utf-8?B?" + QByteArray(40, 'A').toBase64() + "?=\r\n =?utf-8?B?QQ==?=";
    EXPECT_EQ(encodedWordEncode(letters, "utf-8"), expected);
    EXPECT_EQ(encodedWordEncode(QString(40, QChar(u'A')), "utf-8"),
              "=?utf-8?B?" + QByteArray(40, 'A').toBase64() + "?=");
    EXPECT_EQ(encodedWordEncode(QString(), "utf-8"), QByteArray());
    EXPECT_EQ(encodedWordEncode(U("café"), "ISO-8859-1"), "=?ISO-8859-1?B?Y2Fm6Q==?=");
}

// 14 euro signs are 42 bytes: 13 (39 bytes) in the first word, one in the
// second. Characters outside the BMP stay whole too.
TEST(GBQCEncodeWords, EncodeNeverSplitsACharacter)
{
    QString euros;
    for (int i = 0; i < 14; ++i)
        euros += U("€");
    const QByteArray words = encodedWordEncode(euros, "utf-8");
    const QList<QByteArray> parts = words.split('\n');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], "=?utf-8?B?" + QByteArray("\xE2\x82\xAC").repeated(13).toBase64() + "?=\r");
    EXPECT_EQ(parts[1], " =?utf-8?B?4oKs?=");

    QString faces;
    for (int i = 0; i < 11; ++i)
        faces += U("\xF0\x9F\x98\x80");
    const QByteArray faceWords = encodedWordEncode(faces, "utf-8");
    EXPECT_EQ(faceWords, "=?utf-8?B?" + QByteArray("\xF0\x9F\x98\x80").repeated(10).toBase64() +
                             "?=\r\n =?utf-8?B?8J+YgA==?=");
    EXPECT_EQ(encodedWordDecode(faceWords, false), faces);
}

// Any charset other than exactly "utf-8" goes through the named codec with a
// fresh state per character: a codec that writes a mark writes one each time.
TEST(GBQCEncodeWords, EncodeThroughNamedCodecPerCharacter)
{
    EXPECT_EQ(encodedWordEncode(U("ab"), "UTF-8"),
              "=?UTF-8?B?" + Hex("EF BB BF 61 EF BB BF 62").toBase64() + "?=");
    EXPECT_EQ(encodedWordEncode(U("あい"), "Shift-JIS"),
              "=?Shift-JIS?B?" + Hex("82 A0 82 A2").toBase64() + "?=");
}

TEST(GBQCEncodeWords, RoundTrip)
{
    const QString texts[] = {U("Grüße aus Köln, 100 € — «ça va?»"), U("日本語のテキスト"),
                             QString(97, QChar(u'x')), U("a_b=c?d")};
    for (const QString& text : texts)
        EXPECT_EQ(encodedWordDecode(encodedWordEncode(text, "utf-8"), false), text)
            << text.toStdString();
}

TEST(GBQCEncodeWords, DecodeTextWithoutWords)
{
    EXPECT_EQ(encodedWordDecode(QByteArray(), false), QString());
    EXPECT_EQ(encodedWordDecode("plain = text ?=", false), U("plain = text ?="));
    EXPECT_EQ(encodedWordDecode(Hex("80 E9"), false), QString::fromLatin1("\x80\xE9"));
    EXPECT_EQ(encodedWordDecode(Hex("80 E9"), true), U("€é"));  // code page 1252
    EXPECT_EQ(encodedWordDecode(QByteArray("ab\0cd", 5), false), U("ab"));
    EXPECT_EQ(encodedWordDecode(QByteArray("ab\0cd", 5), true), U("ab"));
    EXPECT_EQ(encodedWordDecode(" \r\n ", false), U(" \r\n "));
}

TEST(GBQCEncodeWords, DecodeWords)
{
    const struct {
        QByteArray header;
        QString text;
    } cases[] = {
        // B word, blanks, Q word: the blanks between words go.
        {"=?utf-8?B?w6k=?=   =?iso-8859-1?Q?=E8?=", U("éè")},
        {"=?utf-8?Q?a?=\r\n =?utf-8?Q?b?=", U("ab")},
        // Plain text around words keeps its blanks.
        {"Re: =?utf-8?Q?x?= and =?utf-8?Q?y?= end", U("Re: x and y end")},
        {"=?utf-8?Q?a?=    ", U("a")},
        // "_" is a blank in a Q word, not in a B word's payload.
        {"=?utf-8?Q?a_b?=", U("a b")},
        // A NUL in a Q payload is dropped and decoding goes on.
        {QByteArray("=?utf-8?Q?a\0b?= c", 17), U("ab c")},
        // Unknown charsets read as Latin-1; "ascii" names too.
        {"=?x-unknown?Q?caf=E9?=", U("café")},
        {"=?US-ASCII?Q?caf=E9?=", U("café")},
        // Lower-case hex stops the decoding before that word.
        {"=?utf-8?Q?a?= =?iso-8859-1?Q?caf=e9?= tail", U("a")},
        // A missing "?=" stops the decoding; plain text before it stays.
        {"plain =?utf-8?Q?abc", U("plain ")},
        {"=?utf-8?Q?ok?= then =?utf-8?B?w6k", U("ok then ")},
        // A word without a marker, with an empty charset, with a cut-off "=".
        {"x =?utf-8?X?abc?= y", U("x ")},
        {"=??Q?abc?=", U("")},
        {"=?utf-8?Q?a=4?= b", U("")},
        {"=?utf-8?Q?a=?= b", U("")},
        // Empty payloads decode to nothing.
        {"=?utf-8?B?" "?=x", U("x")},
        // Two charsets, one of them multi-byte.
        {"=?shift_jis?B?gqA=?==?iso-8859-1?Q?=E9?=", U("あé")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodedWordDecode(c.header, false), c.text) << c.header.toStdString();
}
