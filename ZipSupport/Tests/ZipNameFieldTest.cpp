// The Unicode name record scan and the decoding of entry names: record,
// UTF-8, the OEM code page, and the local form.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZipNameField.h"
#include "ZipTestSupport.h"

using Quorvel::ZipNameField;

namespace {

// Turns spaced hex text into bytes; the spaces only group the fields for reading, since
// QByteArray::fromHex skips characters that are not hex digits.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One scan expectation: the field bytes, whether a name record should be found in them, and the
// name it should yield.
struct ScanCase {
    const char* label;
    QByteArray field;
    bool found;
    QString name;
};

TEST(ZipNameField, ScansRecords)
{
    // Two layouts are read: the identifier followed by a 32-bit big-endian length, and the
    // standard one with a 16-bit little-endian length. In both, the length counts the mark and the
    // name, so "d3d7 00000006 efbbbf 616263" gives 3 + 3 = 6. A record with another identifier or
    // no mark is passed over and the scan goes on to later records, while a length that runs past
    // the field ends the scan with no name.
    const ScanCase cases[] = {
        {"empty", QByteArray(), false, QString()},
        {"one byte", Hex("d3"), false, QString()},
        {"identifier only", Hex("d3d7"), false, QString()},
        {"the record", Hex("d3d7 00000006 efbbbf 616263"), true, "abc"},
        {"mark only", Hex("d3d7 00000003 efbbbf"), true, ""},
        {"no mark", Hex("d3d7 00000003 616263"), false, QString()},
        {"other identifier", Hex("d3d8 00000004 efbbbf 61"), false, QString()},
        {"cut short", Hex("d3d7 00000007 efbbbf 616263"), false, QString()},
        {"length above field minus 2", Hex("d3d7 0000000b efbbbf 616263"), false, QString()},
        {"negative length", Hex("d3d7 ffffffff efbbbf 616263"), false, QString()},
        {"after another record", Hex("0102 00000002 aaaa d3d7 00000004 efbbbf 7a"), true, "z"},
        {"after a record without mark",
         Hex("d3d7 00000001 00 d3d7 00000005 efbbbf c3a9"), true, U("é")},
        {"the first record wins", Hex("d3d7 00000004 efbbbf 31 d3d7 00000004 efbbbf 32"),
         true, "1"},
        {"up to a NUL", Hex("d3d7 00000007 efbbbf 6100 6263"), true, "a"},
        // A standard record: the length read from its bytes is far too large.
        {"standard layout first", Hex("5554 0500 01 00000000 d3d7 00000004 efbbbf 61"), false,
         QString()},
        {"trailing bytes", Hex("d3d7 00000000 ffff"), false, QString()},
        // The standard layout the writers use: a 16-bit little-endian length.
        {"standard record", Hex("d3d7 0600 efbbbf 616263"), true, "abc"},
        {"standard, mark only", Hex("d3d7 0300 efbbbf"), true, ""},
        {"standard, long name", Hex("d3d7 0401 efbbbf") + QByteArray(0x101, 'n'), true,
         QString(0x101, u'n')},
        {"standard, up to a NUL", Hex("d3d7 0700 efbbbf 6100 6263"), true, "a"},
        {"standard, no mark", Hex("d3d7 0300 616263"), false, QString()},
        {"standard, cut short", Hex("d3d7 0700 efbbbf 616263"), false, QString()},
        {"standard, other identifier", Hex("d3d8 0400 efbbbf 61"), false, QString()},
        {"standard after a maker's record", Hex("0102 00000002 aaaa d3d7 0400 efbbbf 7a"), true,
         "z"},
    };
    for (const ScanCase& c : cases) {
        // Preset so that a found record must overwrite it; on a miss the name is left unchecked.
        QString name = QStringLiteral("untouched");
        EXPECT_EQ(ZipNameField::ReadNameField(c.field.constData(), c.field.size(), name), c.found)
            << c.label;
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.label;
        }
    }
    QString name;
    // A null field fails even when a nonzero size is given.
    EXPECT_FALSE(ZipNameField::ReadNameField(nullptr, 10, name));
}

