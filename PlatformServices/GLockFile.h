#pragma once
// Windows names DeleteFile as a macro; every user sees the same member name.
#include <windows.h>

class GLockFileImp;
class GPathName;

// A lock between processes (and between lock objects of one process) held by
// keeping a file open: any number of shared holders, or one exclusive holder.
// Nothing is written into the file; it is created by the first lock and stays
// on disk until DeleteFile. Making the object touches nothing on disk.
//
// One object holds at most one lock and has no guard of its own: use it from
// one thread at a time. IsLocked tells only what this object holds.
class GLockFile {
public:
    enum LockType { cNoLock = 0, cSharedLock = 1, cExclusiveLock = 2 };

    explicit GLockFile(const GPathName& path);
    // A new object for the same path that holds no lock, whatever `other` holds.
    GLockFile(const GLockFile& other);
    // Would leave two objects answering for one lock.
    GLockFile& operator=(const GLockFile&) = delete;
    // Releases a lock still held.
    ~GLockFile();

    // Tries once. False without change while this object holds a lock already
    // (release first: there is no upgrade in place); otherwise whether it now
    // holds `type`. A lock refused by another holder is no error; 40092 when
    // the file cannot be opened for other reasons (a missing folder, a bad
    // name).
    bool Lock(LockType type);
    void UnLock();
    // Asking for a shared lock is also true while this object holds the
    // exclusive one.
    bool IsLocked(LockType type) const;
    const GPathName& GetLockFileSpec() const;
    // Removes the lock file; 40093 while this object holds a lock. A missing
    // file, or one another holder keeps open, is left without error.
    void DeleteFile();

private:
    GLockFileImp* mImp;  // owned
};
