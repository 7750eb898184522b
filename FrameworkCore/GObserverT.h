#pragma once
#include <cstdint>

#include "GTable.h"

template <class T>
class GSubjectT;

// The watching side of GSubjectT<T>: it lists the subjects it is attached to,
// each once, and detaches from each (last first) when destroyed.
//
// A copy attaches itself to the original's subjects (at the end of their
// lists); an assignment first detaches from the subjects it had. No link is
// ever one-sided.
template <class T>
class GObserverT {
public:
    GObserverT() = default;
    GObserverT(const GObserverT& other) { AttachLike(other); }
    GObserverT& operator=(const GObserverT& other);
    virtual ~GObserverT() { DetachAll(); }

    // By default forwards to Update(subject, value).
    virtual void Update(GSubjectT<T>* subject, int32_t aspect, const T& value);
    // By default nothing.
    virtual void Update(GSubjectT<T>* subject, const T& value);

private:
    friend class GSubjectT<T>;

    void AttachLike(const GObserverT& other);
    void DetachAll();

    GTable<GSubjectT<T>*> mSubjects;
};

#include "GSubjectT.h"

template <class T>
GObserverT<T>& GObserverT<T>::operator=(const GObserverT& other)
{
    if (this != &other) {
        DetachAll();
        AttachLike(other);
    }
    return *this;
}

template <class T>
void GObserverT<T>::Update(GSubjectT<T>* subject, int32_t, const T& value)
{
    Update(subject, value);
}

template <class T>
void GObserverT<T>::Update(GSubjectT<T>*, const T&)
{
}

template <class T>
void GObserverT<T>::AttachLike(const GObserverT& other)
{
    // A snapshot: Attach may be overridden and change the tables.
    const GTable<GSubjectT<T>*> subjects(other.mSubjects);
    for (int32_t i = 0; i < subjects.GetCount(); ++i)
        subjects[i]->Attach(this);
}

template <class T>
void GObserverT<T>::DetachAll()
{
    while (mSubjects.GetCount() > 0) {
        const int32_t last = mSubjects.GetCount() - 1;
        GSubjectT<T>* subject = mSubjects[last];
        subject->Detach(this);
        // An override that does not reach GSubjectT::Detach must not leave the
        // subject listing a destroyed observer.
        if (mSubjects.GetCount() > last && mSubjects[last] == subject)
            subject->GSubjectT<T>::Detach(this);
    }
}
