#pragma once
#include <cstdint>

#include "GTable.h"

class GSubject;

// The watching side of the observer pattern: it lists the subjects it is
// attached to, each once, in the order of first attachment, and detaches from
// each (last first) when destroyed. Derived observers override the Update they
// need.
//
// A copy attaches itself to the original's subjects with the keys the original
// has there; an assignment first detaches from the subjects it had. No link is
// ever one-sided.
class GObserver {
public:
    GObserver() = default;
    GObserver(const GObserver& other);
    GObserver& operator=(const GObserver& other);
    virtual ~GObserver();

    // By default forwards to Update(subject).
    virtual void Update(GSubject* subject, int32_t aspect);
    // By default nothing.
    virtual void Update(GSubject* subject);

protected:
    // Whether the subject lists this observer: a subject destroyed first has
    // detached it, and must then not be touched.
    bool IsObserving(const GSubject* subject) const
    {
        return mSubjects.Find(const_cast<GSubject*>(subject)) >= 0;
    }

private:
    friend class GSubject;

    void AddSubject(GSubject* subject) { mSubjects.AddUnique(subject); }
    void RemoveSubject(GSubject* subject) { mSubjects.Remove(subject); }
    void AttachLike(const GObserver& other);
    void DetachAll();

    GTable<GSubject*> mSubjects;
};
