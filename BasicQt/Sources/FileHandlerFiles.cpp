// The file operations and the entry points that take files and folders alike.
#include <windows.h>

#include <QFile>

#include "FileHandler.h"
#include "FileHandlerPrimitives.h"
#include "FileHandlerReplace.h"
#include "FileHandlerSupport.h"
#include "GBQCNativePath.h"

namespace Quorvel {

using namespace FileHandlerSupport;

namespace {

const QFile::Permissions kRead = QFile::ReadUser;
const QFile::Permissions kReadWrite = QFile::ReadUser | QFile::WriteUser;

const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

}  // namespace

bool FileHandler::copy(const QString& source, const QString& destination, void* context)
{
    QString resultPath;
    return copy(source, destination, resultPath, QString(), context);
}

bool FileHandler::copy(const QString& source, const QString& destination, QString& resultPath,
                       const QString& hint, void* context)
{
    syncLog(context);
    const QFileInfo info(source);
    if (!ExistsOrIsLink(info)) {
        LogAssert(QStringLiteral("File does not exists: ") + source, Location("copy"));
        return false;
    }
    QString error;
    if (!info.isSymLink() && !AddPermissions(source, kRead, error))
        LogAssert(QStringLiteral("Failed to set permissions for the file: ") + source +
                      QStringLiteral(". ") + error,
                  Location("copy"));
    if (IsFolder(info))
        return copyFolder(source, destination, resultPath, hint, context);
    return copyFile(source, destination, resultPath, hint, context);
}

bool FileHandler::rename(const QString& source, const QString& destination, bool reserved,
                         void* context)
{
    QString resultPath;
    return rename(source, destination, resultPath, QString(), reserved, context);
}

bool FileHandler::rename(const QString& source, const QString& destination, QString& resultPath,
                         const QString& hint, bool, void* context)
{
    syncLog(context);
    const QFileInfo info(source);
    if (!ExistsOrIsLink(info)) {
        LogAssert(QStringLiteral("File does not exists: ") + source, Location("rename"));
        return false;
    }
    QString error;
    if (!info.isSymLink() && !AddPermissions(source, kReadWrite, error))
        LogAssert(QStringLiteral("Failed to set permissions for the file: ") + source +
                      QStringLiteral(". ") + error,
                  Location("rename"));
    const bool renamed = IsFolder(info)
                             ? renameFolder(source, destination, resultPath, hint, context)
                             : renameFile(source, destination, resultPath, hint, context);
    // A rename onto the source itself leaves it in place: that is the result.
    // A source left behind goes without its companion: one still there could
    // not follow the source, and is the only copy.
    if (renamed && ExistsOrIsLink(QFileInfo(source)) && !SameEntry(source, resultPath)) {
        LogAssert(QStringLiteral("File still exists after successful renaming: ") + source,
                  Location("rename"));
        return removeEntry(source, false);
    }
    return renamed;
}

bool FileHandler::remove(const QString& path, bool)
{
    return removeEntry(path, true);
}

bool FileHandler::removeEntry(const QString& path, bool withCompanion)
{
    const QFileInfo info(path);
    if (!ExistsOrIsLink(info)) {
        LogDebug(QStringLiteral("File does not exists: ") + path, Location("remove"));
        return true;
    }
    QString error;
    if (!info.isSymLink() && !AddPermissions(path, kReadWrite, error))
        LogAssert(QStringLiteral("Failed to set permissions for the file: ") + path +
                      QStringLiteral(". ") + error,
                  Location("remove"));
    if (IsFolder(info))
        return removeFolder(path);
    return withCompanion ? removeFile(path) : removeFileAttempts(path);
}

// The caller asked for both to go: the companion goes even when the file
// stays.
bool FileHandler::removeFile(const QString& path)
{
    const bool removed = removeFileAttempts(path);
    removeDotUnderscore(path);
    return removed;
}

bool FileHandler::removeFileAttempts(const QString& path)
{
    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    bool removed = false;
    for (int attempt = 0; attempt < kRemoveAttempts && !removed; ++attempt) {
        QString error;
        removed = primitives.removeFile(path, error) || !QFile::exists(path);
        if (removed)
            break;
        primitives.wait(kRemoveInterval);
        LogAssert(QStringLiteral("Failed to delete file. Will try again after an interval. "
                                 "( Attempt number %1) : ")
                          .arg(attempt) +
                      path + QStringLiteral(". ") + error,
                  Location("removeFile"));
    }
    if (!removed)
        LogAssert(QStringLiteral("Failed to remove file: ") + path, Location("removeFile"));
    return removed;
}

bool FileHandler::removeDotUnderscore(const QString& path)
{
    return HasCompanion(path) && remove(CompanionOf(path).absoluteFilePath(), true);
}

bool FileHandler::copyFile(const QString& source, const QString& destination, QString& resultPath,
                           const QString& hint, void* context)
{
    syncLog(context);
    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    const QFileInfo target(destination);
    QDir folder(target.absolutePath());
    QString name = target.fileName();
    if (!UpdateFileDestination(name, target, folder, hint, context))
        return false;
    resultPath = folder.absoluteFilePath(name);
    // The source itself is never removed as "the existing destination": a
    // file already is its own copy, and its companion stays with it.
    if (SameEntry(source, resultPath))
        return true;
    // Nor is a folder that holds it, nor a stale hidden copy that is or holds
    // it: refused before anything is made or removed.
    if (RemovalTakes(resultPath, source)) {
        LogAssert(QStringLiteral("Can't copy file, a file with the same name existed: ") +
                      resultPath,
                  Location("copyFile"));
        return false;
    }
    const QString hiddenName = kHiddenPrefix + name;
    const QString hiddenPath = folder.absoluteFilePath(hiddenName);
    if (RemovalTakes(hiddenPath, source)) {
        LogAssert(QStringLiteral("Can't copy file: ") + hiddenPath, Location("copyFile"));
        return false;
    }
    if (ExistsOrIsLink(QFileInfo(hiddenPath))) {
        LogDebug(QStringLiteral("Temporary 'hidden' file already exists: ") + hiddenPath,
                 Location("copyFile"));
        remove(hiddenPath, true);
    }
    QString error;
    if (!primitives.copyFile(source, hiddenPath, error)) {
        LogAssert(QStringLiteral("Can't copy file: ") + hiddenPath + error, Location("copyFile"));
        return false;
    }
    // The old destination waits aside until the copy and its companion are
    // in place; one that cannot be set aside is in the way, unless it is a
    // companion, which the final rename then meets.
    FileHandlerReplace replace(*this, "copyFile");
    if (!replace.MoveAside(resultPath, source) && !IsCompanionName(name)) {
        LogAssert(QStringLiteral("Can't copy file, a file with the same name existed: ") +
                      resultPath,
                  Location("copyFile"));
        remove(hiddenPath, true);
        return false;
    }
    const QString folderPath = folder.absolutePath();
    LockFolder(folderPath);
    const bool renamed = primitives.rename(folder, hiddenName, name);
    UnlockFolder(folderPath);
    if (!renamed) {
        LogAssert(QStringLiteral("Can't create destination file: ") + resultPath,
                  Location("copyFile"));
        remove(hiddenPath, true);
        return false;
    }
    if (!copyCompanion(source, resultPath, hint, context))
        return false;
    replace.Finish();
    return true;
}

// The copy goes alone: its companion was not copied, and what stands at the
// companion's name is not this copy's.
bool FileHandler::copyCompanion(const QString& source, const QString& resultPath,
                                const QString& hint, void* context)
{
    if (!HasCompanion(source))
        return true;
    QString companionResult;
    if (copy(CompanionOf(source).absoluteFilePath(), CompanionPathFor(resultPath),
             companionResult, hint, context))
        return true;
    removeEntry(resultPath, false);
    return false;
}

bool FileHandler::renameFile(const QString& source, const QString& destination,
                             QString& resultPath, const QString& hint, void* context)
{
    syncLog(context);
    const QFileInfo sourceInfo(source);
    const QFileInfo target(destination);
    if (!checkSameVolume(sourceInfo.absolutePath(), target.absolutePath()))
        return moveAcrossVolumes(source, destination, resultPath, hint, context, false);

    QDir folder(target.absolutePath());
    QString name = destination;
    if (!UpdateFileDestination(name, target, folder, hint, context))
        return false;
    const QString targetPath = folder.filePath(name);
    // The source itself is never removed as "the existing target".
    if (SameEntry(source, targetPath)) {
        resultPath = QFileInfo(targetPath).absoluteFilePath();
        return true;
    }
    // Nor is a folder that holds it. An existing target waits aside until
    // the source is in its place.
    FileHandlerReplace replace(*this, "renameFile");
    if (RemovalTakes(targetPath, source) ||
        (!replace.MoveAside(targetPath, source) &&
         !IsCompanionName(QFileInfo(targetPath).fileName()))) {
        LogAssert(QStringLiteral("Can't rename file, a file with the same name existed: ") +
                      targetPath,
                  Location("renameFile"));
        return false;
    }
    resultPath = QFileInfo(targetPath).absoluteFilePath();

    const bool renamed =
        renameWithRetries(source, source, kRenameInterval, "file", "renameFile",
                          [&] { return renameFE(source, resultPath); });
    if (!renamed) {
        LogAssert(QStringLiteral("Can't create destination file: ") + name, Location("renameFile"));
        return false;
    }
    if (HasCompanion(source))
        rename(CompanionOf(source).absoluteFilePath(), CompanionPathFor(resultPath), true,
               context);
    replace.Finish();
    return true;
}

bool FileHandler::moveAcrossVolumes(const QString& source, const QString& destination,
                                    QString& resultPath, const QString& hint, void* context,
                                    bool folder)
{
    const char* operation = folder ? "renameFolder" : "renameFile";
    FileHandlerReplace::MoveScope scope(*this, operation, source);
    // A copy that fails leaves nothing of itself and has put back what it
    // replaced: there is nothing to take back.
    if (!copy(source, destination, resultPath, hint, context)) {
        LogAssert(QLatin1String(folder ? "Failed to copy folder: " : "Failed to copy file: ") +
                      source,
                  Location(operation));
        return false;
    }
    // The source under another drive's spelling is already in place.
    if (SameEntry(source, resultPath)) {
        scope.Finish();
        return true;
    }
    // A file's companion goes once the file has: a source that stays keeps
    // it, so the copy taken back below is never its only copy. A folder's
    // stays where it is, as removing a folder leaves it.
    const bool sourceCompanion = HasCompanion(source);
    if (removeEntry(source, false)) {
        if (!folder)
            removeDotUnderscore(source);
        scope.Finish();
        return true;
    }
    LogAssert(QLatin1String(folder ? "Failed to rename folder: " : "Failed to remove file: ") +
                  source,
              Location(operation));
    // The copy goes, and with it the copy of the source's companion (the
    // source keeps its own), which a folder's removal would leave beside
    // what comes back; a companion the copy did not bring stays. The scope
    // then puts back what the copy replaced.
    removeEntry(resultPath, false);
    if (sourceCompanion)
        removeDotUnderscore(resultPath);
    return false;
}

bool FileHandler::renameWithRetries(const QString& path, const QString& lockPath, int interval,
                                    const char* kind, const char* operation,
                                    const std::function<bool()>& move)
{
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        LockFolder(lockPath);
        SetLastError(0);
        const bool moved = move();
        // Taken before the hook, which may make calls of its own.
        const DWORD error = GetLastError();
        UnlockFolder(lockPath);
        if (moved)
            return true;
        if (!RenameMayPass(error))
            return false;
        LogAssert(QStringLiteral("Failed to rename %1. Will try again after an interval. "
                                 "( Attempt number %2) : ")
                          .arg(QLatin1String(kind), QString::number(attempt)) +
                      path + u'.',
                  Location(operation));
        FileHandlerPrimitives::Current().wait(interval);
    }
    return false;
}

