// The conversions against an independent reference: Python's codecs,
// unicodedata and email.header (Tests/encoding_oracle.py, run as a second
// process). Where Qt's codecs and Python's tables differ on purpose, the
// difference is listed.
#include <gtest/gtest.h>

#include <QMap>

#include "EncodingOracle.h"
#include "EncodingTestSupport.h"
#include "GBQCEncode.h"

using namespace GBQCEncode;

namespace {

QVector<QByteArray> EveryByte()
{
    QVector<QByteArray> bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(QByteArray(1, char(b)));
    return bytes;
}

// UTF-8 bytes as text, NUL bytes included.
QString Text(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8.constData(), utf8.size());
}

QVector<QByteArray> Utf8(const QStringList& texts)
{
    QVector<QByteArray> bytes;
    for (const QString& text : texts)
        bytes.push_back(text.toUtf8());
    return bytes;
}

}  // namespace

// Every byte read as Mac Roman, and each character written back.
TEST(GBQCEncodeOracle, MacRomanEveryByte)
{
    const QVector<QByteArray> bytes = EveryByte();
    const QVector<OracleResult> expected = RunEncodingOracle("decode:mac_roman", bytes);
    ASSERT_EQ(expected.size(), 256) << "python3 did not answer";
    for (int b = 0; b < 256; ++b) {
        ASSERT_TRUE(expected[b].has_value()) << b;
        const QString text = fromMacRoman(bytes[b]);
        EXPECT_EQ(text, Text(*expected[b])) << "byte " << std::hex << b;
        EXPECT_EQ(toMacRoman(text), bytes[b]) << "byte " << std::hex << b;
    }
}

// Code page 1252 is the system's code page by default: every byte through the
// local reading (bytes below 0x80 through its UTF-8 rule, the rest as invalid
// UTF-8 through the code page), and each character through the local writing.
// Python leaves five bytes undefined that Windows (and ICU's windows-1252)
// passes through as the C1 control of the same number.
TEST(GBQCEncodeOracle, WindowsLatinEveryByteThroughTheLocalReading)
{
    const QVector<QByteArray> bytes = EveryByte();
    const QVector<OracleResult> expected = RunEncodingOracle("decode:cp1252", bytes);
    ASSERT_EQ(expected.size(), 256) << "python3 did not answer";
    const QList<int> undefinedInPython = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int b = 0; b < 256; ++b) {
        const QString text = fromLocalText(bytes[b]);
        if (undefinedInPython.contains(b)) {
            EXPECT_FALSE(expected[b].has_value()) << b;
            EXPECT_EQ(text, QString(QChar(b))) << b;
        } else {
            ASSERT_TRUE(expected[b].has_value()) << b;
            EXPECT_EQ(text, Text(*expected[b])) << "byte " << std::hex << b;
        }
        EXPECT_EQ(toLocalText(text), bytes[b]) << "byte " << std::hex << b;
    }
}

