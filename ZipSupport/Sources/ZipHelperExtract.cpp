// The unpacking functions of ZipHelper.
#include "ZipHelper.h"

#include <windows.h>
#include <winbase.h>

#include <QFile>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

#include "ILogInterface.h"
#include "ZipEntryReader.h"
#include "ZipFileFunctions.h"
#include "ZipLimits.h"
#include "ZipMadeFolders.h"
#include "ZipNameField.h"
#include "ZipNativePath.h"
#include "ZipPermissions.h"
#include "ZipTargetFile.h"
#include "ZipTargetPath.h"
#include "ZipTraditionalCipher.h"

using Quorvel::ZipEntryReader;

namespace {

// The chunk size for copying an entry; doExtractCurrentFile allocates a buffer of this size for
// each entry.
const int kBufferSize = 16384;
// An entry whose name or extra field is longer than this is skipped with UNZ_OK, not failed; the
// cap also keeps the sizes within the int conversions that follow.
const uLong kMaxNameOrExtraLength = 0x10000;

// The state one extraction shares between its steps. One extraction runs at
// a time (the lock), so the list form's filter never reaches another
// thread's extraction.
struct Shared {
    // Recursive because extractFiles takes it and then doExtract and doExtractCurrentFile take it
    // again on the same thread.
    std::recursive_mutex lock;
    // Leaf names compared without case; empty means every entry is extracted.
    QStringList nameFilter;
    // Counts only the files actually written; when a filter is set and this stays 0, doExtract
    // returns -1.
    int32_t extractedCount = 0;
    // The decompressed bytes written so far, checked against ArchiveExtractionSize before each
    // file; both counters are reset at the start of doExtract.
    uint64_t extractedBytes = 0;
};

Shared& GetShared()
{
    static Shared shared;
    return shared;
}

QString Location(const char* function)
{
    return QStringLiteral("ZipHelper::") + QLatin1String(function);
}

void LogEntry(const QString& message)
{
    log_assert(message, Location("doExtractCurrentFile"));
}

void LogOutside(const QString& name)
{
    LogEntry(QStringLiteral("Entry name leads outside the destination: ") + name);
}

// Only adds permissions to what the file already has and never removes any; an empty set leaves
// the file untouched.
void AddPermissions(const QString& path, uint32_t externalAttributes)
{
    const QFile::Permissions added =
        Quorvel::ZipPermissions::permissionsFromAttributes(externalAttributes);
    if (added)
        QFile::setPermissions(path, QFile::permissions(path) | added);
}

// A folder below the destination, checked to stay inside it first; a
// failure to make it is logged and the entry goes on.
bool MakeInside(QDir& folder, const QString& relative)
{
    const QString absolute = QDir::cleanPath(folder.absoluteFilePath(relative));
    // The path is cleaned first, so "x/../../y" is resolved before the inside check and refused.
    if (!Quorvel::ZipTargetPath::LiesInside(folder.absolutePath(), absolute)) {
        LogOutside(relative);
        return false;
    }
    if (!folder.mkpath(relative))
        LogEntry(QStringLiteral("Can't create directory from the archive: ") +
                 folder.absolutePath());
    return true;
}

// A nonzero withoutPaths (the list form) skips folder entries entirely. Trailing separators go and
// backslashes become '/', so "a\b\" is "a/b", while "/" alone ends up empty and is ignored. With
// flatten the folder is only noted for MakeFlattenedFolders. UNZ_INTERNALERROR, returned only for
// a path leading outside, stops the whole extraction.
int ExtractFolderEntry(const QString& name, uint32_t externalAttributes, int withoutPaths,
                       QDir& folder, bool flatten, QStringList& flattenedFolders)
{
    if (withoutPaths != 0)
        return 0;
    QString path = name;
    while (path.endsWith(u'/') || path.endsWith(u'\\'))
        path.chop(1);
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return 0;
    if (flatten) {
        flattenedFolders.append(path);
        return 0;
    }
    if (!MakeInside(folder, path))
        return UNZ_INTERNALERROR;
    AddPermissions(folder.absoluteFilePath(path), externalAttributes);
    return 0;
}

// The target of a file flattened to its immediate folder, which is made in
// the destination: "a/b/c.txt" is "b/c.txt", "c.txt" stays.
bool FlattenTarget(QString& target, QDir& folder)
{
    target.replace(u'\\', u'/');
    const int last = target.lastIndexOf(u'/');
    if (last < 0)
        return true;
    // The '/' before the last one, looked for before the character that
    // precedes the last; QString counts a negative start from the end.
    const int before = last >= 2 ? target.lastIndexOf(u'/', last - 2) : -1;
    const QString immediate = target.mid(before + 1, last - before - 1);
    if (!MakeInside(folder, immediate))
        return false;
    target = immediate + target.mid(last);
    return true;
}

// Copies until Read returns 0. A negative read maps to Z_DATA_ERROR and a failed write to -1, and
// either returns at once, so the file is left uncommitted.
int CopyEntry(ZipEntryReader& reader, Quorvel::ZipTargetFile& file, char* buffer)
{
    for (;;) {
        const int64_t n = reader.Read(buffer, kBufferSize);
        if (n == 0)
            return UNZ_OK;
        if (n < 0)
            return Z_DATA_ERROR;
        if (!file.Write(buffer, n)) {
            LogEntry(QStringLiteral("Error in writing extracted file"));
            return -1;
        }
    }
}

int ExtractFileEntry(unzFile archive, const unz_file_info64& info, const QString& name,
                     const QString& leaf, int withoutPaths, const char* password, QDir& folder,
                     bool flatten, char* buffer)
{
    Shared& shared = GetShared();
    // The entry opens first: a wrong password, a size above the limits or a
    // damaged header fails before anything is made.
    ZipEntryReader reader(archive);
    // A null password is passed on as empty bytes.
    const QByteArray passwordBytes(password ? password : "");
    if (reader.Open(info, passwordBytes, Quorvel::ZipLimits::GetInstance().DiskEntrySize()) !=
        ZipEntryReader::cOk) {
        LogEntry(QStringLiteral("Error with zipfile in unzOpenCurrentFilePassword"));
        return UNZ_INTERNALERROR;
    }
    const uint64_t limit = Quorvel::ZipLimits::GetInstance().ArchiveExtractionSize();
    // Subtracting the clamped total avoids unsigned wrap-around: with a limit of 100 and 120 bytes
    // already extracted, the room left is 0, so any entry with a nonzero stated size fails.
    if (reader.StatedSize() > limit - std::min(limit, shared.extractedBytes)) {
        LogEntry(QStringLiteral("Extraction size limit reached at ") + name);
        return UNZ_INTERNALERROR;
    }

    // Without paths only the leaf is used, so every file lands directly in the destination.
    QString targetName = withoutPaths != 0 ? leaf : name;
    if (withoutPaths == 0 && flatten && !FlattenTarget(targetName, folder))
        return UNZ_INTERNALERROR;
    targetName.replace(u'\\', u'/');
    const QString target = QFileInfo(folder, targetName).absoluteFilePath();
    // Checked on the final target, after flattening or dropping the path changed the name.
    if (!Quorvel::ZipTargetPath::LiesInside(folder.absolutePath(), target)) {
        LogOutside(name);
        return UNZ_INTERNALERROR;
    }
    // Written under a temporary name and put in place only after the checks.
    // Folders made for the entry go again when it fails, after its new file.
    Quorvel::ZipMadeFolders madeFolders;
    Quorvel::ZipTargetFile file(target);
    // An existing folder at the target fails instead of being opened. Parent folders are made and
    // the open retried only when paths are kept and the name has a path part.
    bool opened = !QFileInfo(target).isDir() && file.Open();
    if (!opened && withoutPaths == 0 && leaf != name)
        opened = madeFolders.Make(QFileInfo(target).path()) && file.Open();
    if (!opened) {
        LogEntry(QStringLiteral("Error opening file: ") + target);
        return UNZ_INTERNALERROR;
    }

    // The order matters: the data is copied, then Close reports a mismatch as UNZ_CRCERROR, and
    // only then does Commit put the file in place.
    int status = CopyEntry(reader, file, buffer);
    if (status == UNZ_OK && reader.Close() != ZipEntryReader::cOk) {
        LogEntry(QStringLiteral("Error with zipfile in unzCloseCurrentFile"));
        status = UNZ_CRCERROR;
    }
    if (status == UNZ_OK && !file.Commit()) {
        LogEntry(QStringLiteral("Error in writing extracted file"));
        status = -1;
    }
    if (status != UNZ_OK)
        return status;
    // Reached only on success; each earlier return leaves the new folders to be removed.
    madeFolders.Keep();
    AddPermissions(target, uint32_t(info.external_fa));
    // Applied after Commit, because only the final path carries the date.
    setFileDosDate(target, uint32_t(info.dosDate));
    ++shared.extractedCount;
    // Adds the bytes actually produced rather than the stated size.
    shared.extractedBytes += reader.Produced();
    return UNZ_OK;
}

// Makes the noted folders directly in the destination, shortest first; a
// path that another noted one begins with is left to that one.
int MakeFlattenedFolders(QStringList& folders, QDir& folder)
{
    // Example: with "a" and "a/b", "a" is taken first and skipped because "a/b" begins with it;
    // then "a/b" makes only "b" in the destination.
    while (!folders.isEmpty()) {
        int shortest = 0;
        for (int i = 1; i < folders.size(); ++i)
            if (folders[i].size() < folders[shortest].size())
                shortest = i;
        const QString path = folders.takeAt(shortest);
        const bool covered = std::any_of(folders.cbegin(), folders.cend(),
                                         [&](const QString& other) {
                                             return other.startsWith(path);
                                         });
        if (covered)
            continue;
        // Only the last path element is made, directly in the destination.
        const QString leaf = QString(path).replace(u'\\', u'/').section(u'/', -1);
        const QString absolute = QDir::cleanPath(folder.absoluteFilePath(leaf));
        if (!Quorvel::ZipTargetPath::LiesInside(folder.absolutePath(), absolute)) {
            LogOutside(path);
            return UNZ_INTERNALERROR;
        }
        folder.mkdir(leaf);
    }
    return UNZ_OK;
}

bool ExtractLocked(const QString& zipPath, const QString& folder, bool usePassword,
                   const QString& password, bool flatten)
{
    zlib_filefunc64_def functions;
    Quorvel::ZipFileFunctions::Fill(&functions);
    const QByteArray path = Quorvel::ZipFileFunctions::WidePath(zipPath);
    unzFile archive = unzOpen2_64(path.constData(), &functions);
    if (!archive) {
        log_assert(QStringLiteral("Can't open zip archive: ") + zipPath,
                   Location("extractFiles"));
        return false;
    }
    const QByteArray passwordBytes = Quorvel::ZipTraditionalCipher::PasswordBytes(password);
    QDir destination(folder);
    // A filter makes withoutPaths 1, so the list form writes matching files without their paths
    // and makes no folders.
    const int status =
        ZipHelper::doExtract(archive, GetShared().nameFilter.isEmpty() ? 0 : 1,
                             usePassword ? passwordBytes.constData() : nullptr, destination,
                             flatten);
    // The current entry is closed before the archive itself.
    unzCloseCurrentFile(archive);
    unzClose(archive);
    return status == UNZ_OK;
}

}  // namespace

