#pragma once
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace Quorvel {

class FileHandlerReplace;

// The one service of the Qt utilities that changes the file system, made for
// folders that other programs watch or hold open:
// - a copy is built under the hidden name ".~#~" + its final name and renamed
//   into place only when complete;
// - an existing destination is renamed aside, under a name of its own, until
//   what replaces it is whole, and put back when the replace fails;
// - a folder being removed is first renamed to ".~#~_del_..." so that its path
//   is free at once;
// - what a transient lock can make fail is retried (removals 20 x 500 ms,
//   renames on one volume 20 x 1000 ms), blocking the calling thread;
// - the AppleDouble companion ("._" + name) follows every file and folder
//   copied or moved and every file removed.
// Nothing throws: results are bools, numbers, texts or lists, and each
// failure is one line of the Qt-side log at "FileHandler::" + operation.
//
// Every operation is virtual and reaches the others through the virtual
// table, so a derived handler changes every operation that uses the one it
// overrides; five protected hooks adjust destinations, lock folders and
// convert reported paths.
//
// Paths are Qt-side paths; the Win32 calls take them through the path seam
// (GBQCNativePath), so on this platform the Win32 forms are those of the
// stand-in's drives.
class FileHandler {
public:
    // The library's instance, made on first use (take the first call on one
    // thread) and deleted when the module unloads.
    static FileHandler* GetInstance();

    // The three-argument copy and four-argument rename pass a new empty
    // result path and an empty hint to their longer forms.
    virtual bool copy(const QString& source, const QString& destination, void* context);
    virtual bool copy(const QString& source, const QString& destination, QString& resultPath,
                      const QString& hint, void* context);
    virtual bool renameAddPrefix(const QString& source, const QString& newName, void* context);
    virtual bool copyFromReadonlyAddPrefix(const QString& source, const QString& destination,
                                           void* context);
    // `reserved` is part of the signature and changes nothing.
    virtual bool remove(const QString& path, bool reserved);
    virtual bool removeDotUnderscore(const QString& path);
    virtual bool rename(const QString& source, const QString& destination, bool reserved,
                        void* context);
    virtual bool rename(const QString& source, const QString& destination, QString& resultPath,
                        const QString& hint, bool reserved, void* context);
    virtual bool removeFile(const QString& path);
    virtual bool removeFolder(const QString& path);
    virtual bool cleanupFolder(const QString& folder, const QRegExp& filter);
    virtual bool cleanupFolder(const QString& folder);
    virtual QByteArray readFile(const QString& path, bool* ok);
    virtual bool moveToRecycleBin(const QString& path);
    // One rename in the file system, never a copy; false when the
    // destination exists.
    virtual bool renameFE(const QString& source, const QString& destination);
    virtual int countFolderItems(const QString& path);
    virtual bool checkAccess(const QString& path);
    virtual int getFileCount(const QString& path);
    virtual QStringList getFileList(const QString& path, bool files, bool folders, bool relative);
    virtual int getTopLevelFileCount(const QString& path);
    // Bytes free to the calling user; all bits set when unknown.
    virtual quint64 getFreeSpace(const QString& path);
    virtual qint64 getByteCount(const QString& path, bool withCompanion);
    virtual qint64 getDotUnderscoreByteCount(const QString& path);
    virtual QString createTempFolderForFile(const QString& file, const QString& folder);
    virtual void setLogInterface(void* context);
    virtual QString getTempFilePath(const QString& name, const QString& folder);
    virtual QString findFile(const QString& folder, const QString& name);
    virtual QString findFileByWildcard(const QString& folder, const QString& pattern);
    virtual QString findFileDepthFirst(const QString& folder, const QString& name, int maxDepth,
                                       int depth);
    virtual QString splitOffSlashesFromPath(const QString& path, bool leading, bool trailing,
                                            bool toForward);
    virtual QString formatSize(qint64 bytes);
    virtual bool checkSameVolume(const QString& first, const QString& second);
    virtual bool setRWPermissions(const QString& path);
    virtual QString getExtensionFromLink(const QString& path);
    virtual QString longFileName(const QString& path);
    virtual bool hasDiskInDrive(const QString& path);

protected:
    FileHandler();
    virtual ~FileHandler();
    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    // A null context becomes the handler's default one.
    virtual void syncLog(void*& context);
    virtual bool isUncPath(const QString& path);
    virtual bool copyFile(const QString& source, const QString& destination, QString& resultPath,
                          const QString& hint, void* context);
    virtual bool copyFolder(const QString& source, const QString& destination,
                            QString& resultPath, const QString& hint, void* context);
    virtual bool renameFile(const QString& source, const QString& destination,
                            QString& resultPath, const QString& hint, void* context);
    virtual bool renameFolder(const QString& source, const QString& destination,
                              QString& resultPath, const QString& hint, void* context);
    virtual QString getVersionName(const QString& path, const QString& separator, int width);
    virtual void CopyDateTimeInfo(const QFileInfo& source, const QFileInfo& destination);

    // Hooks. The destination hooks may change `name`; false ends the
    // operation with false and no log line.
    virtual bool UpdateFileDestination(QString& name, const QFileInfo& destination,
                                       const QDir& folder, const QString& hint, void* context);
    virtual bool UpdateFolderDestination(QString& name, const QDir& parentFolder,
                                         const QString& destination, const QString& hint,
                                         void* context);
    // Called in pairs around each rename and folder removal.
    virtual void LockFolder(const QString& path);
    virtual void UnlockFolder(const QString& path);
    // Applied by getFileList to the one path it reports for a file.
    virtual QString ConvertPath(const QString& path);
    virtual void LogAssert(const QString& message, const QString& location);
    virtual void LogDebug(const QString& message, const QString& location);

private:
    friend class FileHandlerReplace;

    // The attempts of a rename on one volume: `move` runs between
    // LockFolder(lockPath) and UnlockFolder(lockPath) up to twenty times,
    // `interval` ms apart, as long as its failure (the thread's last error)
    // may pass; each failed attempt that is retried is logged at
    // "FileHandler::" + operation as the rename of the `kind` ("file" or
    // "folder") at `path`.
    bool renameWithRetries(const QString& path, const QString& lockPath, int interval,
                           const char* kind, const char* operation,
                           const std::function<bool()>& move);
    // A move between volumes: the copy, then the removal of the source. The
    // destination the copy replaced stays aside until the source is gone, so
    // that a move that fails leaves the destination as it was.
    bool moveAcrossVolumes(const QString& source, const QString& destination,
                           QString& resultPath, const QString& hint, void* context,
                           bool folder);
    // `remove` with or without the companion of a file (a folder's removal
    // never takes it): without, for a move's source whose companion goes
    // only once the source has, and for a copy taken back beside a
    // companion that is not its own.
    bool removeEntry(const QString& path, bool withCompanion);
    // The retried removal of one file, its companion left alone.
    bool removeFileAttempts(const QString& path);
    // Copies the AppleDouble companion of `source`, when it has one, beside
    // the copy at `resultPath`. A copy is never left without it: when the
    // companion cannot be copied, the copy is removed again (the caller puts
    // back what it replaced) and the result is false.
    bool copyCompanion(const QString& source, const QString& resultPath, const QString& hint,
                       void* context);

    // Deletes the instance when the module unloads.
    struct InstanceHolder {
        FileHandler* handler = nullptr;
        ~InstanceHolder();
    };

    QMutex m_tempFileMutex;
    void* m_logInterface;
    QMutex m_tempFolderMutex;
    static InstanceHolder sInstance;
};

}  // namespace Quorvel
