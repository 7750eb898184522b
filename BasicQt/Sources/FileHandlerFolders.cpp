// The folder operations: copying a tree, moving, removing and emptying a
// folder, permissions down a tree and a folder's dates.
#include <windows.h>

#include <QTime>

#include <exception>

#include "BasicFrameworkSafeInitializer.h"
#include "FileHandler.h"
#include "FileHandlerPrimitives.h"
#include "FileHandlerReplace.h"
#include "FileHandlerSupport.h"
#include "GBQCNativePath.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"

namespace Quorvel {

using namespace FileHandlerSupport;

namespace {

// Only files (hidden and system ones included) are listed here, so the copy and empty loops handle
// all files of a folder before any of its subfolders.
const QDir::Filters kFileSet = QDir::Files | QDir::Hidden | QDir::System;
// AllDirs lists every directory whatever the name filters, and NoDotAndDotDot keeps "." and ".."
// out, so recursion never walks back into the folder itself or its parent.
const QDir::Filters kFolderSet = QDir::AllDirs | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot;
// Files and folders together, so the filter in cleanupFolder applies to both alike.
const QDir::Filters kFullSet = QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot;
// Unlike the other sets, this one keeps "." and "..". That is why removeFolder counts a folder
// with fewer than three entries as empty: an empty folder lists just those two.
const QDir::Filters kCountSet = QDir::AllEntries | QDir::Hidden | QDir::System;
// Hidden and System are left out, so setRWPermissions does not walk into or change hidden or
// system entries below a folder.
const QDir::Filters kVisibleSet = QDir::AllEntries | QDir::NoDotAndDotDot;

// The listing is unsorted, so entries are handled in the order the file system returns them.
QFileInfoList Entries(const QDir& folder, QDir::Filters filters)
{
    return folder.entryInfoList(filters, QDir::NoSort);
}

// A framework text as GQStringSupport::ToQString gives it: up to the first
// zero character, "\r\n" and then "\r" made "\n".
QString ToQText(const GString& text)
{
    // The text is taken as UTF-16 bytes, and the byte length is halved to get code units. For
    // example, 10 bytes give 5 units; an odd trailing byte is dropped by the integer division.
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    const char* data = units;
    QString result = QString::fromUtf16(reinterpret_cast<const char16_t*>(data),
                                        int(units.GetLength() / 2));
    // Anything after the first zero character is cut off, including text that follows an embedded
    // terminator.
    const int zero = result.indexOf(QChar(0));
    if (zero >= 0)
        result.truncate(zero);
    // "\r\n" is replaced before a lone "\r", so "a\r\nb" becomes "a\nb". In the other order it
    // would become "a\n\nb".
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

GPathName ToFrameworkPath(const QString& native)
{
    // The path goes to the framework as UTF-8 bytes with an explicit length, so no terminator is
    // needed in the buffer.
    const QByteArray utf8 = native.toUtf8();
    GPathName path;
    path.SetNativePathString(GString(reinterpret_cast<const unsigned char*>(utf8.constData()),
                                     int32_t(utf8.size()), GUTF8Encoding::GetInstance(), true));
    return path;
}

}  // namespace

// Builds the copy under a hidden name in the destination's parent. Each file and then each
// subfolder goes through copy(), so subfolders recurse back into this method with the same hint
// and context. Only then is any old destination set aside and the hidden folder renamed into
// place. After that the companion is copied and the source folder's dates are applied.
bool FileHandler::copyFolder(const QString& source, const QString& destination,
                             QString& resultPath, const QString& hint, void* context)
{
    syncLog(context);
    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    const QDir sourceDir(source);
    const QDir destinationDir(destination);
    // A missing source fails here without a log entry; copy() has already logged and refused a
    // missing path before dispatching here.
    if (!sourceDir.exists())
        return false;
    QString name = destinationDir.dirName();
    QDir parent(destinationDir);
    if (!parent.cdUp()) {
        LogAssert(QStringLiteral("Can't make cdUp: ") + parent.absolutePath(),
                  Location("copyFolder"));
        return false;
    }
    // resultPath is built from name and parent after this call, so whatever destination it settles
    // on is what the caller gets back. When it refuses, nothing has been made yet.
    if (!UpdateFolderDestination(name, parent, destination, hint, context))
        return false;
    resultPath = parent.absoluteFilePath(name);
    // A folder already is its own copy: replacing it would rebuild it with
    // new dates and take its companion.
    if (SameEntry(source, resultPath))
        return true;
    // The hidden copy would lie inside the tree it copies and be copied again.
    if (IsSameOrBelow(parent.absolutePath(), source)) {
        LogAssert(QStringLiteral("Can't copy a folder into itself: ") + source,
                  Location("copyFolder"));
        return false;
    }
    // Replacing a folder above it, or a stale hidden copy that is or holds
    // it, would remove the source with it.
    if (RemovalTakes(resultPath, source)) {
        LogAssert(QStringLiteral("Can't copy file, a file with the same name existed: ") +
                      resultPath,
                  Location("copyFolder"));
        return false;
    }
    const QString hiddenName = kHiddenPrefix + name;
    const QString hiddenPath = parent.absoluteFilePath(hiddenName);
    if (RemovalTakes(hiddenPath, source)) {
        LogAssert(QStringLiteral("Can't create 'hidden' directory: ") + hiddenName,
                  Location("copyFolder"));
        return false;
    }
    // A leftover entry under the hidden name is removed as a whole, so makeFolder starts from an
    // empty folder.
    if (parent.exists(hiddenName)) {
        LogDebug(QStringLiteral("Destination 'hidden' directory already exists: ") + hiddenPath,
                 Location("copyFolder"));
        remove(hiddenPath, true);
    }
    // If the folder cannot be made, nothing exists yet to clean up, so this returns directly
    // instead of going through fail.
    if (!primitives.makeFolder(parent, hiddenName)) {
        LogAssert(QStringLiteral("Can't create 'hidden' directory: ") + hiddenName,
                  Location("copyFolder"));
        return false;
    }
    // Each folder's dates go through the framework layer: started once here
    // for the whole tree, it is not started and stopped again for every
    // folder when the application has not started it.
    const BasicFrameworkSafeInitializer framework;
    // A failed copy leaves nothing of itself: its hidden folder goes too.
    const auto fail = [&](const QString& message) {
        LogAssert(message, Location("copyFolder"));
        remove(hiddenPath, true);
        return false;
    };
    const QDir hidden(hiddenPath);
    // Each entry passes through copy(), which checks that it exists, adds read permission and
    // picks the file or folder path. The first entry that fails removes the whole hidden tree.
    for (const QFileInfo& entry : Entries(sourceDir, kFileSet)) {
        QString entryResult;
        if (!copy(sourceDir.absoluteFilePath(entry.fileName()),
                  hidden.absoluteFilePath(entry.fileName()), entryResult, hint, context))
            return fail(QStringLiteral("Can't copy file: ") + entry.filePath());
    }
    for (const QFileInfo& entry : Entries(sourceDir, kFolderSet)) {
        QString entryResult;
        if (!copy(sourceDir.absoluteFilePath(entry.fileName()),
                  hidden.absoluteFilePath(entry.fileName()), entryResult, hint, context))
            return fail(QStringLiteral("Can't copy dir: ") + entry.filePath());
    }
    // The old destination waits aside until the tree and its companion are
    // in place.
    FileHandlerReplace replace(*this, "copyFolder");
    // A failure to set the old destination aside is tolerated only when the name is a companion's,
    // the same rule copyFile keeps.
    if (!replace.MoveAside(resultPath, source) && !IsCompanionName(name))
        return fail(QStringLiteral("Can't copy file, a file with the same name existed: ") +
                    resultPath);
    const QString parentPath = parent.absolutePath();
    LockFolder(parentPath);
    const bool renamed = primitives.rename(parent, hiddenName, name);
    UnlockFolder(parentPath);
    if (!renamed)
        return fail(QStringLiteral("Can't create destination dir: ") + name);
    // Past the rename the hidden folder no longer exists. copyCompanion removes the new copy
    // itself on failure, so this returns without fail, and replace is left unfinished.
    if (!copyCompanion(source, resultPath, hint, context))
        return false;
    // The dates are applied last, after every child is written, because writing entries into a
    // folder changes its own times. A failure here is only logged.
    CopyDateTimeInfo(QFileInfo(source), QFileInfo(resultPath));
    replace.Finish();
    return true;
}

// On the same volume the folder is moved with one system rename, retried while the error allows
// it. Otherwise moveAcrossVolumes copies the folder and then removes the source. The source path
// itself, not its parent, is passed to the volume check.
bool FileHandler::renameFolder(const QString& source, const QString& destination,
                               QString& resultPath, const QString& hint, void* context)
{
    syncLog(context);
    const QFileInfo target(destination);
    if (!checkSameVolume(source, target.absolutePath()))
        return moveAcrossVolumes(source, destination, resultPath, hint, context, true);

    QDir folder(target.absolutePath());
    // name starts as the whole destination string. For an absolute name, QDir::filePath returns it
    // unchanged, so targetPath is the destination as UpdateFileDestination leaves it.
    QString name = destination;
    if (!UpdateFileDestination(name, target, folder, hint, context))
        return false;
    const QString targetPath = folder.filePath(name);
    // The source itself is never removed as "the existing target".
    if (SameEntry(source, targetPath)) {
        resultPath = folder.absoluteFilePath(name);
        return true;
    }
    // A folder never moves into itself, whatever error the system gives for
    // it (a sharing violation on some systems), so no attempt is made.
    if (IsSameOrBelow(targetPath, source)) {
        LogAssert(QStringLiteral("Can't create destination folder: ") + name,
                  Location("renameFolder"));
        return false;
    }
    // Nor is a folder that holds it. An existing target waits aside until
    // the folder is in its place.
    FileHandlerReplace replace(*this, "renameFolder");
    // RemovalTakes is evaluated first, so when it refuses, the short-circuit keeps MoveAside from
    // touching anything.
    if (RemovalTakes(targetPath, source) ||
        (!replace.MoveAside(targetPath, source) &&
         !IsCompanionName(QFileInfo(targetPath).fileName()))) {
        LogAssert(QStringLiteral("Can't copy file, a file with the same name existed: ") +
                      QFileInfo(targetPath).absoluteFilePath(),
                  Location("renameFolder"));
        return false;
    }
    resultPath = folder.absoluteFilePath(name);

    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    // Both long names are built once, outside the retried lambda, so every attempt uses the same
    // paths.
    const QString existing = longFileName(source);
    const QString replacement = longFileName(resultPath);
    const bool moved =
        renameWithRetries(source, source, kRenameInterval, "folder", "renameFolder",
                          [&] { return primitives.moveFileW(existing, replacement); });
    if (!moved) {
        LogAssert(QStringLiteral("Can't create destination folder: ") + name,
                  Location("renameFolder"));
        return false;
    }
    // The companion's rename result is ignored: a companion left behind does not undo the folder's
    // move.
    if (HasCompanion(source))
        rename(CompanionOf(source).absoluteFilePath(), CompanionPathFor(resultPath), true,
               context);
    replace.Finish();
    return true;
}

// Only a folder with real entries is renamed to a hidden deleted name, emptied and then removed.
// Once that rename succeeds the result is true, whatever entries or folder remain.
bool FileHandler::removeFolder(const QString& path)
{
    FileHandlerPrimitives& primitives = FileHandlerPrimitives::Current();
    // A link to a folder goes alone: what it leads to is not emptied.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QString error;
        if (primitives.removeFile(path, error))
            return true;
        LogAssert(QStringLiteral("Can't remove file: ") + info.fileName(),
                  Location("removeFolder"));
        return false;
    }
    // A folder that is already gone counts as removed, the same as removeEntry's answer for a
    // missing path.
    QDir dir(path);
    if (!dir.exists())
        return true;
    const QString name = dir.dirName();
    const bool empty = dir.entryList(kCountSet, QDir::NoSort).size() < 3;
    // From here dir points at the parent, while name still holds the child's name.
    if (!dir.cdUp()) {
        LogAssert((empty ? QStringLiteral("Can't make cdUp from empty subfolder: ")
                         : QStringLiteral("Can't make cdUp: ")) +
                      dir.absolutePath(),
                  Location("removeFolder"));
        return false;
    }
    const QString parentPath = dir.absolutePath();
    if (empty) {
        LockFolder(parentPath);
        const bool removed = primitives.removeFolder(dir, name);
        if (!removed)
            LogAssert(QStringLiteral("Can't remove empty subfolder: ") + name,
                      Location("removeFolder"));
        UnlockFolder(parentPath);
        return removed;
    }

