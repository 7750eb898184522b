#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GDestructorFailure.h"
#include "GIPMutexBase.h"
#include "GIPPrefix.h"
#include "GNonCopyable.h"
#include "GShMemCursorGuard.h"
#include "GShMemID.h"
#include "GSharedMemoryLocker.h"
#include "GSimpleException.h"
#include "PWin32IPMutexImp.h"

// A shared memory block as the framework uses it: the block (its platform
// implementation, named session prefix + "QvlShD" + id), the named mutex that
// guards it (mutex prefix + "QvlShL" + id: one machine-wide mutex wherever
// the mutex prefix is "Global\", even for blocks in a session's namespace), a
// read/write cursor into the usable bytes and a lock count.
//
// The lock nests per object, not per thread: only the first Lock of an object
// takes the mutex and only the matching last Unlock gives it back, so an
// operation may call others on the same object under its lock. Every
// transfer takes the lock for its whole run.
//
// Typed transfers (ReadLong, WriteLong, ReadBuffer, WriteBuffer) raise
// 40160 (too little room to write), 40161 (too little data to read), 40163 and
// 40164 (a short read or write) and leave the cursor where it was when they
// fail; the bytes of a failed write stay written.
template <class Imp>
class GSharedMemoryBase : private GNonCopyable {
public:
    // Opens an existing block; 2450 with the system's text when there is none.
    GSharedMemoryBase(const GBuffer& prefix, const GShMemID& id);
    // Opens the block or creates it with that usable length; `created` tells
    // which. Both happen under the block's mutex. With keepLock the object
    // stays locked afterwards (lock count 1), so that a creator can write its
    // header before anybody else reads the block; the caller ends that hold
    // with Unlock, or with a GSharedMemoryLocker that adopts it.
    GSharedMemoryBase(const GBuffer& prefix, const GShMemID& id, int32_t length, bool& created, bool keepLock = false);
    // Closes the block under its lock, then gives back every hold of the
    // mutex. Never raises: failures go to the error reporter.
    ~GSharedMemoryBase();

    void Lock();
    // Does nothing when the object holds no lock.
    void Unlock();

    // The usable length.
    int32_t GetDataLength();
    int32_t GetCursor() const { return mCursor; }
    void SetCursor(int32_t cursor) { mCursor = cursor; }

    // At the cursor: nothing when the cursor is negative or beyond the data or
    // n <= 0, otherwise as many bytes as are left, up to n. The cursor moves
    // past the bytes moved, whose number they return.
    int32_t Read(void* destination, int32_t n);
    int32_t Write(const void* source, int32_t n);
    // The buffer holds the bytes read afterwards.
    int32_t Read(GBuffer& destination, int32_t n);
    int32_t Write(const GBuffer& source);

    // A 32-bit little-endian number.
    int32_t ReadLong();
    void WriteLong(int32_t value);
    // A length as a number, then that many bytes. A stored length that is
    // negative or larger than what is left raises 40161 before anything is
    // allocated.
    void ReadBuffer(GBuffer& destination);
    void WriteBuffer(const GBuffer& source);

private:
    enum { cNoRoomToWrite = 40160, cNoDataToRead = 40161, cShortRead = 40163, cShortWrite = 40164 };

    static GBuffer BlockName(const GShMemID& id);
    // Bytes between the cursor and the end; 0 when the cursor is outside.
    int32_t BytesLeft();

    int32_t mCursor;
    int32_t mLockCount;
    GIPMutexBase<PWin32IPMutexImp> mMutex;
    GAutoPtr<Imp> mMemory;
};

template <class Imp>
GSharedMemoryBase<Imp>::GSharedMemoryBase(const GBuffer& prefix, const GShMemID& id)
    : mCursor(0), mLockCount(0), mMutex(GIPPrefix::cSharedMemoryLock, id)
{
    // A failure leaves the mutex member to give its hold back.
    Lock();
    mMemory = GAutoPtr<Imp>(new Imp(prefix, BlockName(id)));
    Unlock();
}

