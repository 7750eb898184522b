// Texts, bytes, names, string-pool texts and paths between the framework and
// Qt.
#include <gtest/gtest.h>

#include <QStringList>

#include "FrameworkTestSupport.h"
#include "GPlatformEncoding.h"
#include "GQStringSupport.h"
#include "GShiftJISEncoding.h"
#include "TestSandbox.h"

using namespace GQStringSupport;

namespace {

// Adds nothing to FrameworkTest, so every string test runs under that fixture's setup and
// teardown.
class StringSupport : public FrameworkTest {};

// Wraps raw bytes in a GString tagged with the given encoding, so ToQString has to decode them
// itself; the length is passed explicitly so zero bytes and lone CRs are kept.
GString InEncoding(const std::string& bytes, const GEncoding* encoding)
{
    return GString(reinterpret_cast<const unsigned char*>(bytes.data()), int32_t(bytes.size()), encoding,
                   true);
}

// Reads any GString back as UTF-8 bytes, so expectations can be written as byte literals whatever
// encoding the string holds.
std::string Utf8Of(const GString& text)
{
    return BytesOf(text.GetBuffer(GUTF8Encoding::GetInstance()));
}

// Each CR LF pair and each lone CR becomes one LF for bytes, strings and names alike: "\r\r\n" is
// a lone CR and then a pair, giving two LFs, and "\n\r" also gives two because LF followed by CR
// is not a pair.
TEST_F(StringSupport, LineEndsBecomeLineFeedsIntoQt)
{
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"x\r\ny\r", "x\ny\n"},
        {"a\r\nb\rc", "a\nb\nc"},
        {"\r\r\n", "\n\n"},
        {"\n\r", "\n\n"},
        {"\r\n\r\n", "\n\n"},
        {"no line end", "no line end"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.text);
        EXPECT_EQ(ToQString(Bytes(c.bytes)), expected) << c.bytes;
        EXPECT_EQ(ToQString(InEncoding(c.bytes, GUTF8Encoding::GetInstance())), expected);
        // WinAnsi decodes these cases like UTF-8 only because every input is ASCII.
        EXPECT_EQ(ToQString(InEncoding(c.bytes, GWinAnsiEncoding::GetInstance())), expected);
        EXPECT_EQ(ToQString(GName(Bytes(c.bytes))), expected);
    }
    // Empty buffers and strings give an empty but non-null QString, unlike a null GName below.
    EXPECT_FALSE(ToQString(GBuffer()).isNull()) << "empty, not null";
    EXPECT_FALSE(ToQString(GString()).isNull());
    EXPECT_TRUE(ToQString(GString()).isEmpty());
}

// No line-end rewriting this way: CR LF and lone CR pass byte for byte through both ToGString and
// ToGBuffer.
TEST_F(StringSupport, LineEndsStayAsTheyAreIntoTheFramework)
{
    for (const char* text : {"x\ny", "x\r\ny", "x\ry"}) {
        EXPECT_EQ(Utf8Of(ToGString(QString::fromUtf8(text), true)), text);
        EXPECT_EQ(BytesOf(ToGBuffer(QString::fromUtf8(text))), text);
    }
}

// Bytes read as text stop at the first zero ("ab"), while the byte conversions keep all five; a
// QString holding U+0000 is cut at it on the way to a buffer or GString.
TEST_F(StringSupport, AZeroByteEndsTheTextButNotTheBytes)
{
    const GBuffer bytes = Bytes("ab\0cd", 5);
    EXPECT_EQ(ToQString(bytes), U("ab"));
    const QByteArray array = ToQByteArray(bytes);
    EXPECT_EQ(array, QByteArray("ab\0cd", 5));
    EXPECT_EQ(BytesOf(ToGBuffer(array)), std::string("ab\0cd", 5));
    const QString withZero = QString::fromUtf8("ab\0cd", 5);
    // Confirms Qt really kept the zero; otherwise the two checks after it would prove nothing.
    ASSERT_EQ(withZero.size(), 5);
    EXPECT_EQ(BytesOf(ToGBuffer(withZero)), "ab");
    EXPECT_EQ(Utf8Of(ToGString(withZero, true)), "ab");
    EXPECT_TRUE(ToQByteArray(GBuffer()).isEmpty());
}

