#pragma once
#include "GNonCopyable.h"

// An object with a thread body: Start runs Run on a new, detached thread of
// the platform implementation Imp (BeginThread). The object must outlive every
// thread started on it; the derived class decides how it learns that its
// thread has returned.
template <class Imp>
class GThreadBase : private GNonCopyable {
public:
    GThreadBase() = default;
    virtual ~GThreadBase() = default;

    // The thread body.
    virtual void Run() = 0;

protected:
    // Throws the platform's thread-start error when no thread can be started.
    void Start() { Imp::BeginThread(&GThreadBase::RunThread, this); }

private:
    static void RunThread(void* self) { static_cast<GThreadBase*>(self)->Run(); }
};