template <class Imp>
GSharedMemoryBase<Imp>::GSharedMemoryBase(const GBuffer& prefix, const GShMemID& id, int32_t length,
                                          bool& created, bool keepLock)
    : mCursor(0), mLockCount(0), mMutex(GIPPrefix::cSharedMemoryLock, id)
{
    Lock();
    mMemory = GAutoPtr<Imp>(new Imp(prefix, BlockName(id), length, created));
    if (!keepLock)
        Unlock();
}

template <class Imp>
GSharedMemoryBase<Imp>::~GSharedMemoryBase()
{
    try {
        Lock();
    } catch (...) {
        GDestructorFailure::Report();
    }
    mMemory = GAutoPtr<Imp>();
    // The mutex member gives back every hold when it goes.
    mLockCount = 0;
}

template <class Imp>
GBuffer GSharedMemoryBase<Imp>::BlockName(const GShMemID& id)
{
    GBuffer name(GIPPrefix::GetPrefix(GIPPrefix::cSharedMemory));
    name += id;
    return name;
}

template <class Imp>
void GSharedMemoryBase<Imp>::Lock()
{
    if (mLockCount == 0)
        mMutex.Lock();
    ++mLockCount;
}

template <class Imp>
void GSharedMemoryBase<Imp>::Unlock()
{
    if (mLockCount <= 0)
        return;
    if (--mLockCount == 0)
        mMutex.Unlock();
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::GetDataLength()
{
    GSharedMemoryLockerT<Imp> lock(*this);
    return mMemory->GetLength();
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::BytesLeft()
{
    const int32_t length = mMemory->GetLength();
    return mCursor < 0 || mCursor > length ? 0 : length - mCursor;
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::Read(void* destination, int32_t n)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    if (n <= 0 || BytesLeft() == 0)
        return 0;
    const int32_t moved = mMemory->Read(mCursor, destination, n);
    mCursor += moved;
    return moved;
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::Write(const void* source, int32_t n)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    if (n <= 0 || BytesLeft() == 0)
        return 0;
    const int32_t moved = mMemory->Write(mCursor, source, n);
    mCursor += moved;
    return moved;
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::Read(GBuffer& destination, int32_t n)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    const int32_t left = BytesLeft();
    const int32_t wanted = n < left ? n : left;
    if (wanted <= 0) {
        destination.Clear();
        return 0;
    }
    destination.SetLength(wanted);
    const int32_t moved = Read(destination.GetWritePtr(), wanted);
    destination.SetLength(moved);
    return moved;
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::Write(const GBuffer& source)
{
    return Write(source.GetPtr(), source.GetLength());
}

template <class Imp>
int32_t GSharedMemoryBase<Imp>::ReadLong()
{
    GSharedMemoryLockerT<Imp> lock(*this);
    GShMemCursorGuardT<Imp> guard(*this);
    if (BytesLeft() < 4)
        throw GSimpleException(cNoDataToRead);
    unsigned char bytes[4];
    if (Read(bytes, 4) != 4)
        throw GSimpleException(cShortRead);
    guard.Release();
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

template <class Imp>
void GSharedMemoryBase<Imp>::WriteLong(int32_t value)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    GShMemCursorGuardT<Imp> guard(*this);
    if (BytesLeft() < 4)
        throw GSimpleException(cNoRoomToWrite);
    const uint32_t word = uint32_t(value);
    const unsigned char bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    if (Write(bytes, 4) != 4)
        throw GSimpleException(cShortWrite);
    guard.Release();
}

template <class Imp>
void GSharedMemoryBase<Imp>::ReadBuffer(GBuffer& destination)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    GShMemCursorGuardT<Imp> guard(*this);
    const int32_t n = ReadLong();
    if (n < 0 || BytesLeft() < n)
        throw GSimpleException(cNoDataToRead);
    GBuffer bytes;
    if (Read(bytes, n) != n)
        throw GSimpleException(cShortRead);
    destination = bytes;
    guard.Release();
}

template <class Imp>
void GSharedMemoryBase<Imp>::WriteBuffer(const GBuffer& source)
{
    GSharedMemoryLockerT<Imp> lock(*this);
    GShMemCursorGuardT<Imp> guard(*this);
    const int32_t n = source.GetLength();
    if (BytesLeft() < n)
        throw GSimpleException(cNoRoomToWrite);
    WriteLong(n);
    if (Write(source) != n)
        throw GSimpleException(cShortWrite);
    guard.Release();
}
