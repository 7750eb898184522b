#include "PWinLockFileImp.h"

#include "GBuffer.h"
#include "GCustomException.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemText.h"

namespace {

enum : int32_t { cCouldNotLock = 40092 };

}  // namespace

PWinLockFileImp::PWinLockFileImp(const GPathName& path)
    : mPath(path), mLockType(GLockFile::cNoLock), mHandle(INVALID_HANDLE_VALUE)
{
}

PWinLockFileImp::~PWinLockFileImp()
{
    UnLock();
}

bool PWinLockFileImp::Lock(GLockFile::LockType type)
{
    if (mLockType != GLockFile::cNoLock)
        return false;
    if (type == GLockFile::cSharedLock || type == GLockFile::cExclusiveLock) {
        const HANDLE handle = Open(type);
        if (handle == INVALID_HANDLE_VALUE) {
            CheckOpenFailure(GetLastError());
            return false;
        }
        mHandle = handle;
        mLockType = type;
    }
    return mLockType == type;
}

HANDLE PWinLockFileImp::Open(GLockFile::LockType type) const
{
    const std::u16string path = PWin32FileSystemText::ApiPath(mPath);
    const bool shared = type == GLockFile::cSharedLock;
    return CreateFileW(path.c_str(),
                       shared ? GENERIC_READ : GENERIC_WRITE, shared ? FILE_SHARE_READ : 0,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void PWinLockFileImp::CheckOpenFailure(DWORD error) const
{
    switch (error) {
    case ERROR_SUCCESS:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_UNIT:
    case ERROR_SHARING_VIOLATION:
        return;  // held elsewhere (or not yet openable): a waiting holder tries again
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        throw GSimpleException(cCouldNotLock);
    default:
        throw GCustomException(cCouldNotLock, mPath.GetNativePathString());
    }
}

void PWinLockFileImp::UnLock()
{
    if (mLockType != GLockFile::cSharedLock && mLockType != GLockFile::cExclusiveLock)
        return;
    if (CloseHandle(mHandle))
        mHandle = INVALID_HANDLE_VALUE;
    mLockType = GLockFile::cNoLock;
}

bool PWinLockFileImp::IsLocked(GLockFile::LockType type) const
{
    if (type == GLockFile::cSharedLock && mLockType == GLockFile::cExclusiveLock)
        return true;
    return mLockType == type;
}
