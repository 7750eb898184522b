#pragma once
#include <windows.h>

#include "GLockFileImp.h"
#include "GPathName.h"

// The Windows lock file: the lock is an open handle whose share mode keeps
// the others out. A shared holder opens for reading and shares reading; an
// exclusive holder opens for writing and shares nothing. No byte is locked or
// written.
class PWinLockFileImp : public GLockFileImp {
public:
    explicit PWinLockFileImp(const GPathName& path);
    ~PWinLockFileImp() override;

    bool Lock(GLockFile::LockType type) override;
    void UnLock() override;
    bool IsLocked(GLockFile::LockType type) const override;
    const GPathName& GetLockFileSpec() const override { return mPath; }

private:
    // Opens the file for the lock type; INVALID_HANDLE_VALUE when refused.
    HANDLE Open(GLockFile::LockType type) const;
    // Raises 40092 unless the failed open was merely refused.
    void CheckOpenFailure(DWORD error) const;

    GPathName mPath;
    GLockFile::LockType mLockType;
    HANDLE mHandle;
};
