#include "GObserver.h"

#include "GSubject.h"

GObserver::GObserver(const GObserver& other)
{
    AttachLike(other);
}

GObserver& GObserver::operator=(const GObserver& other)
{
    if (this != &other) {
        DetachAll();
        AttachLike(other);
    }
    return *this;
}

GObserver::~GObserver()
{
    DetachAll();
}

void GObserver::Update(GSubject* subject, int32_t)
{
    Update(subject);
}

void GObserver::Update(GSubject*) {}

void GObserver::AttachLike(const GObserver& other)
{
    // A snapshot: a subject's Attach may be overridden and change the tables.
    const GTable<GSubject*> subjects(other.mSubjects);
    for (int32_t i = 0; i < subjects.GetCount(); ++i)
        subjects[i]->Attach(this, subjects[i]->GetKey(&other));
}

void GObserver::DetachAll()
{
    while (mSubjects.GetCount() > 0) {
        const int32_t last = mSubjects.GetCount() - 1;
        GSubject* subject = mSubjects[last];
        subject->Detach(this);
        // An override that does not reach GSubject::Detach must not leave the
        // subject listing a destroyed observer.
        if (mSubjects.GetCount() > last && mSubjects[last] == subject)
            subject->GSubject::Detach(this);
    }
}