TEST(ZipNameField, MadeRecordsAreStandardAndReadBack)
{
    // D3 D7, length 9 little-endian, the mark, "Fläche" in UTF-8.
    EXPECT_EQ(ZipNameField::MakeNameField(U("Fläche")), Hex("d3d7 0a00 efbbbf 466cc3a4636865"));
    const QString names[] = {QString(), U("a"), U("Grüße 日本/x.txt"), QString(300, u'é')};
    for (const QString& written : names) {
        const QByteArray field = ZipNameField::MakeNameField(written);
        // Standard records: the stated length covers the field exactly.
        ASSERT_GE(field.size(), 4);
        // Rebuilds the 16-bit little-endian length from bytes 2 and 3: for "a" it is 3 mark bytes
        // plus 1, in a field of 4 + 4 = 8 bytes.
        EXPECT_EQ(uint8_t(field[2]) | uint8_t(field[3]) << 8, field.size() - 4);
        QString read = QStringLiteral("untouched");
        EXPECT_TRUE(ZipNameField::ReadNameField(field.constData(), field.size(), read));
        EXPECT_EQ(read, written);
    }
    // Too long for a 16-bit length: no record rather than a wrong one.
    EXPECT_TRUE(ZipNameField::MakeNameField(QString(0xFFFF - 6, u'a')).isEmpty());
    // 0xFFFF - 7 units of 'a' give 65528 + 3 + 4 = 65535 bytes, the largest field that fits; one
    // more unit would need 65536 bytes, so MakeNameField returns an empty array instead.
    EXPECT_EQ(ZipNameField::MakeNameField(QString(0xFFFF - 7, u'a')).size(), 0xFFFF);
}

struct DecodeCase {
    const char* label;
    QByteArray header;
    QByteArray field;
    QString expected;
};

TEST(ZipNameField, DecodesNames)
{
    // Clears STANDIN_OEMCP so that the cases below decode with the default OEM code page, which
    // the "code page 437" case expects.
    unsetenv("STANDIN_OEMCP");
    // A record with a name wins over the header bytes. Otherwise the header is decoded as UTF-8
    // when valid, else by the OEM code page, and cut at the first NUL. Every result goes to local
    // form, where ':', '|', '?' and control bytes become '_' and a trailing dot is dropped.
    const DecodeCase cases[] = {
        {"record over an OEM header", Hex("5f73616b612e747874"),
         Hex("d3d7 0000000d efbbbf c58c73616b612e747874"), U("Ōsaka.txt")},
        {"empty record: header as UTF-8 without the test", QByteArray("caf\xe9.txt"),
         Hex("d3d7 00000003 efbbbf"), U("caf_.txt")},
        {"valid UTF-8 header", QByteArray("na\xc3\xafve.txt"), QByteArray(), U("naïve.txt")},
        {"ASCII header", QByteArray("dir/file.txt"), QByteArray(), U("dir/file.txt")},
        {"invalid UTF-8: code page 437", QByteArray("caf\x82 \x81\xab.txt"), QByteArray(),
         U("café ü½.txt")},
        {"up to the first NUL", QByteArray("ab\0\x82", 4), QByteArray(), U("ab")},
        {"local form", QByteArray("a:b|c\x01.txt."), QByteArray(), U("a_b_c_.txt")},
        {"decomposed becomes composed", QByteArray("e\xcc\x81.txt"), QByteArray(), U("é.txt")},
        {"record text in local form", QByteArray("x"), Hex("d3d7 00000006 efbbbf 613f62"),
         U("a_b")},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(ZipNameField::DecodeName(c.header, c.field), c.expected) << c.label;
}

TEST(ZipNameField, OemHeaderNamesFollowTheOemCodePage)
{
    // The third argument 1 overwrites any value already set.
    setenv("STANDIN_OEMCP", "850", 1);
    // 0xD5 is a dotless i in code page 850 and a box piece in 437.
    EXPECT_EQ(ZipNameField::DecodeName(QByteArray("\xd5.txt"), QByteArray()), U("ı.txt"));
    // Changing the variable within the same process changes the result, so this expectation relies
    // on DecodeName looking up the code page on each call.
    setenv("STANDIN_OEMCP", "437", 1);
    EXPECT_EQ(ZipNameField::DecodeName(QByteArray("\xd5.txt"), QByteArray()), U("╒.txt"));
}

}  // namespace