    // Seeded from the milliseconds of the current time, a value from 0 to 999.
    SeedThreadRandom(uint32_t(QTime::currentTime().msec()));
    // Every occurrence of the hidden deleted marker is stripped, then the last three characters
    // are kept. For example, "Reports" gives "rts" and a hidden name ending in "rts_" plus a
    // number from 0 to 999.
    QString shortName = name;
    shortName.remove(kHiddenPrefix + kDeletedMark, Qt::CaseSensitive);
    if (shortName.size() > 3)
        shortName = shortName.right(3);
    const QString hiddenName = kHiddenPrefix + kDeletedMark + shortName + u'_' +
                               QString::number(ThreadRandom() % 1000);
    // An entry that already has the chosen name is removed first, which may itself recurse through
    // remove.
    if (ExistsOrIsLink(QFileInfo(dir, hiddenName))) {
        LogDebug(QStringLiteral("Hidden dir already exists: ") + parentPath,
                 Location("removeFolder"));
        remove(dir.absoluteFilePath(hiddenName), true);
    }
    LockFolder(parentPath);
    const bool renamed = primitives.rename(dir, name, hiddenName);
    UnlockFolder(parentPath);
    if (!renamed) {
        LogAssert(QStringLiteral("Can't rename dir: ") + hiddenName, Location("removeFolder"));
        return false;
    }
    // Vanished after the rename: nothing left to empty, and the parent's own
    // entries are never touched.
    if (!dir.cd(hiddenName))
        return true;
    // Files go before subfolders. Each failure is logged and the loop goes on, so as much as
    // possible is removed.
    for (const QFileInfo& entry : Entries(dir, kFileSet)) {
        if (!remove(entry.absoluteFilePath(), true))
            LogAssert(QStringLiteral("Can't remove file: ") + entry.fileName(),
                      Location("removeFolder"));
    }
    for (const QFileInfo& entry : Entries(dir, kFolderSet)) {
        if (!remove(entry.absoluteFilePath(), true))
            LogAssert(QStringLiteral("Can't remove subfolder: ") + entry.absoluteFilePath(),
                      Location("removeFolder"));
    }
    // The hidden folder's name is read before cdUp moves dir to the parent.
    const QString hiddenFolder = dir.dirName();
    if (!dir.cdUp())
        LogAssert(QStringLiteral("Can't make cdUp: ") + dir.absolutePath(),
                  Location("removeFolder"));
    const QString lockedPath = dir.absolutePath();
    LockFolder(lockedPath);
    // Removing the hidden folder needs it to be empty by now; a failure is only logged.
    if (!primitives.removeFolder(dir, hiddenFolder))
        LogAssert(QStringLiteral("Can't remove subfolder: ") + hiddenFolder,
                  Location("removeFolder"));
    UnlockFolder(lockedPath);
    return true;
}

bool FileHandler::cleanupFolder(const QString& folder)
{
    // An empty QRegExp means no filter, so every entry is removed.
    return cleanupFolder(folder, QRegExp());
}

bool FileHandler::cleanupFolder(const QString& folder, const QRegExp& filter)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        LogAssert(QStringLiteral("Can't find folder: ") + folder, Location("cleanupFolder"));
        return false;
    }
    QStringList names = dir.entryList(kFullSet, QDir::NoSort);
    // QStringList::filter keeps names that contain a match, not only whole matches. For example,
    // "tmp" keeps both "a.tmp" and "tmpdir".
    if (!filter.isEmpty())
        names = names.filter(filter);
    // A single failure makes the result false, but every remaining name is still tried.
    bool all = true;
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        if (!remove(path, true)) {
            LogAssert(QStringLiteral("File can not be removed: ") + path,
                      Location("cleanupFolder"));
            all = false;
        }
    }
    return all;
}

