/*
 * Keeps observers linked to a subject, each with an integer key, in two parallel tables sorted by
 * descending key. Attaching calls AddSubject on the observer and detaching calls RemoveSubject, so
 * both sides record the link. Copies attach to the same observers with the same keys, and
 * destruction detaches them all.
 */
#include "GSubject.h"

#include "GObserver.h"
#include "GTableIterator.h"

GSubject::GSubject(const GSubject& other)
{
    AttachAll(other);
}

GSubject& GSubject::operator=(const GSubject& other)
{
    if (this != &other) {
        DetachAll();
        AttachAll(other);
    }
    return *this;
}

GSubject::~GSubject()
{
    DetachAll();
}

void GSubject::AttachAll(const GSubject& other)
{
    // A snapshot: Attach may be overridden and change the other's table.
    const GTable<GObserver*> observers(other.mObservers);
    const GTable<int32_t> keys(other.mKeys);
    for (int32_t i = 0; i < observers.GetCount(); ++i)
        Attach(observers[i], keys[i]);
}

void GSubject::DetachAll()
{
    while (mObservers.GetCount() > 0) {
        const int32_t last = mObservers.GetCount() - 1;
        GObserver* observer = mObservers[last];
        Detach(observer);
        // An override that does not reach this class's Detach must not leave a
        // link behind (or keep this loop going).
        if (mObservers.GetCount() > last && mObservers[last] == observer)
            GSubject::Detach(observer);
    }
}

void GSubject::Attach(GObserver* observer, int32_t key)
{
    if (!observer)
        return;
    const int32_t present = mObservers.Find(observer);
    // Attaching again with the same key keeps the observer's place, but still calls AddSubject.
    if (present >= 0 && mKeys[present] == key) {
        observer->AddSubject(this);
        return;
    }
    if (present >= 0) {
        mObservers.RemoveAt(present);
        mKeys.RemoveAt(present);
    }
    int32_t at = 0;
    // Inserted after all equal or higher keys: with keys [5,3], key 3 goes to position 2 and key 4
    // to position 1.
    while (at < mKeys.GetCount() && mKeys[at] >= key)
        ++at;
    mObservers.Insert(at, observer);
    mKeys.Insert(at, key);
    observer->AddSubject(this);
}

void GSubject::Detach(GObserver* observer)
{
    if (!observer)
        return;
    const int32_t at = mObservers.Find(observer);
    if (at >= 0) {
        mObservers.RemoveAt(at);
        mKeys.RemoveAt(at);
    }
    // RemoveSubject is called even for an observer that was not attached.
    observer->RemoveSubject(this);
}

int32_t GSubject::GetKey(const GObserver* observer) const
{
    const int32_t at = mObservers.Find(const_cast<GObserver*>(observer));
    // An unknown observer gives 0, the same as one attached with key 0.
    return at >= 0 ? mKeys[at] : 0;
}

void GSubject::Notify()
{
    // The iterator is registered with the table, so its index follows observers that are detached
    // inside Update.
    GTableIterator it(mObservers);
    while (it.Next())
        mObservers[it.GetIndex()]->Update(this);
}

void GSubject::Notify(int32_t aspect)
{
    GTableIterator it(mObservers);
    while (it.Next())
        mObservers[it.GetIndex()]->Update(this, aspect);
}
