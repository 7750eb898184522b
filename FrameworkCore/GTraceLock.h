#pragma once
#include "GNonCopyable.h"

class GTrace;

// Marks a trace operation for its scope. It holds the trace lock, which one
// thread at a time may hold (again and again: the lock is re-entrant), and
// counts the installed trace's entries: only the outermost operation of the
// holding thread is OK to write, so that a record asked for while another is
// being written (by code the writing itself runs) is dropped, not nested.
// Without an installed trace nothing is OK.
class GTraceLock : private GNonCopyable {
public:
    GTraceLock();
    ~GTraceLock();

    bool GetIsOK() const { return mOK; }

    // The process-wide trace lock; the open-object tracker takes it too.
    static void Lock();
    static void Unlock();

private:
    bool mOK;
    // The trace whose count went up, so that the same one comes down.
    GTrace* mTrace;
};
