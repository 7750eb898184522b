#pragma once
#include "GBoolState.h"

// A stored boolean that notifies its observers when it changes, and only then.
class GSimpleBoolState : public GBoolState {
public:
    GSimpleBoolState() : mValue(false) {}
    explicit GSimpleBoolState(bool value) : mValue(value) {}

    bool Get() const override { return mValue; }
    void Set(bool value);
    GSimpleBoolState& operator=(bool value)
    {
        Set(value);
        return *this;
    }

private:
    bool mValue;
};
