#pragma once
#include <cstdint>

#include <windows.h>

#include "GDict.h"
#include "GDictIterator.h"
#include "GDictUtil.h"
#include "GMutexBase.h"
#include "GMutexLocker.h"
#include "GNonCopyable.h"
#include "GTable.h"
#include "PWin32MutexImp.h"

// One growable table of T per thread, found by the operating system's id of
// the calling thread. Every operation runs under the object's critical section;
// a thread's table is then used by that thread alone. A thread's table stays
// when the thread ends (its id may come back); ReleaseTable keeps up to five
// emptied tables for reuse. Elements are not deleted by the object.
template <class T>
class GThreadLocalTable : private GNonCopyable {
public:
    GThreadLocalTable() = default;
    ~GThreadLocalTable();

    // The calling thread's table, made (or taken from the spares) on first use.
    GTable<T>& GetTable();
    // The calling thread's table, or null when it has none.
    GTable<T>* FindTable();
    // The calling thread's table leaves the object; the caller empties it first.
    void ReleaseTable();

private:
    enum { cMaxSpareTables = 5 };

    static uint32_t ThreadID() { return uint32_t(GetCurrentThreadId()); }

    GMutexBase<PWin32MutexImp> mLock;
    GDict<uint32_t, GTable<T>*> mTables;
    GTable<GTable<T>*> mSpareTables;
};

template <class T>
GThreadLocalTable<T>::~GThreadLocalTable()
{
    GMutexLocker locker(mLock);
    for (int32_t i = 0; i < mSpareTables.GetCount(); ++i)
        delete mSpareTables[i];
    mSpareTables.RemoveAll();
    GDictIterator<uint32_t, GTable<T>*> tables(mTables);
    GTable<T>* table = nullptr;
    while (tables.GetNextValue(table))
        delete table;
}

template <class T>
GTable<T>& GThreadLocalTable<T>::GetTable()
{
    GMutexLocker locker(mLock);
    const uint32_t thread = ThreadID();
    if (GTable<T>** found = mTables.Lookup(thread))
        return **found;
    GTable<T>* table = nullptr;
    const int32_t spares = mSpareTables.GetCount();
    if (spares > 0) {
        table = mSpareTables[spares - 1];
        mSpareTables.RemoveAt(spares - 1);
    } else {
        table = new GTable<T>;
    }
    try {
        mTables.Set(thread, table);
    } catch (...) {
        delete table;
        throw;
    }
    return *table;
}

template <class T>
GTable<T>* GThreadLocalTable<T>::FindTable()
{
    GMutexLocker locker(mLock);
    GTable<T>** found = mTables.Lookup(ThreadID());
    return found ? *found : nullptr;
}

template <class T>
void GThreadLocalTable<T>::ReleaseTable()
{
    GMutexLocker locker(mLock);
    const uint32_t thread = ThreadID();
    GTable<T>** found = mTables.Lookup(thread);
    if (!found)
        return;
    GTable<T>* table = *found;
    mTables.Remove(thread);
    if (mSpareTables.GetCount() < cMaxSpareTables) {
        try {
            mSpareTables.Append(table);
            return;
        } catch (...) {
            // No room to keep it: it goes like a surplus spare.
        }
    }
    delete table;
}
