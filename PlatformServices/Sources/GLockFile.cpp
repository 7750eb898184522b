#include "GLockFile.h"

#include "GException.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PWin32FileSystemImp.h"
#include "PWinLockFileImp.h"

namespace {

enum : int32_t { cStillInUse = 40093 };

}  // namespace

GLockFile::GLockFile(const GPathName& path) : mImp(new PWinLockFileImp(path)) {}

GLockFile::GLockFile(const GLockFile& other) : mImp(new PWinLockFileImp(other.GetLockFileSpec())) {}

GLockFile::~GLockFile()
{
    UnLock();
    delete mImp;
}

bool GLockFile::Lock(LockType type)
{
    return mImp->Lock(type);
}

void GLockFile::UnLock()
{
    mImp->UnLock();
}

bool GLockFile::IsLocked(LockType type) const
{
    return mImp->IsLocked(type);
}

const GPathName& GLockFile::GetLockFileSpec() const
{
    return mImp->GetLockFileSpec();
}

void GLockFile::DeleteFile()
{
    if (IsLocked(cSharedLock))
        throw GSimpleException(cStillInUse);
    try {
        GFileSystemBase<PWin32FileSystemImp>::RemoveFile(GetLockFileSpec());
    } catch (const GException&) {
        // Another holder keeps it open: it stays for them.
    }
}
