#include "AppleDouble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include "FileHandler.h"
#include "FileHandlerSupport.h"
#include "ILogInterface.h"

namespace Quorvel {
namespace AppleDouble {

namespace {

const quint32 kMagic = 0x00051607;
const quint32 kVersion = 0x00020000;
const int kFillerSize = 16;
const quint32 kFinderInfoId = 9;
const QString kCompanionPrefix = QStringLiteral("._");
const QString kMacOSXFolder = QStringLiteral("__MACOSX");

// Reads up to `length` bytes in steps, so a length a header lies about costs
// no more memory than the device holds.
QByteArray ReadUpTo(QIODevice& device, qint64 length)
{
    const qint64 kStep = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() < length) {
        const QByteArray chunk = device.read(qMin(kStep, length - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

bool ReadBigEndian(QIODevice& device, int size, quint32& value)
{
    const QByteArray bytes = device.read(size);
    if (bytes.size() != size)
        return false;
    value = 0;
    for (char byte : bytes)
        value = (value << 8) | quint8(byte);
    return true;
}

bool WriteBigEndian(QIODevice& device, int size, quint32 value)
{
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return device.write(bytes) > 0;
}

// Characters up to the first zero byte.
QString TextUpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

void ReadFinderInfo(QFile& file, quint32 offset, quint32 length, MacFileInfo& info)
{
    const qint64 position = file.pos();
    if (file.seek(offset) && length >= 8) {
        info.finderInfo = ReadUpTo(file, length);
        info.type = TextUpToZero(info.finderInfo.left(4));
        info.creator = TextUpToZero(info.finderInfo.mid(4, 4));
    }
    file.seek(position);
}

bool Fail(const char* message)
{
    log_assert(QString::fromLatin1(message), QStringLiteral("Quorvel::AppleDouble::getMacFileType"));
    return false;
}

}  // namespace

bool getMacFileType(const QString& path, MacFileInfo* info)
{
    if (info)
        *info = MacFileInfo();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail("Can't open file for reading");
    quint32 magic = 0;
    if (!readUInt32(file, magic) || magic != kMagic)
        return Fail("Can't read magic number from appledouble file");
    quint32 version = 0;
    if (!readUInt32(file, version) || version != kVersion)
        return Fail("Invalid version of appledouble file");
    if (file.read(kFillerSize).size() < kFillerSize)
        return Fail("Invalid filler in the appledouble file");
    quint16 count = 0;
    if (!readUInt16(file, count))
        return Fail("Can't read entries number in the appledouble file");
    for (quint16 i = 0; i < count; ++i) {
        quint32 id = 0;
        quint32 offset = 0;
        quint32 length = 0;
        if (!readUInt32(file, id))
            return Fail("Can't read version number of the entry");
        if (!readUInt32(file, offset))
            return Fail("Can't read offset of the entry");
        if (!readUInt32(file, length))
            return Fail("Can't read version number of the entry");
        if (id == kFinderInfoId && info)
            ReadFinderInfo(file, offset, length, *info);
    }
    return true;
}

QString getAppleDoubleFile(const QString& path)
{
    const QFileInfo data(path);
    if (!data.exists())
        return QString();
    const QString companion = data.absoluteDir().absoluteFilePath(kCompanionPrefix + data.fileName());
    return QFileInfo::exists(companion) ? companion : QString();
}

bool isAppleDoubleFile(const QString& path)
{
    return QFileInfo(path).fileName().startsWith(kCompanionPrefix);
}

QString getCompanionFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    if (!isAppleDoubleFile(path))
        return getAppleDoubleFile(path);
    const QString data = info.absoluteDir().absoluteFilePath(info.fileName().mid(2));
    return QFileInfo::exists(data) ? data : QString();
}

bool copyWithMacOSXFolder(const QString& file, const QString& targetFolder)
{
    const QString companion = getAppleDoubleFile(file);
    if (companion.isNull())
        return false;
    // An existing "__MACOSX" is used as it is, so that several files may go
    // into one target folder.
    const QDir target(targetFolder);
    if (!target.mkdir(kMacOSXFolder) && !QFileInfo(target.filePath(kMacOSXFolder)).isDir())
        return false;
    FileHandler* handler = FileHandler::GetInstance();
    const QString companionName = QFileInfo(companion).fileName();
    if (!handler->copy(file, targetFolder + u'/' + QFileInfo(file).fileName(), nullptr))
        return false;
    // The copy brought the companion along beside the file; it belongs in
    // "__MACOSX". Into the file's own folder that is the source's companion,
    // which stays.
    const QString beside = targetFolder + u'/' + companionName;
    if (!FileHandlerSupport::SameEntry(beside, companion))
        handler->remove(beside, false);
    return handler->copy(companion, targetFolder + u'/' + kMacOSXFolder + u'/' + companionName,
                         nullptr);
}

void mergeMacOSXFolder(const QString& folder)
{
    // Hidden entries too: on this platform every "._" name is a hidden one.
    const QDir::Filters filters =
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QString macFolder = folder + u'/' + kMacOSXFolder;
    // Each entry with its path relative to "__MACOSX".
    QList<QPair<QFileInfo, QString>> work;
    auto addEntriesOf = [&](const QString& path, const QString& relative) {
        for (const QFileInfo& entry : QDir(path).entryInfoList(filters, QDir::Unsorted))
            work.append({entry, relative + entry.fileName()});
    };
    if (QFileInfo::exists(macFolder))
        addEntriesOf(macFolder, QString());
    FileHandler* handler = FileHandler::GetInstance();
    while (!work.isEmpty()) {
        const QPair<QFileInfo, QString> item = work.takeFirst();
        if (item.first.isFile())
            handler->rename(item.first.absoluteFilePath(), folder + u'/' + item.second, true,
                            nullptr);
        else if (item.first.isDir() && !item.first.isSymLink())
            addEntriesOf(item.first.absoluteFilePath(), item.second + u'/');
    }
    handler->remove(macFolder, true);
}

bool readUInt16(QIODevice& device, quint16& value)
{
    quint32 wide = 0;
    if (!ReadBigEndian(device, 2, wide))
        return false;
    value = quint16(wide);
    return true;
}

bool readUInt32(QIODevice& device, quint32& value)
{
    return ReadBigEndian(device, 4, value);
}

bool writeUInt16(QIODevice& device, quint16 value)
{
    return WriteBigEndian(device, 2, value);
}

bool writeUInt32(QIODevice& device, quint32 value)
{
    return WriteBigEndian(device, 4, value);
}

bool readString(QIODevice& device, qint64 length, QString& text)
{
    const QByteArray bytes = ReadUpTo(device, length);
    if (bytes.isEmpty())
        return false;
    text = QString::fromLatin1(bytes);
    return true;
}

}  // namespace AppleDouble
}  // namespace Quorvel
