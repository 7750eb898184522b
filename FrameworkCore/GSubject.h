#pragma once
#include <cstdint>

#include "GTable.h"

class GObserver;

// The changing side of the observer pattern. It keeps its observers ordered by
// the key each was attached with, highest first (equal keys in attach order),
// and calls them back, first to last, when it changes: plainly or with an
// aspect code that says what changed. Both sides list each other, so whichever
// is destroyed first detaches itself from the other.
//
// A copy attaches the original's observers to itself with the same keys and in
// the same order, so it is listed by each of them in turn; an assignment first
// detaches the observers it had. No link is ever one-sided.
//
// Not locked: a subject and its observers belong to one thread.
class GSubject {
public:
    GSubject() = default;
    GSubject(const GSubject& other);
    GSubject& operator=(const GSubject& other);
    virtual ~GSubject();

    // Attached again with another key, the observer moves to its new place; a
    // null observer is ignored.
    virtual void Attach(GObserver* observer, int32_t key);
    // Tells the observer in any case, so it never keeps a subject that no
    // longer lists it.
    virtual void Detach(GObserver* observer);

    bool IsAttached(GObserver* observer) const { return mObservers.Find(observer) >= 0; }
    int32_t GetNumObservers() const { return mObservers.GetCount(); }

protected:
    // Both walks follow the table live: an observer detached (or destroyed)
    // during the walk is not called afterwards and the next one is not
    // skipped. The subject itself may be destroyed by an observer; the walk
    // then ends without touching it.
    void Notify();
    void Notify(int32_t aspect);

private:
    friend class GObserver;

    // The key the observer was attached with; 0 when it is not attached.
    int32_t GetKey(const GObserver* observer) const;
    void AttachAll(const GSubject& other);
    void DetachAll();

    GTable<GObserver*> mObservers;
    // Parallel to mObservers.
    GTable<int32_t> mKeys;
};
