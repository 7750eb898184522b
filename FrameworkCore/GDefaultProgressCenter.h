#pragma once

#include "GPair.h"
#include "GProgressCenter.h"
#include "GThreadLocalTable.h"

// The centre the core layer installs: each thread keeps its own stack of open
// ranges, innermost last, each a pair of its share of the enclosing range and
// the fraction of it already done (at most 1). Closing a range adds its share
// to the enclosing one and moves the progressor to the thread's total.
//
// The stacks are reached under the table's lock; the progressor and the abort
// flag are not locked. Nothing in the framework sets the abort flag.
class GDefaultProgressCenter : public GProgressCenter {
public:
    GDefaultProgressCenter() : mAbort(false) {}
    ~GDefaultProgressCenter() override = default;

    // First ThrowIfAborted, then a new range (share, 0) on this thread.
    void Start(double share) override;
    // Closes this thread's innermost range and sets the progressor's value to
    // the total times its maximum. Nothing on a thread without an open range.
    void Stop() override;
    // Throws GAbortException once per request: the flag is cleared first.
    void ThrowIfAborted() override;
    // The calling thread's done fraction of everything: 1 with no range open.
    virtual double GetTotalProgress();

protected:
    typedef GPair<double, double> Range;  // share, done

    // Removes this thread's innermost range and adds its share to the
    // enclosing one; an emptied stack is released.
    void UpdateStackOnStop();

    // Set by a derived centre that offers cancellation.
    bool mAbort;

private:
    GThreadLocalTable<Range> mStacks;
};
