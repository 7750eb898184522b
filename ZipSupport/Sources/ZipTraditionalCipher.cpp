/*
 * Implements the traditional zip stream cipher. Three keys start from fixed constants and run
 * through the password bytes. Every later byte updates them with its plaintext, and each keystream
 * byte comes from the third key. The header is decrypted first, and its last byte must match
 * CheckByte.
 */
#include "ZipTraditionalCipher.h"

#include "GBQCEncode.h"

namespace Quorvel {

namespace {

// One byte of the CRC-32 register update, as zlib's table drives it.
inline uint32_t CrcStep(const z_crc_t* table, uint32_t crc, uint8_t byte)
{
    return uint32_t(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

QByteArray ZipTraditionalCipher::PasswordBytes(const QString& password)
{
    return GBQCEncode::toLocalText(password);
}

ZipTraditionalCipher::ZipTraditionalCipher(const QByteArray& password)
    : mCrcTable(get_crc_table()), mKeys{0x12345678u, 0x23456789u, 0x34567890u}
{
    // The same password always leads to the same starting keys.
    for (char c : password)
        UpdateKeys(uint8_t(c));
}

void ZipTraditionalCipher::UpdateKeys(uint8_t plain)
{
    mKeys[0] = CrcStep(mCrcTable, mKeys[0], plain);
    // This is a linear congruential step, fed by the low byte of the first key.
    mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFF)) * 134775813u + 1;
    mKeys[2] = CrcStep(mCrcTable, mKeys[2], uint8_t(mKeys[1] >> 24));
}

uint8_t ZipTraditionalCipher::KeyStreamByte() const
{
    const uint32_t temp = (mKeys[2] | 2) & 0xFFFF;
    return uint8_t((temp * (temp ^ 1)) >> 8);
}

void ZipTraditionalCipher::Decrypt(char* data, int64_t size)
{
    for (int64_t i = 0; i < size; ++i) {
        const uint8_t plain = uint8_t(data[i]) ^ KeyStreamByte();
        // The keys take the plaintext, so a decrypted byte is needed before the update.
        UpdateKeys(plain);
        data[i] = char(plain);
    }
}

void ZipTraditionalCipher::Encrypt(char* data, int64_t size)
{
    for (int64_t i = 0; i < size; ++i) {
        const uint8_t plain = uint8_t(data[i]);
        // The key byte is taken before the update, which must see the plaintext.
        const uint8_t key = KeyStreamByte();
        UpdateKeys(plain);
        data[i] = char(plain ^ key);
    }
}

uint8_t ZipTraditionalCipher::CheckByte(uint32_t flags, uint32_t crc, uint32_t dosDate)
{
    // Flag bit 0x8 puts the CRC after the data, where it is unknown while the header is written,
    // so the check uses a byte of dosDate instead.
    if (flags & 0x8)
        return uint8_t((dosDate >> 8) & 0xFF);
    return uint8_t(crc >> 24);
}

bool ZipTraditionalCipher::DecryptHeader(char* header, uint8_t checkByte)
{
    Decrypt(header, cHeaderSize);
    return uint8_t(header[cHeaderSize - 1]) == checkByte;
}

}  // namespace Quorvel
