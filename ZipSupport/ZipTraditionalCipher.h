#pragma once
#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <cstdint>

namespace Quorvel {

// The traditional PKWARE encryption of ZIP entries, as the ZIP format's
// published description gives it: three 32-bit keys started from fixed values
// and stirred by every password byte and every plain byte, through the CRC-32
// step over zlib's table. Weak by today's measure; kept because the format
// and the archives in use need it.
//
// Encrypted entry data start with a 12-byte header whose last plain byte is a
// check byte (see CheckByte): it tells a wrong password in 255 of 256 cases
// before any data is read.
class ZipTraditionalCipher {
public:
    static const int cHeaderSize = 12;

    // The bytes of a password as reader and writer alike take them: the text
    // in the system's (ANSI) code page.
    static QByteArray PasswordBytes(const QString& password);

    // Keys started and stirred by the password's bytes.
    explicit ZipTraditionalCipher(const QByteArray& password);

    void Decrypt(char* data, int64_t size);
    void Encrypt(char* data, int64_t size);

    // The expected last plain byte of the header: the high byte of the entry's
    // CRC-32, or, when bit 3 of the flags says sizes and CRC follow the data,
    // the high byte of the MS-DOS time (the low 16 bits of dosDate).
    static uint8_t CheckByte(uint32_t flags, uint32_t crc, uint32_t dosDate);

    // Decrypts a header in place; true when its last byte is the check byte.
    bool DecryptHeader(char* header, uint8_t checkByte);

private:
    void UpdateKeys(uint8_t plain);
    uint8_t KeyStreamByte() const;

    const z_crc_t* mCrcTable;
    uint32_t mKeys[3];
};

}  // namespace Quorvel
