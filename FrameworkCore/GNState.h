#pragma once
#include <cstdint>

#include "GSubject.h"

// An integer state out of a number of states. Every Set notifies, changed or
// not. The number of states is only reported: values outside it are stored
// as given.
class GNState : public GSubject {
public:
    GNState(int32_t numStates, int32_t value) : mValue(value), mNumStates(numStates) {}

    int32_t Get() const { return mValue; }
    int32_t GetNumStates() const { return mNumStates; }
    void Set(int32_t value);

private:
    int32_t mValue;
    int32_t mNumStates;
};