namespace ZipHelper {

bool extractFiles(const QString& zipPath, const QString& folder, bool usePassword,
                  const QString& password, bool flatten)
{
    // Held across opening, extracting and closing the archive, so the shared counters and filter
    // belong to this call alone.
    std::lock_guard<std::recursive_mutex> guard(GetShared().lock);
    return ExtractLocked(zipPath, folder, usePassword, password, flatten);
}

bool extractFiles(const QString& zipPath, const QStringList& names, const QString& folder,
                  bool usePassword, const QString& password)
{
    Shared& shared = GetShared();
    std::lock_guard<std::recursive_mutex> guard(shared.lock);
    // The filter is set under the lock and cleared before it is released; the list form never
    // flattens.
    shared.nameFilter = names;
    const bool result = ExtractLocked(zipPath, folder, usePassword, password, false);
    shared.nameFilter.clear();
    return result;
}

int doExtract(unzFile archive, int withoutPaths, const char* password, QDir& folder,
              bool flatten)
{
    Shared& shared = GetShared();
    std::lock_guard<std::recursive_mutex> guard(shared.lock);
    unz_global_info64 global{};
    int status = unzGetGlobalInfo64(archive, &global);
    // A count above the limit reads as a damaged directory.
    if (status == UNZ_OK && global.number_entry > Quorvel::ZipLimits::GetInstance().EntryCount())
        status = UNZ_BADZIPFILE;
    if (status != UNZ_OK) {
        log_assert(QStringLiteral("Error with zipfile in unzGetGlobalInfo"),
                   Location("doExtract"));
        return status;
    }
    // Reset per archive, so the size limit and the match count apply to one call.
    shared.extractedCount = 0;
    shared.extractedBytes = 0;
    QStringList flattenedFolders;
    for (uint64_t i = 0; i < global.number_entry; ++i) {
        status = doExtractCurrentFile(archive, &withoutPaths, password, folder, flatten,
                                      flattenedFolders);
        if (status != UNZ_OK)
            break;
        // unzGoToNextFile is not called after the last entry, so the end of the list never reads
        // as an error.
        if (i + 1 < global.number_entry) {
            status = unzGoToNextFile(archive);
            if (status != UNZ_OK) {
                log_assert(QStringLiteral("Error with zipfile in unzGoToNextFile"),
                           Location("doExtract"));
                break;
            }
        }
    }
    // Folders are made only when every entry succeeded.
    flattenedFolders.sort();
    if (status == UNZ_OK)
        status = MakeFlattenedFolders(flattenedFolders, folder);
    if (status != UNZ_OK)
        return status;
    // A list that matched nothing fails the call, though nothing went wrong.
    return !shared.nameFilter.isEmpty() && shared.extractedCount == 0 ? -1 : UNZ_OK;
}

int doExtractCurrentFile(unzFile archive, const int* withoutPaths, const char* password,
                         QDir& folder, bool flatten, QStringList& flattenedFolders)
{
    Shared& shared = GetShared();
    std::lock_guard<std::recursive_mutex> guard(shared.lock);
    unz_file_info64 info{};
    // The first call only reads the name and extra field sizes, so the buffers can be sized next.
    int status = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (status != UNZ_OK)
        return status;
    if (info.size_filename > kMaxNameOrExtraLength || info.size_file_extra > kMaxNameOrExtraLength)
        return UNZ_OK;
    // One extra byte for the terminating NUL.
    QByteArray rawName(int(info.size_filename) + 1, '\0');
    QByteArray extra(int(info.size_file_extra) + 1, '\0');
    status = unzGetCurrentFileInfo64(archive, &info, rawName.data(), uLong(rawName.size()),
                                     extra.data(), uLong(info.size_file_extra), nullptr, 0);
    if (status != UNZ_OK) {
        LogEntry(QStringLiteral("Error in zipfile in unzGetCurrentFileInfo: "));
        return status;
    }
    // Cuts the buffers back to the sizes read, dropping the NUL byte.
    rawName.truncate(int(info.size_filename));
    extra.truncate(int(info.size_file_extra));
    QString name = Quorvel::ZipNameField::DecodeName(rawName, extra);
    if (name.startsWith(u'/'))
        name.remove(0, 1);

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer) {
        LogEntry(QStringLiteral("Error allocating memory"));
        return UNZ_INTERNALERROR;
    }
    // Either separator ends the path part; with none, lastSeparator is -1 and the leaf is the
    // whole name.
    const int lastSeparator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString leaf = name.mid(lastSeparator + 1);
    // Entries whose leaf is not in the list are skipped as successes; folder names ending in a
    // separator have an empty leaf.
    if (!shared.nameFilter.isEmpty() && !shared.nameFilter.contains(leaf, Qt::CaseInsensitive))
        return UNZ_OK;
    // A null withoutPaths pointer counts as 0.
    const int without = withoutPaths ? *withoutPaths : 0;
    // Checked after the one leading '/' went, so "//x" is still refused.
    if (Quorvel::ZipTargetPath::LeadsOutside(name)) {
        LogOutside(name);
        return UNZ_INTERNALERROR;
    }
    // A name ending in a separator or carrying the folder attribute is a folder entry.
    if (leaf.isEmpty() || (info.external_fa & Quorvel::ZipPermissions::cFolderAttribute))
        return ExtractFolderEntry(name, uint32_t(info.external_fa), without, folder, flatten,
                                  flattenedFolders);
    return ExtractFileEntry(archive, info, name, leaf, without, password, folder, flatten,
                            buffer.get());
}

}  // namespace ZipHelper

// The folders made stay even when only part of the path could be made; the result tells whether
// every level was made.
bool makeFolders(const QString& path)
{
    Quorvel::ZipMadeFolders made;
    const bool whole = made.Make(path);
    made.Keep();
    return whole;
}

void setFileDosDate(const QString& path, uint32_t dosDate)
{
    const QString win32 = Quorvel::ZipNativePath::Long(path);
    // Opened with share mode 0, so no other handle can use the file meanwhile; if it cannot be
    // opened, the date is left as it is.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(win32.utf16()),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME creation, access, write, local, utc;
    // The last-access time is read to be written back unchanged.
    if (GetFileTime(file, &creation, &access, &write) &&
        DosDateTimeToFileTime(WORD(dosDate >> 16), WORD(dosDate & 0xFFFF), &local) &&
        LocalFileTimeToFileTime(&local, &utc))
        SetFileTime(file, &utc, &access, &utc);
    CloseHandle(file);
}
