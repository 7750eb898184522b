#pragma once
#include <cstdint>

#include <windows.h>

#include "GCommonFileImp.h"

class GBuffer;
class GPathName;

// The Windows file handle under GFileBase. It opens the file's path with the
// open-mode bits, reads and writes whole buffers at the handle's position,
// tells and moves that position, gives the length and locks byte ranges.
// Position and length are cached by the derived file object; this class
// reads and updates those caches through the pure virtual hooks, so that the
// system is asked only when a cache does not know.
//
// Open-mode bits: 1 read, 2 write, 4 open and create when missing (missing
// folders on the way too, whatever the other bits), 8 create anew replacing
// an existing file (wins over 4 for the file),
// 0x20 let others write, 0x10 with 0x20 let others read as well (without
// 0x20 others may read only), 0x40 write through the system cache.
//
// Every failed Windows call raises PWin32SystemException with the thread's
// last error; a failure that leaves no last error raises nothing.
class PWin32FileImp : public GCommonFileImp {
public:
    enum : int32_t {
        cModeRead = 0x1,
        cModeWrite = 0x2,
        cModeOpenAlways = 0x4,
        cModeCreateAlways = 0x8,
        cModeShareRead = 0x10,
        cModeShareWrite = 0x20,
        cModeWriteThrough = 0x40,
    };

    PWin32FileImp();
    // Copies the handle value only: both objects then name one handle.
    PWin32FileImp(const PWin32FileImp&) = default;
    PWin32FileImp& operator=(const PWin32FileImp&) = default;

    // Opens GetFilePath in the mode; a handle that was open is closed after
    // the new one is had.
    void Open(int32_t mode);
    // Closes the handle when one is open.
    void Close();
    // Up to count bytes at the handle's position; the buffer's content
    // becomes what was read. 0 at the end of the file.
    int32_t Read(GBuffer& buffer, int32_t count) const;
    // The whole buffer at the handle's position; its length is returned.
    int32_t Write(const GBuffer& buffer);
    // Writes reach the system at once: nothing is held back here.
    void Flush() const {}
    // The open file's size; while closed, the size its folder entry records,
    // or -1 when there is no such file.
    int64_t GetLength() const;
    // Locks or unlocks a byte range without waiting: a range that another
    // handle holds is refused at once (ERROR_LOCK_VIOLATION).
    void SetRegionLocked(int64_t offset, int64_t length, bool lock);

    // The cached position, filled from the handle when unknown.
    virtual int64_t GetPos() const = 0;
    virtual const GPathName& GetFilePath() const = 0;

protected:
    ~PWin32FileImp() = default;

    // -1 stands for an unknown position or length.
    virtual int64_t GetCachedPos() const = 0;
    virtual void SetCachedPos(int64_t position) const = 0;
    virtual int64_t GetCachedLength() const = 0;
    virtual void SetCachedLength(int64_t length) const = 0;
    virtual bool GetReopenWritable() const = 0;

    // Close, then Open: a failing open leaves the file closed.
    void Reopen(int32_t mode);
    int64_t GetFilePosition() const;
    // Moves the handle to the cached position when it is elsewhere.
    void SetFilePosition() const;

private:
    HANDLE mHandle;
};