// Shift-JIS over a table of characters: ASCII, half-width katakana, kana,
// kanji of both JIS levels, symbols, Greek and Cyrillic. Qt's "Shift-JIS" is
// ICU's Shift_JIS table (IBM 943, close to Windows code page 932): the
// characters where that table and Python's JIS X 0208 differ are listed.
TEST(GBQCEncodeOracle, ShiftJisTable)
{
    const QStringList characters = {
        U("A"),  U("z"),  U("0"),  U(" "),  U("~"),  U("ｱ"),  U("ﾟ"),  U("｡"),  U("あ"),
        U("ん"), U("ア"), U("ヴ"), U("ヶ"), U("亜"), U("漢"), U("字"), U("熙"), U("ー"),
        U("、"), U("。"), U("・"), U("＄"), U("×"),  U("÷"),  U("Ω"),  U("α"),  U("Я"),
        U("★"), U("〒"), U("※"), U("→"), U("∀"), U("√"), U("\xE2\x84\xAB"), U("♪"), U("￥"),
        U("―"), U("\\"),
        // the differences below
        U("\xE3\x80\x9C"), U("～"), U("−"), U("－"), U("¢"), U("￠"), U("¬"), U("￢"), U("¥"),
        U("‖"), U("∥"), U("①"), U("㈱"), U("纊"), U("Å")};
    // Character -> ICU's bytes where Python's differ or Python has none: ICU
    // maps 81 60, 81 7C, 81 91, 81 92, 81 CA and 81 61 to the full-width
    // forms (as Windows does), has no single-byte yen, and carries the NEC and
    // IBM extensions; a character a table lacks becomes "?".
    const QMap<QString, QByteArray> differences = {
        {U("\xE3\x80\x9C"), "?"},  // wave dash: Python 81 60
        {U("～"), Hex("81 60")},      // Python: none
        {U("−"), "?"},               // minus sign: Python 81 7C
        {U("－"), Hex("81 7C")},      // Python: none
        {U("¢"), "?"},               // Python 81 91
        {U("￠"), Hex("81 91")},      // Python: none
        {U("¬"), "?"},               // Python 81 CA
        {U("￢"), Hex("81 CA")},      // Python: none
        {U("¥"), "?"},               // Python 5C
        {U("‖"), "?"},               // Python 81 61
        {U("∥"), Hex("81 61")},      // Python: none
        {U("①"), Hex("87 40")},      // NEC extension; Python: none
        {U("㈱"), Hex("87 8A")},      // NEC extension; Python: none
        {U("纊"), Hex("FA 5C")},      // IBM extension; Python: none
        {U("Å"), "?"},               // precomposed A with ring; Python: none
    };
    const QVector<OracleResult> encoded = RunEncodingOracle("encode:shift_jis", Utf8(characters));
    ASSERT_EQ(encoded.size(), characters.size()) << "python3 did not answer";
    for (int i = 0; i < characters.size(); ++i) {
        const QString& c = characters[i];
        const QByteArray ours = toShiftJis(c);
        if (differences.contains(c)) {
            EXPECT_EQ(ours, differences[c]) << c.toStdString();
            EXPECT_NE(encoded[i], OracleResult(ours)) << c.toStdString();
            if (ours != "?") {
                EXPECT_EQ(fromShiftJis(ours), c) << c.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(encoded[i].has_value()) << c.toStdString();
        EXPECT_EQ(ours, *encoded[i]) << c.toStdString();
        EXPECT_EQ(fromShiftJis(*encoded[i]), c) << c.toStdString();
    }
}

// Names go composed (NFC) to the local file system and decomposed (NFD) to
// any other.
TEST(GBQCEncodeOracle, NormalisationForms)
{
    const QStringList texts = {
        U("e\xCC\x81"),                 // e + combining acute
        U("é"),                         // precomposed
        U("\xE2\x84\xAB"),              // Angstrom sign
        U("A\xCC\x8A"),                 // A + ring above
        U("ﬁ"),                         // a compatibility ligature stays
        U("한국어"),                     // Hangul syllables
        U("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"),  // Hangul jamo
        U("q\xCC\x87\xCC\xA3"),         // marks out of canonical order
        U("Ở ệ ḍ̇"),                  // Vietnamese, stacked marks
        U("ώ ΐ"),                       // Greek with tonos and dialytika
        U("Åström Ørsted Zürich"),
        U("\xF0\x9D\x85\x97\xF0\x9D\x85\xA5"),  // musical symbols outside the BMP
    };
    const QVector<OracleResult> nfc = RunEncodingOracle("nfc", Utf8(texts));
    const QVector<OracleResult> nfd = RunEncodingOracle("nfd", Utf8(texts));
    ASSERT_EQ(nfc.size(), texts.size()) << "python3 did not answer";
    ASSERT_EQ(nfd.size(), texts.size()) << "python3 did not answer";
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(normalizeFilenameForLocal(texts[i]), Text(*nfc[i])) << i;
        EXPECT_EQ(normalizeFilepathForLocal(texts[i]), Text(*nfc[i])) << i;
        EXPECT_EQ(normalizeFilenameForAny(texts[i]), Text(*nfd[i])) << i;
        EXPECT_EQ(normalizeFilepathForAny(texts[i]), Text(*nfd[i])) << i;
    }
}

// Well-formed headers of B and Q words, "_" for blanks, two charsets, folded
// lines and plain text around the words.
TEST(GBQCEncodeOracle, EncodedWordsAgainstPythonsHeaderDecoder)
{
    const QVector<QByteArray> headers = {
        "=?utf-8?B?SGVsbG8gV29ybGQ=?=",
        "=?UTF-8?B?w6l0w6kgw6AgUGFyaXM=?=",
        "=?iso-8859-1?Q?caf=E9_cr=E8me?=",
        "=?utf-8?Q?a_b_c?=",
        "=?utf-8?Q?=E2=82=AC_100?= =?iso-8859-1?B?5+n8?=",
        "=?utf-8?B?w6k=?=   \t =?iso-8859-1?Q?=E8?=",
        "=?utf-8?Q?line_one?=\r\n =?utf-8?Q?_line_two?=",
        "Re: =?utf-8?Q?Gr=C3=BC=C3=9Fe?= from =?iso-8859-15?Q?=A4uro?=",
        "=?shift_jis?B?grGC8YLJgr+CzQ==?=",
        "=?windows-1252?Q?=80=93?= tail",
        "plain text only",
    };
    const QVector<OracleResult> expected = RunEncodingOracle("header", headers);
    ASSERT_EQ(expected.size(), headers.size()) << "python3 did not answer";
    for (int i = 0; i < headers.size(); ++i) {
        ASSERT_TRUE(expected[i].has_value()) << headers[i].toStdString();
        EXPECT_EQ(encodedWordDecode(headers[i], false), Text(*expected[i]))
            << headers[i].toStdString();
    }
}
