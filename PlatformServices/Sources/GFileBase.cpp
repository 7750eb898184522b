#include "GFileBase.h"

#include "GBuffer.h"
#include "GException.h"
#include "GExceptionLocation.h"
#include "GFastAllocatable.h"
#include "GFileSystemBase.h"
#include "GMutexBase.h"
#include "GThreadSafeRefCount.h"
#include "PWin32FileImp.h"
#include "PWin32FileSystemImp.h"
#include "PWin32MutexImp.h"

// The critical section that the input streams sharing one file object lock.
template <class Imp>
struct GFileBase<Imp>::LockHolder : GFastAllocatable, GThreadSafeRefCount {
    GMutexBase<PWin32MutexImp> mutex;
};

// Every operation that can fail names the file as its exception location,
// so that its failures carry the path.

template <class Imp>
GFileBase<Imp>::GFileBase(const GPathName& path, bool deleteOnClose)
    : mPath(path),
      mReopenWritable(false),
      mRequestedMode(0),
      mDeleteOnClose(deleteOnClose),
      mIsOpen(false),
      mPositionPending(false),
      mCachedPos(0),
      mCachedLength(-1),
      mLock(new LockHolder)
{
    mLock->Acquire();
}

template <class Imp>
GFileBase<Imp>::~GFileBase()
{
    try {
        Imp::Close();
    } catch (const GException&) {
    }
    if (mDeleteOnClose) {
        try {
            GFileSystemBase<PWin32FileSystemImp>::RemoveFile(mPath);
        } catch (const GException&) {
        }
    }
    mLock->Release();
}

template <class Imp>
void GFileBase<Imp>::Open(int32_t mode)
{
    if (GetIsOpen())
        return;
    GExceptionLocation location(mPath);
    mRequestedMode = mode;
    // The length is asked anew: creating or replacing the file changes it.
    mCachedLength = -1;
    const bool defersWriting =
        (mode & Imp::cModeWrite) && !(mode & (Imp::cModeOpenAlways | Imp::cModeCreateAlways | Imp::cModeShareWrite));
    Imp::Open(defersWriting ? int32_t(Imp::cModeRead) : mode);
    mReopenWritable = defersWriting;
    SetIsOpen(true);
}

template <class Imp>
int32_t GFileBase<Imp>::Read(GBuffer& buffer, int32_t count)
{
    GExceptionLocation location(mPath);
    buffer.Clear();
    if (count < 1)
        return 0;
    SetFilePosition();
    return Imp::Read(buffer, count);
}

template <class Imp>
int32_t GFileBase<Imp>::Write(const GBuffer& buffer)
{
    GExceptionLocation location(mPath);
    ReopenInOriginalMode();
    if (buffer.IsEmpty())
        return 0;
    SetFilePosition();
    return Imp::Write(buffer);
}

template <class Imp>
int64_t GFileBase<Imp>::GetPos() const
{
    if (mCachedPos == -1) {
        GExceptionLocation location(mPath);
        mCachedPos = Imp::GetFilePosition();
    }
    return mCachedPos;
}

template <class Imp>
void GFileBase<Imp>::SetPos(int64_t position)
{
    if (position == mCachedPos)
        return;
    mCachedPos = position;
    mPositionPending = true;
}

template <class Imp>
int64_t GFileBase<Imp>::GetLength() const
{
    if (mCachedLength == -1) {
        GExceptionLocation location(mPath);
        mCachedLength = Imp::GetLength();
    }
    return mCachedLength;
}

template <class Imp>
void GFileBase<Imp>::ReopenInReadOnlyMode()
{
    GExceptionLocation location(mPath);
    if (mReopenWritable || !(mRequestedMode & Imp::cModeRead))
        return;
    mReopenWritable = true;
    mPositionPending = false;
    mCachedPos = 0;
    mCachedLength = -1;
    Imp::Reopen(Imp::cModeRead);
}

template <class Imp>
void GFileBase<Imp>::ReopenInOriginalMode()
{
    if (!mReopenWritable)
        return;
    // The file exists and may hold what this object wrote before it was
    // reopened for reading: opening it again must not empty it.
    int32_t mode = mRequestedMode;
    if (mode & Imp::cModeCreateAlways)
        mode = (mode & ~Imp::cModeCreateAlways) | Imp::cModeOpenAlways;
    // The flags change only once the file is writable, so a failed reopen is
    // tried again at the next write.
    Imp::Reopen(mode);
    mReopenWritable = false;
    mPositionPending = mCachedPos != 0;
}

template <class Imp>
void GFileBase<Imp>::ReopenAt(const GPathName& path)
{
    GExceptionLocation location(mPath);
    if (path == mPath)
        return;
    mPath = path;
    if (!GetIsOpen())
        return;
    Imp::Reopen(mRequestedMode);
    mReopenWritable = false;
    // The new handle stands at 0 and the new file has a length of its own.
    mCachedLength = -1;
    mPositionPending = mCachedPos != 0;
}

template <class Imp>
void GFileBase<Imp>::SetFilePosition()
{
    if (!mPositionPending)
        return;
    Imp::SetFilePosition();
    mPositionPending = false;
}

template <class Imp>
void GFileBase<Imp>::MutexLock() const
{
    mLock->mutex.Lock();
}

template <class Imp>
void GFileBase<Imp>::MutexUnlock() const
{
    mLock->mutex.Unlock();
}

template class GFileBase<PWin32FileImp>;