// Qt 5's file engine is private: MoveFileExW without flags is the same single
// rename, which neither copies nor replaces.
bool FileHandler::renameFE(const QString& source, const QString& destination)
{
    if (QFile::exists(destination)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return FileHandlerPrimitives::Current().renameWin32(longFileName(source),
                                                        longFileName(destination));
}

bool FileHandler::moveToRecycleBin(const QString& path)
{
    const QString native = GBQCNativePath::toWin32(path);
    if (native.size() >= MAX_PATH)
        return DeleteFileW(Wide(longFileName(path))) != FALSE;
    const QString list = native + QChar(0) + QChar(0);
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = Wide(list);
    operation.pTo = nullptr;
    operation.fFlags = FOF_NO_UI | FOF_ALLOWUNDO;
    return SHFileOperationW(&operation) == 0;
}

bool FileHandler::renameAddPrefix(const QString& source, const QString& newName, void* context)
{
    syncLog(context);
    const QFileInfo info(source);
    if (!info.exists()) {
        LogAssert(QStringLiteral("File or folder does not exists: ") + source,
                  Location("renameAddPrefix"));
        return false;
    }
    QString error;
    if (!AddPermissions(source, kReadWrite, error))
        LogAssert(QStringLiteral("Failed to set permissions for the file or folder: ") + source +
                      QStringLiteral(". ") + error,
                  Location("renameAddPrefix"));
    if (!IsFolder(info)) {
        const QString target = info.absoluteDir().absoluteFilePath(newName);
        if (!rename(source, target, true, nullptr))
            return false;
    } else {
        QDir parent(source);
        if (!parent.cdUp()) {
            LogAssert(QStringLiteral("Can't make cdUp: ") + parent.absolutePath(),
                      Location("renameAddPrefix"));
            return false;
        }
        const QString existing = parent.absoluteFilePath(newName);
        // Renaming a folder to its own name changes nothing; a name that
        // leads to a folder holding it is refused.
        if (SameEntry(source, existing))
            return true;
        if (RemovalTakes(existing, source)) {
            LogAssert(QStringLiteral("Can't create destination dir: ") + newName,
                      Location("renameAddPrefix"));
            return false;
        }
        // What is in the way waits aside until the folder has its name.
        FileHandlerReplace replace(*this, "renameAddPrefix");
        if (ExistsOrIsLink(QFileInfo(existing))) {
            LogDebug(QStringLiteral("Destination directory already exists: ") + existing,
                     Location("renameAddPrefix"));
            replace.MoveAside(existing, source);
        }
        if (!FileHandlerPrimitives::Current().rename(parent, QDir(source).dirName(), newName)) {
            LogAssert(QStringLiteral("Can't create destination dir: ") + newName,
                      Location("renameAddPrefix"));
            return false;
        }
        replace.Finish();
    }
    const QString renamed = info.absoluteDir().absoluteFilePath(newName);
    if (ExistsOrIsLink(QFileInfo(source)) && !SameEntry(source, renamed)) {
        LogAssert(QStringLiteral("File still exists after successful renaming: ") + source,
                  Location("renameAddPrefix"));
        removeEntry(source, false);
    }
    return true;
}

bool FileHandler::copyFromReadonlyAddPrefix(const QString& source, const QString& destination,
                                            void* context)
{
    syncLog(context);
    if (!QFileInfo::exists(source)) {
        LogAssert(QStringLiteral("File or folder does not exists: ") + source,
                  Location("copyFromReadonlyAddPrefix"));
        return false;
    }
    QString error;
    if (!AddPermissions(source, kReadWrite, error))
        LogAssert(QStringLiteral("Failed to set permissions for the file or folder: ") + source +
                      QStringLiteral(". ") + error,
                  Location("copyFromReadonlyAddPrefix"));
    return copy(source, destination, context);
}

QByteArray FileHandler::readFile(const QString& path, bool* ok)
{
    *ok = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        LogAssert(file.errorString(), Location("readFile"));
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return bytes;
}

}  // namespace Quorvel
