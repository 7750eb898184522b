#pragma once
#include "GLockFile.h"

class GPathName;

// The platform part of a lock file: takes and releases one lock at a time on
// the file at its path. GLockFile owns exactly one.
class GLockFileImp {
public:
    GLockFileImp() = default;
    GLockFileImp(const GLockFileImp&) = delete;
    GLockFileImp& operator=(const GLockFileImp&) = delete;
    virtual ~GLockFileImp() = default;

    // One try, never waiting; false while another lock is held by this object.
    virtual bool Lock(GLockFile::LockType type) = 0;
    virtual void UnLock() = 0;
    virtual bool IsLocked(GLockFile::LockType type) const = 0;
    virtual const GPathName& GetLockFileSpec() const = 0;
};
