#include "ZipNameField.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "GBQCEncode.h"

namespace Quorvel {

namespace {

const unsigned char kNameRecordId[2] = {0xD3, 0xD7};
const int kRecordHeaderSize = 6;
const int kStandardHeaderSize = 4;
const int kMarkSize = 3;

uint32_t ReadBigEndian32(const char* data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

// The header name in the OEM code page. Should the code page be unusable, the
// bytes read as Latin-1 so that the entry keeps a name.
QString FromOem(const QByteArray& bytes)
{
    std::u16string buffer(size_t(bytes.size()) + 1, u'\0');
    if (!OemToCharW(bytes.constData(), reinterpret_cast<LPWSTR>(buffer.data())))
        return GBQCEncode::fromLatin1(bytes);
    return QString::fromUtf16(buffer.c_str());
}

bool IsNameRecordId(const char* record)
{
    return uint8_t(record[0]) == kNameRecordId[0] && uint8_t(record[1]) == kNameRecordId[1];
}

QString NameAfterMark(const QByteArray& recordData)
{
    return GBQCEncode::fromUtf8(recordData.mid(kMarkSize));
}

// A name record in the standard layout, as the writers store it: identifier,
// 16-bit little-endian length, the mark and the name. It cannot be mistaken
// for one in the maker's layout, whose mark starts two bytes later: there the
// byte at offset 6 is 0xEF, here 0xBF.
bool ReadStandardRecord(const char* record, int available, QString& name)
{
    if (available < kStandardHeaderSize + kMarkSize || !IsNameRecordId(record))
        return false;
    const int dataLength = uint8_t(record[2]) | uint8_t(record[3]) << 8;
    if (dataLength > available - kStandardHeaderSize)
        return false;
    const QByteArray recordData(record + kStandardHeaderSize, dataLength);
    if (!GBQCEncode::hasUtf8Bom(recordData))
        return false;
    name = NameAfterMark(recordData);
    return true;
}

}  // namespace

bool ZipNameField::ReadNameField(const char* data, int length, QString& name)
{
    if (!data || length <= 0)
        return false;
    int position = 0;
    while (length - position >= kRecordHeaderSize) {
        const char* record = data + position;
        if (ReadStandardRecord(record, length - position, name))
            return true;
        const uint32_t dataLength = ReadBigEndian32(record + 2);
        // Unsigned: a negative length is too large as well.
        if (dataLength > uint32_t(length - 2))
            return false;
        position += kRecordHeaderSize;
        if (uint32_t(length - position) < dataLength)
            return false;
        const QByteArray recordData(data + position, int(dataLength));
        if (IsNameRecordId(record) && GBQCEncode::hasUtf8Bom(recordData)) {
            name = NameAfterMark(recordData);
            return true;
        }
        position += int(dataLength);
    }
    return false;
}

QString ZipNameField::DecodeName(const QByteArray& headerName, const QByteArray& extraField)
{
    const QByteArray bytes(headerName.constData());  // up to the first NUL
    QString name;
    QString recorded;
    if (ReadNameField(extraField.constData(), extraField.size(), recorded))
        name = recorded.isEmpty() ? GBQCEncode::fromUtf8(bytes) : recorded;
    else if (GBQCEncode::isValidUtf8(bytes))
        name = GBQCEncode::fromUtf8(bytes);
    else
        name = FromOem(bytes);
    return GBQCEncode::normalizeFilepathForLocal(name);
}

QByteArray ZipNameField::MakeNameField(const QString& name)
{
    const QByteArray data = GBQCEncode::toUtf8(name, true);
    // The record must fit the field's 16-bit size; a name too long for it
    // gets none, and the header name is read instead.
    if (data.size() > 0xFFFF - kStandardHeaderSize)
        return QByteArray();
    QByteArray field;
    field.reserve(kStandardHeaderSize + data.size());
    field.append(char(kNameRecordId[0])).append(char(kNameRecordId[1]));
    field.append(char(data.size() & 0xFF)).append(char(data.size() >> 8));
    field.append(data);
    return field;
}

QByteArray ZipNameField::HeaderName(const QString& name)
{
    const QString local = GBQCEncode::normalizeFilepathForLocal(name);
    const auto* wide = reinterpret_cast<LPCWSTR>(local.utf16());
    const int size = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide, local.size(),
                                         nullptr, 0, "_", nullptr);
    QByteArray bytes(size, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide, local.size(), bytes.data(),
                            size, "_", nullptr);
    return bytes;
}

}  // namespace Quorvel
