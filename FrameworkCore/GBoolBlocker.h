#pragma once
#include "GNonCopyable.h"

// Sets a flag for a scope and restores its previous value; change handlers use
// it as a re-entrancy flag.
class GBoolBlocker : private GNonCopyable {
public:
    explicit GBoolBlocker(bool& target) : mTarget(&target), mSaved(target) { *mTarget = true; }
    ~GBoolBlocker() { *mTarget = mSaved; }

private:
    bool* mTarget;
    bool mSaved;
};