// Names keep null and empty apart: a null QString gives a null GName and back, an empty one a
// non-null GName of zero length.
TEST_F(StringSupport, NullAndEmptyNamesBothWays)
{
    const GName null = ToGName(QString());
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(ToQString(null).isNull());
    EXPECT_TRUE(ToQString(GName()).isNull());

    const GName empty = ToGName(QLatin1String(""));
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.GetBuffer().GetLength(), 0);
    EXPECT_FALSE(ToQString(empty).isNull());
    EXPECT_TRUE(ToQString(empty).isEmpty());

    // Names are stored as UTF-8, so ö and ß take two bytes each.
    const GName name = ToGName(U("Größe"));
    EXPECT_EQ(BytesOf(name.GetBuffer()), "Gr\xC3\xB6\xC3\x9F" "e");
    // Equal bytes share one record, so comparing the buffer pointers checks interning, not just
    // equality.
    EXPECT_EQ(name.GetBuffer().GetPtr(), GName("Gr\xC3\xB6\xC3\x9F" "e").GetBuffer().GetPtr())
        << "interned: one record for equal bytes";
    EXPECT_EQ(ToQString(name), U("Größe"));
}

// The flag picks the stored encoding, UTF-8 for true and Unicode for false, yet both strings
// compare equal and convert back to the same text.
TEST_F(StringSupport, TheFlagChoosesTheEncodingNotTheText)
{
    const QString text = U("Grüße, 日本 𝄞");
    const GString kept = ToGString(text, true);
    const GString unicode = ToGString(text, false);
    EXPECT_EQ(kept.GetEncoding().Get(), GUTF8Encoding::GetInstance());
    EXPECT_EQ(unicode.GetEncoding().Get(), GUnicodeEncoding::GetInstance());
    EXPECT_EQ(BytesOf(kept.GetEncodedBuffer()),
              "Gr\xC3\xBC\xC3\x9F" "e, \xE6\x97\xA5\xE6\x9C\xAC \xED\xA0\xB4\xED\xB4\x9E")
        << "the framework's UTF-8: U+1D11E as its surrogates D834 DD1E";
    EXPECT_TRUE(kept == unicode);
    EXPECT_EQ(ToQString(unicode), text);
    // The null QString with true and the empty one with false both give an empty GString.
    EXPECT_TRUE(ToGString(QString(), true).IsEmpty());
    EXPECT_TRUE(ToGString(QLatin1String(""), false).IsEmpty());
}

// Re-encodes in the Unicode encoding and reads the bytes as UTF-16 units; halving the byte length
// gives the unit count, so 𝄞 shows up as two units.
std::u16string UnitsOf(const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    return std::u16string(static_cast<const char16_t*>(units), size_t(units.GetLength() / 2));
}

// The framework's UTF-8 writes and reads a character above U+FFFF only as its
// two surrogates, three bytes each: such characters cross both ways.
TEST_F(StringSupport, CharactersAboveTheBasicPlaneSurviveBothWays)
{
    const QString clef = U("𝄞");
    // Qt's four-byte form and the framework's six-byte surrogate form decode to the same
    // character, and the trailing CR LF still becomes LF.
    EXPECT_EQ(ToQString(Bytes("\xF0\x9D\x84\x9E")), clef) << "Qt's form";
    EXPECT_EQ(ToQString(Bytes("a\xED\xA0\xB4\xED\xB4\x9E\r\n")), U("a𝄞\n")) << "the framework's";
    // Anything else malformed stays Qt's business.
    for (const char* malformed : {"\xED\xA0\xB4x", "\xED\xB4\x9E\xED\xA0\xB4", "\xED\xA0"})
        EXPECT_EQ(ToQString(Bytes(malformed)), QString::fromUtf8(malformed)) << malformed;

    // With either flag both supplementary characters must be stored as surrogate pairs and come
    // back whole.
    const QString text = U("Notes 😀 𝄞.txt");
    for (const bool normalize : {true, false}) {
        const GString string = ToGString(text, normalize);
        EXPECT_EQ(UnitsOf(string), u"Notes 😀 𝄞.txt") << normalize;
        EXPECT_EQ(ToQString(string), text) << normalize;
    }
    // 6 bytes are three UTF-16 units: 'x' and the two surrogates of 😀.
    const GString fromUnits(reinterpret_cast<const unsigned char*>(u"x😀"), 6, GUnicodeEncoding::GetInstance(), true);
    EXPECT_EQ(ToQString(fromUnits), U("x😀"));
    // Supplementary characters must also survive a path conversion, where the drive-form text is
    // built.
    EXPECT_EQ(UnitsOf(ToGPathName(U("C:/Fotos/😀.jpg"), true).GetCrossPlatformString()), u"C:/Fotos/😀.jpg");
}