// Works depth first: every child is handled before the entry itself. Read and write for the user
// are added to the permissions it already has, and nothing is taken away.
bool FileHandler::setRWPermissions(const QString& path)
{
    const QFileInfo info(path);
    if (!ExistsOrIsLink(info))
        return false;
    bool all = true;
    if (IsFolder(info)) {
        // The recursive call comes before "&& all", so it runs for every entry even after a
        // failure. Written the other way round, the short-circuit would skip the remaining
        // entries.
        for (const QFileInfo& entry : Entries(QDir(path), kVisibleSet))
            all = setRWPermissions(entry.absoluteFilePath()) && all;
    }
    QString error;
    // The error text is not used; only the boolean reaches the caller.
    const bool set = FileHandlerPrimitives::Current().setPermissions(
        path, info.permissions() | QFile::ReadUser | QFile::WriteUser, error);
    return set && all;
}

void FileHandler::CopyDateTimeInfo(const QFileInfo& source, const QFileInfo& destination)
{
    // A missing source or destination is skipped silently, as is an uninitialised framework below;
    // only an exception from the copy is logged.
    if (!source.exists() || !destination.exists())
        return;
    const QString sourcePath = GBQCNativePath::toWin32(source.absoluteFilePath());
    const QString destinationPath = GBQCNativePath::toWin32(destination.absoluteFilePath());
    BasicFrameworkSafeInitializer framework;
    if (!framework.isInitialized())
        return;
    QString error;
    // Framework exceptions and any other exception are turned into a log entry, so nothing is
    // thrown to the caller.
    try {
        GFileSystemBase<PWin32FileSystemImp>::CopyDateTimeInfo(ToFrameworkPath(sourcePath),
                                                               ToFrameworkPath(destinationPath));
        return;
    } catch (const GException& exception) {
        error = ToQText(exception.GetFullDescription());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    LogAssert(QStringLiteral("Cannot copy the datetime info for folder '") + destinationPath +
                  QStringLiteral("': ") + error,
              Location("CopyDateTimeInfo"));
}

}  // namespace Quorvel
