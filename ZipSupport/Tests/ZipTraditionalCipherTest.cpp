// The traditional cipher against two outside references: an independent
// implementation in Python (over zlib.crc32) and Info-ZIP's zip -P.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <unzip.h>

#include "ZipTestSupport.h"
#include "ZipTraditionalCipher.h"

using Quorvel::ZipTraditionalCipher;
using namespace ZipTest;

namespace {

// The fixture script's cipher encrypting `plain` under each password.
QList<QByteArray> PythonEncrypt(const QList<QByteArray>& passwords, const QByteArray& plain)
{
    // The script imports the fixture module from the folder passed first, then prints one hex line
    // per password: the second argument's bytes encrypted under that password.
    const QString script = QStringLiteral(
        "import sys; sys.path.insert(0, sys.argv[1]); import zip_fixtures as z\n"
        "for p in sys.argv[3:]:\n"
        "    print(z.Cipher(bytes.fromhex(p)).encrypt(bytes.fromhex(sys.argv[2])).hex())");
    // Plain bytes and passwords travel as hex, so bytes that are not valid text in the locale's
    // encoding survive the argument vector.
    QStringList arguments = {QStringLiteral("-c"), script,
                             QFileInfo(QString::fromUtf8(ZIP_FIXTURES_SCRIPT)).path(),
                             QString::fromLatin1(plain.toHex())};
    for (const QByteArray& password : passwords)
        arguments << QString::fromLatin1(password.toHex());
    const RunResult result = RunProgram(QStringLiteral("python3"), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    QList<QByteArray> lines;
    // Trimming first keeps the final newline from adding an empty line; each hex line becomes one
    // encrypted buffer, in password order.
    for (const QByteArray& line : result.output.trimmed().split('\n'))
        lines << QByteArray::fromHex(line);
    return lines;
}

TEST(ZipTraditionalCipher, MatchesAnIndependentImplementation)
{
    QByteArray plain;
    for (int i = 0; i < 1000; ++i)
        plain += char((i * 7 + i / 13) & 0xFF);
    // The empty password's hex is an empty argument: the script reads it too.
    const QList<QByteArray> passwords = {QByteArray(), QByteArray("a"), QByteArray("Pa55-word"),
                                         QByteArray("\xe9t\xe9 \xff\x01", 6)};
    const QList<QByteArray> expected = PythonEncrypt(passwords, plain);
    // The caller stops here when the script printed too few lines, before the loop indexes past
    // the end of `expected`.
    ASSERT_EQ(expected.size(), passwords.size());
    for (int i = 0; i < passwords.size(); ++i) {
        QByteArray encrypted = plain;
        // Each direction uses a fresh cipher: the keys advance with every byte, so decryption must
        // start from the same initial state as encryption.
        ZipTraditionalCipher(passwords[i]).Encrypt(encrypted.data(), encrypted.size());
        EXPECT_EQ(encrypted, expected[i]) << passwords[i].toHex().constData();
        ZipTraditionalCipher(passwords[i]).Decrypt(encrypted.data(), encrypted.size());
        EXPECT_EQ(encrypted, plain);
    }
}

// Pieces of 1, 150 and 149 bytes through one object must match a single 300-byte call, because the
// key state carries over between calls.
TEST(ZipTraditionalCipher, PiecesChainLikeOneRun)
{
    QByteArray whole(300, 'x');
    QByteArray pieces = whole;
    ZipTraditionalCipher(QByteArray("key")).Encrypt(whole.data(), whole.size());
    ZipTraditionalCipher cipher(QByteArray("key"));
    cipher.Encrypt(pieces.data(), 1);
    cipher.Encrypt(pieces.data() + 1, 150);
    cipher.Encrypt(pieces.data() + 151, 149);
    EXPECT_EQ(pieces, whole);
}

TEST(ZipTraditionalCipher, CheckByteComesFromCrcOrDosTime)
{
    // With bit 3 clear the check byte is the CRC's high byte (0xA1B2C3D4 gives 0xA1); with bit 3
    // set it is the second byte of the DOS date word (0x12345678 gives 0x56); bit 0 does not
    // choose the source, as the last two cases show.
    struct Case {
        uint32_t flags, crc, dosDate;
        uint8_t expected;
    } cases[] = {
        {0x1, 0xA1B2C3D4, 0x12345678, 0xA1},
        {0x9, 0xA1B2C3D4, 0x12345678, 0x56},  // bit 3: high byte of the DOS time
        {0x8, 0x00000000, 0x0000FF00, 0xFF},
        {0x0, 0xFF000000, 0x0000FF00, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZipTraditionalCipher::CheckByte(c.flags, c.crc, c.dosDate), c.expected);
}

// Info-ZIP's encryption, read raw through minizip and decrypted here: the
// header's check byte holds and the stored bytes are the file's.
TEST(ZipTraditionalCipher, DecryptsInfoZipEntries)
{
    const QString folder = Folder("infozip");
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += char((i * 31) & 0xFF);
    ASSERT_TRUE(WriteFile(folder + "/data.bin", content));
    // Storing (-0) keeps the bytes after the encryption header equal to the file, so the decrypted
    // data can be compared directly.
    ASSERT_EQ(RunProgram("zip", {"-q", "-0", "-P", "s3cret", "stored.zip", "data.bin"}, folder).exitCode,
              0);

    unzFile archive = unzOpen64(QFile::encodeName(folder + "/stored.zip").constData());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
    unz_file_info64 info;
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0),
              UNZ_OK);
    // Bit 0 of the flags marks the entry as encrypted; without it the rest would test nothing.
    ASSERT_EQ(info.flag & 1, 1u);
    int method = -1;
    int level = 0;
    // The raw flag (1) with no password makes minizip return the stored bytes undecrypted, the
    // encryption header included.
    ASSERT_EQ(unzOpenCurrentFile3(archive, &method, &level, 1, nullptr), UNZ_OK);
    // For an encrypted entry the compressed size counts the header as well as the data.
    QByteArray raw(int(info.compressed_size), '\0');
    ASSERT_EQ(unzReadCurrentFile(archive, raw.data(), unsigned(raw.size())), raw.size());
    unzCloseCurrentFile(archive);
    unzClose(archive);

    const uint8_t check =
        ZipTraditionalCipher::CheckByte(uint32_t(info.flag), uint32_t(info.crc),
                                        uint32_t(info.dosDate));
    ZipTraditionalCipher cipher(QByteArray("s3cret"));
    // DecryptHeader advances the same cipher's keys through the header and checks its last byte
    // against the check byte; the data must then be decrypted by this object, continuing from that
    // state.
    ASSERT_TRUE(cipher.DecryptHeader(raw.data(), check));
    QByteArray data = raw.mid(ZipTraditionalCipher::cHeaderSize);
    cipher.Decrypt(data.data(), data.size());
    EXPECT_EQ(data, content);
}

}  // namespace