// Every built-in encoding comes into Qt through UTF-8; the expected texts are
// those of the published code charts.
TEST_F(StringSupport, TextsInEveryBuiltInEncoding)
{
    // The u16 literal already splits 𝄞 into two surrogate units, so the loop emits four bytes for
    // it, two per unit.
    std::string utf16;
    for (const char16_t unit : std::u16string(u"Grüße 𝄞\r\n")) {
        utf16 += char(unit & 0xFF);  // the machine's (little-endian) order
        utf16 += char(unit >> 8);
    }
    const struct {
        const char* name;
        const GEncoding* encoding;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"ASCII", GASCIIEncoding::GetInstance(), "Tab\tend\r\n", "Tab\tend\n"},
        {"WinAnsi", GWinAnsiEncoding::GetInstance(), "\x80 \xE9\x9F\r", "€ éŸ\n"},
        // PDF's MacRomanEncoding: the currency sign at 0xDB, as before Mac OS 8.5.
        {"MacRoman", GMacRomanEncoding::GetInstance(), "\xDB \x8E\xA5", "¤ é•"},
        {"PDFDoc", GPDFDocEncoding::GetInstance(), "\xA0\x84\x93\xE9", "€—ﬁé"},
        {"Standard", GStandardEncoding::GetInstance(), "\xAE\xAF\x27", "ﬁﬂ’"},
        {"MacExpert", GMacExpertEncoding::GetInstance(), "\x2C\x2D\x2E\x2F", ",-.⁄"},
        {"UTF-8", GUTF8Encoding::GetInstance(), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9D\x84\x9E", "Grüße 𝄞"},
        {"Unicode", GUnicodeEncoding::GetInstance(), utf16, "Grüße 𝄞\n"},
        {"code page 1252", GPlatformEncoding::GetInstance(), "\x80\xE4", "€ä"},
        {"Shift-JIS", GShiftJISEncoding::GetInstance(), "\x93\xFA\x96\x7B\xB1\r\n", "日本ｱ\n"},
    };
    // A null encoding instance ends the test here instead of reaching InEncoding.
    for (const auto& c : cases) {
        ASSERT_NE(c.encoding, nullptr) << c.name;
        EXPECT_EQ(ToQString(InEncoding(c.bytes, c.encoding)), U(c.text)) << c.name;
    }
}

// Malformed UTF-8 is left to QString::fromUtf8: of the five characters, "a", "(" and "b" are three
// and the two bad bytes make up the rest.
TEST_F(StringSupport, BytesAreReadAsUtf8ByQtsRules)
{
    const std::string malformed = "a\xFF\xC3(b";
    EXPECT_EQ(ToQString(Bytes(malformed)), QString::fromUtf8(malformed.c_str()));
    EXPECT_EQ(ToQString(Bytes(malformed)).size(), 5);
}

// Registers entries in the "enUS" table from id 50000, which the lookups below read back; the
// WinAnsi 0xFC arrives as ü and the CR LF as LF.
TEST_F(StringSupport, StringPoolTexts)
{
    GStringPoolTable& english = GStringPool::GetTable(GString("enUS"));
    english.SetString(50000, InEncoding("Zeile \xFC\r\nzwei", GWinAnsiEncoding::GetInstance()),
                      GWinAnsiEncoding::GetInstance());
    english.SetString(50001, GString(std::string(84, 'a').append(" b").c_str()), GASCIIEncoding::GetInstance());
    for (int32_t id = 50010; id < 50013; ++id)
        english.SetString(id, GString(id), GASCIIEncoding::GetInstance());

    EXPECT_EQ(StringIDToQString(50000), U("Zeile ü\nzwei"));
    // An id with no entry gives an empty, non-null text.
    const QString unknown = StringIDToQString(50999);
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_FALSE(unknown.isNull());
    // The 84 a's and " b" come back with that space turned into a line feed.
    EXPECT_EQ(StringIDToToolTipQString(50001), QString(84, u'a') + "\nb");
    // Starting at 50010 yields the three consecutive entries 50010 to 50012; an unknown start id
    // yields an empty list.
    EXPECT_EQ(StringIDToQStringList(50010), (QStringList{"50010", "50011", "50012"}));
    EXPECT_TRUE(StringIDToQStringList(50999).isEmpty());
}

