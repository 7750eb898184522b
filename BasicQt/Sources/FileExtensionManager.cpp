#include "FileExtensionManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AfpInfoStream.h"
#include "AppleDouble.h"
#include "ILogInterface.h"
#include "PcExchange.h"

namespace Quorvel {

namespace {

QString WithoutLeadingDot(const QString& extension)
{
    return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

bool FileIsType(const QFileInfo& file, const QString& extension)
{
    if (file.suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return true;
    QString found;
    FileExtensionManager::getExtension(file.filePath(), found);
    found = WithoutLeadingDot(found);
    return !found.isEmpty() && found.compare(extension, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool FileExtensionManager::getFileInfo(const QString& path, QString& type, QString& creator)
{
    if (path.isEmpty()) {
        log_debug(QStringLiteral("Cannot get file info for the empty file path"),
                  QStringLiteral("Quorvel::FileExtensionManager::getFileInfo"));
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        file.close();
        if (AfpInfoStream::Read(AfpInfoStream::StreamName(path), type, creator))
            return true;
    }
    const QString companion = AppleDouble::getAppleDoubleFile(path);
    if (companion.isNull())
        return false;
    AppleDouble::MacFileInfo info;
    const bool read = AppleDouble::getMacFileType(companion, &info);
    type = info.type;
    creator = info.creator;
    return read;
}

bool FileExtensionManager::getExtension(const QString& path, QString& extension)
{
    const QString location = QStringLiteral("Quorvel::FileExtensionManager::getExtension");
    QString type;
    QString creator;
    if (!getFileInfo(path, type, creator))
        return false;
    type.remove(QChar(0));
    creator.remove(QChar(0));
    if (type.isEmpty() && creator.isEmpty())
        return false;
    const PcExchange* table = PcExchange::instance();
    if (!table) {
        log_assert(QStringLiteral("Mac file type correspondence table in not initialized; "
                                  "cannot find extension for the file: ") +
                       path,
                   location);
        return false;
    }
    if (table->findExtension(type, creator, extension)) {
        log_debug(QStringLiteral("Found extension '%4' for Mac type '%1' and creator '%2' of "
                                 "the file '%3'")
                      .arg(type, creator, path, extension),
                  location);
        return true;
    }
    log_debug(QStringLiteral("Cannot find extension for Mac type '%1' and creator '%2' of the "
                             "file '%3'")
                  .arg(type, creator, path),
              location);
    return false;
}

QString FileExtensionManager::adjustNameWithExtension(const QString& path, const QString& name)
{
    const QFileInfo file(path);
    QString extension;
    if (file.isFile() && getExtension(path, extension) &&
        u'.' + file.suffix().toLower() != extension.toLower())
        return name + extension.toLower();
    return name;
}

bool FileExtensionManager::isType(const QString& path, const QString& extension)
{
    if (path.isEmpty()) {
        log_debug(QStringLiteral("Cannot check file type for the empty file path"),
                  QStringLiteral("Quorvel::FileExtensionManager::isType"));
        return false;
    }
    const QString wanted = WithoutLeadingDot(extension);
    const QFileInfo info(path);
    if (info.isFile())
        return FileIsType(info, wanted);
    const QDir folder(path);
    if (!folder.exists())
        return false;
    for (const QFileInfo& file :
         folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (FileIsType(file, wanted))
            return true;
    return false;
}

}  // namespace Quorvel
