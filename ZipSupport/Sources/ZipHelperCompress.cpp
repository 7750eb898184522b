// The packing functions of ZipHelper.
#include "ZipHelper.h"

#include <windows.h>

#include <QSet>
#include <QStringList>

#include <memory>
#include <new>

#include "ILogInterface.h"
#include "ZipEntryWriter.h"
#include "ZipFileFunctions.h"
#include "ZipNativePath.h"
#include "ZipReplace.h"
#include "ZipTraditionalCipher.h"

using Quorvel::ZipEntryWriter;

namespace {

const uint32_t kBufferSize = 16384;

QString Location(const char* function)
{
    return QStringLiteral("ZipHelper::") + QLatin1String(function);
}

// Whether the folder's items can be read. QDir lists a folder it cannot
// open as empty, which would pass for an empty folder in the archive.
bool canList(const QDir& folder)
{
    QString pattern = Quorvel::ZipNativePath::Long(folder.absolutePath());
    if (!pattern.endsWith(u'\\'))
        pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.utf16()), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    // A volume's root without entries lists nothing, not even "." and "..".
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Appends the items of one folder in the file system's order, "." and ".."
// left out (QDir::NoSort would fall back to the QDir's own order, by name);
// false when the folder cannot be listed.
bool listFolder(const QDir& folder, QFileInfoList& items)
{
    if (!canList(folder))
        return false;
    const QStringList names = folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden |
                                                   QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
    for (const QString& name : names)
        items.append(QFileInfo(folder.path() + u'/' + name));
    return true;
}

// The tree below a folder, breadth first. A folder whose real path was
// entered already (a link back up the tree) is listed, not entered again.
// False, with the first folder that cannot be listed in `unlisted`, when one
// cannot: the tree would be stored without its items.
bool collectTree(const QString& folderPath, QFileInfoList& items, QString& unlisted)
{
    QSet<QString> entered{QFileInfo(folderPath).canonicalFilePath()};
    if (!listFolder(QDir(folderPath), items)) {
        unlisted = QFileInfo(folderPath).absoluteFilePath();
        return false;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].isDir())
            continue;
        const QString real = items[i].canonicalFilePath();
        if (entered.contains(real))
            continue;
        entered.insert(real);
        if (!listFolder(QDir(items[i].filePath()), items)) {
            unlisted = items[i].absoluteFilePath();
            return false;
        }
    }
    return true;
}

bool compressFolder(const QString& folderPath, const QString& zipPath, bool usePassword,
                    const QString& password, int level, bool contentsOnly,
                    const QString& storeName)
{
    // A folder that cannot be listed fails the call as a source file that
    // cannot be read does, with its line, but before any archive is made or
    // added to: an archive without the folder's items would look complete.
    QFileInfoList items;
    QString unlisted;
    if (!collectTree(folderPath, items, unlisted)) {
        log_assert(QStringLiteral("Error in opening file for reading: ") + unlisted,
                   Location("addFilesToZip"));
        return false;
    }
    if (contentsOnly)
        return ZipHelper::addFilesToZip(items, zipPath, QDir(folderPath), usePassword, password,
                                        level, QString());
    const QFileInfo folder(QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()));
    items.prepend(folder);
    return ZipHelper::addFilesToZip(items, zipPath, folder.dir(), usePassword, password, level,
                                    storeName);
}

// The store name in place of the first path element, unless the name
// already begins with its text.
QString applyStoreName(const QString& relative, const QString& storeName)
{
    if (storeName.isEmpty() || relative.startsWith(storeName))
        return relative;
    for (int i = 1; i < relative.size(); ++i)
        if (relative[i] == u'/' || relative[i] == u'\\')
            return storeName + relative.mid(i);
    return storeName;
}

}  // namespace

namespace ZipHelper {

bool compressItem(const QString& itemPath, const QString& zipPath, bool usePassword,
                  const QString& password, int level, const QString& storeName)
{
    const QFileInfo item(itemPath);
    if (!item.exists()) {
        log_assert(QStringLiteral("Item doesn't exist: ") + itemPath, Location("compressItem"));
        return false;
    }
    if (item.isDir())
        return compressFolder(itemPath, zipPath, usePassword, password, level, false,
                              storeName);
    return addFilesToZip(QFileInfoList{item}, zipPath, item.dir(), usePassword, password, level,
                         storeName);
}

bool compressFolderContents(const QString& folderPath, const QString& zipPath,
                            bool usePassword, const QString& password, int level)
{
    if (!QDir(folderPath).exists()) {
        log_assert(QStringLiteral("Folder doesn't exist: ") + folderPath,
                   Location("compressFolderContents"));
        return false;
    }
    return compressFolder(folderPath, zipPath, usePassword, password, level, true, QString());
}

bool addFilesToZip(const QFileInfoList& files, const QString& zipPath, QDir root,
                   bool usePassword, const QString& password, int level,
                   const QString& storeName)
{
    const QString location = Location("addFilesToZip");
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer) {
        log_assert(QStringLiteral("Error allocating memory: ") + zipPath, location);
        return false;
    }
    QString path = zipPath;
    if (!path.contains(u'.'))
        path += QStringLiteral(".zip");
    // An existing archive gains its entries in a copy beside it, which
    // replaces it only once closed whole: minizip would write them over the
    // old directory in place, and a failure there would lose every entry.
    // Through a link, the archive it leads to is the one replaced; the link
    // stays a link.
    const QString archivePath = Quorvel::ZipReplace::StoredFile(path);
    const bool adding = !archivePath.isEmpty() && QFileInfo::exists(archivePath);
    Quorvel::ZipReplace replace(archivePath);
    if (archivePath.isEmpty() || (adding && !replace.Begin(Quorvel::ZipReplace::cCopyOfTarget))) {
        log_assert(QStringLiteral("Error opening file: ") + path, location);
        return false;
    }
    zlib_filefunc64_def functions;
    Quorvel::ZipFileFunctions::Fill(&functions);
    const QString written = adding ? replace.NewPath() : archivePath;
    zipFile archive =
        zipOpen2_64(Quorvel::ZipFileFunctions::WidePath(written).constData(),
                    adding ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive) {
        log_assert(QStringLiteral("Error opening file: ") + path, location);
        return false;
    }
    bool succeeded = true;
    bool archiveFailed = false;
    {
        ZipEntryWriter writer(archive, path, level, usePassword,
                              Quorvel::ZipTraditionalCipher::PasswordBytes(password),
                              buffer.get(), int(kBufferSize), location,
                              Location("getFileCrc"));
        for (const QFileInfo& source : files) {
            const QString sourcePath = source.absoluteFilePath();
            const QString name = applyStoreName(root.relativeFilePath(sourcePath), storeName);
            if (writer.Add(sourcePath, name) == ZipEntryWriter::cFailed) {
                succeeded = false;
                break;
            }
        }
        archiveFailed = writer.ArchiveFailed();
    }
    const bool closed = zipClose(archive, nullptr) == ZIP_OK;
    // The entries written before a source that failed stay, as in a new
    // archive; a copy whose writing failed never replaces the old archive.
    if (!closed || (adding && (archiveFailed || !replace.Commit()))) {
        log_assert(QStringLiteral("Error in closing file: ") + path, location);
        succeeded = false;
    }
    return succeeded;
}

int getFileCrc(const QString& path, void* buffer, uint32_t bufferSize, uint32_t* crc)
{
    return ZipEntryWriter::FileCrc(path, buffer, bufferSize, crc, Location("getFileCrc"));
}

}  // namespace ZipHelper