// Order is kept both ways; the null entry becomes an empty UTF-8 GString and returns as an empty,
// not null, QString, and "\r\n" returns as "\n".
TEST_F(StringSupport, TablesKeepTheirOrder)
{
    const QStringList texts{U("zwei"), U("eins"), QString(), U("drei\r\n")};
    const GTable<GString> table = ToGStringTable(texts);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(Utf8Of(table[0]), "zwei");
    EXPECT_EQ(table[0].GetEncoding().Get(), GUTF8Encoding::GetInstance());
    EXPECT_TRUE(table[2].IsEmpty());
    EXPECT_EQ(ToQStringList(table), (QStringList{U("zwei"), U("eins"), U(""), U("drei\n")}));
    EXPECT_EQ(ToGStringTable(QStringList()).GetCount(), 0);
    EXPECT_TRUE(ToQStringList(GTable<GString>()).isEmpty());
}

// Paths cross in their platform form: POSIX paths in Qt, Windows paths in the
// framework, through the stand-in's drive mapping.
class PathSupport : public FrameworkTest {
protected:
    // The variable gives drive N: and the share \\server\share the folder net under the sandbox
    // root, as the cases below expect.
    PathSupport()
        : mRoot(QString::fromStdString(TestSandboxRoot())),
          mNetDrives("STANDIN_NETDRIVES", "N:=\\\\server\\share=>" + TestSandboxRoot() + "/net")
    {
    }
    // Sandbox root as a QString; drive C: is its drive_c folder.
    const QString mRoot;

private:
    ScopedEnvironment mNetDrives;
};

// Paths under drive_c and net become C: and N:, other absolute POSIX paths get Z:, relative paths
// keep even backslashes, "." and ".." are resolved, and a null QString gives an empty path.
TEST_F(PathSupport, QtPathsIntoTheFramework)
{
    const struct {
        QString qt;
        const char* portable;
    } cases[] = {
        {mRoot + "/drive_c/Tools/App.exe", "C:/Tools/App.exe"},
        {mRoot + "/drive_c/Prüf Ω/x.txt", "C:/Prüf Ω/x.txt"},
        {mRoot + "/net/reports/q1.pdf", "N:/reports/q1.pdf"},
        {U("/tmp/a b/x.txt"), "Z:/tmp/a b/x.txt"},
        {U("relative/x.txt"), "relative/x.txt"},
        {U("relative\\x.txt"), "relative\\x.txt"},
        {U("C:/Tools/./a/../App.exe"), "C:/Tools/App.exe"},
        {U("//server/share/x"), "//server/share/x"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        const GPathName path = ToGPathName(c.qt, true);
        EXPECT_EQ(Utf8Of(path.GetCrossPlatformString()), c.portable) << c.qt.toStdString();
    }
    // Texts that are not paths are never mapped.
    EXPECT_EQ(Utf8Of(ToGString(U("/tmp/x"), true)), "/tmp/x");
    // A table maps each entry the same way, in order.
    const GTable<GPathName> table = ToGPathNameTable({mRoot + "/drive_c/a", U("b")});
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(Utf8Of(table[0].GetCrossPlatformString()), "C:/a");
    EXPECT_EQ(Utf8Of(table[1].GetCrossPlatformString()), "b");
}

// The reverse mapping ignores drive-letter case (c:/tools), sends the known share to net and
// strips Z:; unmapped drives and shares pass unchanged.
TEST_F(PathSupport, FrameworkPathsIntoQt)
{
    const struct {
        const char* portable;
        QString qt;
    } cases[] = {
        {"C:/Tools/App.exe", mRoot + "/drive_c/Tools/App.exe"},
        {"c:/tools", mRoot + "/drive_c/tools"},
        {"N:/reports/q1.pdf", mRoot + "/net/reports/q1.pdf"},
        {"//server/share/x", mRoot + "/net/x"},
        {"Z:/tmp/a b", U("/tmp/a b")},
        {"Q:/unmapped/x", U("Q:/unmapped/x")},
        {"//elsewhere/share/x", U("//elsewhere/share/x")},
        {"relative/x\\y", U("relative/x\\y")},
        {"", U("")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToQString(GPathName(c.portable)), c.qt) << c.portable;
    // Converting a table there and back returns the original Qt paths.
    EXPECT_EQ(ToQStringList(ToGPathNameTable({mRoot + "/drive_c/a", U("/tmp")})),
              (QStringList{mRoot + "/drive_c/a", U("/tmp")}));
    // A GString holding a path text is a text: it keeps its drive form.
    EXPECT_EQ(ToQString(GString("C:/Tools")), U("C:/Tools"));
}

}  // namespace
