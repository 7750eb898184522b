#pragma once
#include <cstdint>

#include "GObserverT.h"
#include "GTable.h"
#include "GTableIterator.h"

// The typed form of the observer pattern: notifications carry a value of T,
// observers are called in attach order, and notifications can be suspended
// (Suspend and Resume nest; a suspended notification is dropped, not kept).
// Both sides list each other, so whichever is destroyed first detaches itself
// from the other.
//
// A copy attaches the original's observers to itself in the same order and
// takes its suspension count; an assignment first detaches the observers it
// had. No link is ever one-sided. Instantiated for GPathName in the
// platform services.
template <class T>
class GSubjectT {
public:
    GSubjectT() : mSuspended(0) {}
    GSubjectT(const GSubjectT& other) : mSuspended(other.mSuspended) { AttachAll(other); }
    GSubjectT& operator=(const GSubjectT& other);
    virtual ~GSubjectT() { DetachAll(); }

    // A null observer is ignored.
    virtual void Attach(GObserverT<T>* observer);
    virtual void Detach(GObserverT<T>* observer);

    bool IsAttached(GObserverT<T>* observer) const { return mObservers.Find(observer) >= 0; }
    int32_t GetNumObservers() const { return mObservers.GetCount(); }

protected:
    // Both walks follow the table live, as GSubject's do.
    void Notify(const T& value);
    void Notify(int32_t aspect, const T& value);
    void Suspend() { ++mSuspended; }
    void Resume() { --mSuspended; }

private:
    void AttachAll(const GSubjectT& other);
    void DetachAll();

    GTable<GObserverT<T>*> mObservers;
    int32_t mSuspended;
};

template <class T>
GSubjectT<T>& GSubjectT<T>::operator=(const GSubjectT& other)
{
    if (this != &other) {
        DetachAll();
        mSuspended = other.mSuspended;
        AttachAll(other);
    }
    return *this;
}

template <class T>
void GSubjectT<T>::Attach(GObserverT<T>* observer)
{
    if (!observer)
        return;
    mObservers.AddUnique(observer);
    observer->mSubjects.AddUnique(this);
}

template <class T>
void GSubjectT<T>::Detach(GObserverT<T>* observer)
{
    if (!observer)
        return;
    mObservers.Remove(observer);
    observer->mSubjects.Remove(this);
}

template <class T>
void GSubjectT<T>::Notify(const T& value)
{
    if (mSuspended != 0)
        return;
    GTableIterator it(mObservers);
    while (it.Next())
        mObservers[it.GetIndex()]->Update(this, value);
}

template <class T>
void GSubjectT<T>::Notify(int32_t aspect, const T& value)
{
    if (mSuspended != 0)
        return;
    GTableIterator it(mObservers);
    while (it.Next())
        mObservers[it.GetIndex()]->Update(this, aspect, value);
}

template <class T>
void GSubjectT<T>::AttachAll(const GSubjectT& other)
{
    const GTable<GObserverT<T>*> observers(other.mObservers);
    for (int32_t i = 0; i < observers.GetCount(); ++i)
        Attach(observers[i]);
}

template <class T>
void GSubjectT<T>::DetachAll()
{
    while (mObservers.GetCount() > 0) {
        const int32_t last = mObservers.GetCount() - 1;
        GObserverT<T>* observer = mObservers[last];
        Detach(observer);
        if (mObservers.GetCount() > last && mObservers[last] == observer)
            GSubjectT<T>::Detach(observer);
    }
}
