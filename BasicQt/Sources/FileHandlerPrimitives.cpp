/*
 * Default file-system operations that the handler calls through one selectable object: each
 * returns success and, where it takes an error string, leaves Qt's error text there. A
 * process-wide atomic pointer picks the implementation. Current returns the installed object, or a
 * built-in default object when none is installed. Install swaps in a new object and returns the
 * one it replaces, which is the default object when nothing was installed. Copying first tries an
 * unflushed copy and falls back to QFile::copy only when that fails.
 */
#include "FileHandlerPrimitives.h"

#include <windows.h>

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <atomic>

#include "UnflushedFileCopy.h"

namespace Quorvel {

namespace {

FileHandlerPrimitives sDefaults;
// Null selects sDefaults, so Install(nullptr) goes back to the defaults.
std::atomic<FileHandlerPrimitives*> sInstalled{nullptr};

// The pointer is valid only while `text` lives and is unchanged; every caller passes its own
// QString parameters, which outlive the Win32 call.
const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

}  // namespace

FileHandlerPrimitives::~FileHandlerPrimitives() = default;

bool FileHandlerPrimitives::removeFile(const QString& path, QString& error)
{
    QFile file(path);
    const bool removed = file.remove();
    error = file.errorString();
    return removed;
}

bool FileHandlerPrimitives::copyFile(const QString& source, const QString& destination,
                                     QString& error)
{
    // The error is cleared on success so that the caller never sees text from an earlier failure.
    if (CopyFileUnflushed(source, destination)) {
        error.clear();
        return true;
    }
    QFile file(source);
    const bool copied = file.copy(destination);
    error = file.errorString();
    return copied;
}

bool FileHandlerPrimitives::rename(const QDir& folder, const QString& oldName,
                                   const QString& newName)
{
    // A copy of the folder is made because QDir::rename is not const and `folder` is a const
    // reference.
    return QDir(folder).rename(oldName, newName);
}

bool FileHandlerPrimitives::makeFolder(const QDir& folder, const QString& name)
{
    return folder.mkdir(name);
}

bool FileHandlerPrimitives::removeFolder(const QDir& folder, const QString& name)
{
    return folder.rmdir(name);
}

bool FileHandlerPrimitives::setPermissions(const QString& path, QFile::Permissions permissions,
                                           QString& error)
{
    QFile file(path);
    const bool set = file.setPermissions(permissions);
    error = file.errorString();
    return set;
}

bool FileHandlerPrimitives::moveFileW(const QString& existingWin32, const QString& newWin32)
{
    return MoveFileW(Wide(existingWin32), Wide(newWin32)) != FALSE;
}

bool FileHandlerPrimitives::renameWin32(const QString& existingWin32, const QString& newWin32)
{
    // With flags 0, MoveFileExW fails when the new name is taken and does not move across volumes.
    return MoveFileExW(Wide(existingWin32), Wide(newWin32), 0) != FALSE;
}

// A mutex and condition of its own that nothing wakes: only the calling
// thread waits, and only for the interval.
void FileHandlerPrimitives::wait(int milliseconds)
{
    QMutex mutex;
    QWaitCondition condition;
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(milliseconds);
    // A spurious wake-up must not shorten the interval.
    while (!deadline.hasExpired())
        condition.wait(&mutex, deadline);
}

FileHandlerPrimitives& FileHandlerPrimitives::Current()
{
    FileHandlerPrimitives* installed = sInstalled.load();
    return installed ? *installed : sDefaults;
}

FileHandlerPrimitives* FileHandlerPrimitives::Install(FileHandlerPrimitives* primitives)
{
    FileHandlerPrimitives* previous = sInstalled.exchange(primitives);
    // Returning &sDefaults instead of null lets a caller reinstall the result as it stands.
    return previous ? previous : &sDefaults;
}

}  // namespace Quorvel
