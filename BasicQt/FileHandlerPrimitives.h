#pragma once
#include <QDir>
#include <QFile>
#include <QString>

namespace Quorvel {

// The file-system calls through which FileHandler changes the disk, and its
// waits between retries: one narrow seam, so that a test can make a call fail
// a number of times and count the waits instead of sleeping through them.
// The defaults make the calls the handler is specified with and really wait.
// Internal to the Qt utilities; the handler takes whatever is installed.
class FileHandlerPrimitives {
public:
    virtual ~FileHandlerPrimitives();

    // QFile::remove; `error` gets the QFile's error text.
    virtual bool removeFile(const QString& path, QString& error);
    // What QFile::copy makes, without its flush to disk of each file;
    // `error` gets QFile::copy's error text.
    virtual bool copyFile(const QString& source, const QString& destination, QString& error);
    // QDir::rename of an entry of `folder`.
    virtual bool rename(const QDir& folder, const QString& oldName, const QString& newName);
    // QDir::mkdir and QDir::rmdir of an entry of `folder`.
    virtual bool makeFolder(const QDir& folder, const QString& name);
    virtual bool removeFolder(const QDir& folder, const QString& name);
    // QFile::setPermissions; `error` gets the QFile's error text.
    virtual bool setPermissions(const QString& path, QFile::Permissions permissions,
                                QString& error);
    // MoveFileW, and MoveFileExW without flags (a rename that neither copies
    // nor replaces), on Win32 paths.
    virtual bool moveFileW(const QString& existingWin32, const QString& newWin32);
    virtual bool renameWin32(const QString& existingWin32, const QString& newWin32);
    // Blocks the calling thread for a retry's interval.
    virtual void wait(int milliseconds);

    // The installed primitives (the defaults unless a test installed others).
    static FileHandlerPrimitives& Current();
    // Installs `primitives` (kept by the caller; null restores the defaults)
    // and returns the ones it replaces. Install while no operation runs.
    static FileHandlerPrimitives* Install(FileHandlerPrimitives* primitives);
};

}  // namespace Quorvel
