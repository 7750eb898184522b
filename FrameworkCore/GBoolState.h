#pragma once
#include "GSubject.h"

// A boolean that observers can watch.
class GBoolState : public GSubject {
public:
    virtual bool Get() const = 0;
    operator bool() const { return Get(); }
};
