#pragma once
#include <cstdint>

#include "GPathName.h"

class GBuffer;

// The framework's file object over its platform handle (GFileBase<PWin32FileImp>
// on Windows): a path, an open mode, and a position and length kept in a
// cache. Positioning is only recorded until data moves; a mode that writes
// without creating or sharing opens the file for reading only and takes
// write access at the first write, so that readers of a file that may never
// be written are not locked out; the file can be removed when the object
// goes. Read and Write on the object itself take no lock: the input streams
// that share one object serialise themselves through MutexLock/MutexUnlock.
//
// Open-mode bits are the platform's (1 read, 2 write, 4 create when missing,
// 8 create anew, 0x20 others may write, 0x10 with 0x20 others may read too,
// 0x40 write through). File objects are not copied: two objects on one
// handle would both close it.
template <class Imp>
class GFileBase : public Imp {
public:
    // No system call yet.
    GFileBase(const GPathName& path, bool deleteOnClose);
    GFileBase(const GFileBase&) = delete;
    GFileBase& operator=(const GFileBase&) = delete;
    // Closes the file and, with delete-on-close, removes it; failures of
    // either are dropped.
    virtual ~GFileBase();

    // Nothing when the file is open already.
    void Open(int32_t mode);
    // Replaces the buffer's content with up to count bytes at the position;
    // 0 at the end (or for a count below 1).
    int32_t Read(GBuffer& buffer, int32_t count);
    // Writes the whole buffer at the position and returns its length.
    int32_t Write(const GBuffer& buffer);

    int64_t GetPos() const override;
    // Recorded only; the handle moves when data next moves.
    void SetPos(int64_t position);
    // The cached length; asked of the system when unknown (-1 for a closed
    // file that does not exist).
    int64_t GetLength() const;

    // Lets others read the file again until the next write: closes it and
    // opens it for reading only, at position 0. Only for modes with reading.
    void ReopenInReadOnlyMode();
    // Moves the object to another file, opened in the requested mode when
    // the object is open; the position is kept and applied on the new file.
    void ReopenAt(const GPathName& path);

    void MutexLock() const;
    void MutexUnlock() const;

    const GPathName& GetFilePath() const override { return mPath; }

private:
    struct LockHolder;

    int64_t GetCachedPos() const override { return mCachedPos; }
    void SetCachedPos(int64_t position) const override { mCachedPos = position; }
    int64_t GetCachedLength() const override { return mCachedLength; }
    void SetCachedLength(int64_t length) const override { mCachedLength = length; }
    bool GetReopenWritable() const override { return mReopenWritable; }
    virtual bool GetIsOpen() const { return mIsOpen; }
    virtual void SetIsOpen(bool open) { mIsOpen = open; }

    void ReopenInOriginalMode();
    void SetFilePosition();

    GPathName mPath;
    bool mReopenWritable;
    int32_t mRequestedMode;
    bool mDeleteOnClose;
    bool mIsOpen;
    bool mPositionPending;
    mutable int64_t mCachedPos;
    mutable int64_t mCachedLength;
    LockHolder* mLock;
};
