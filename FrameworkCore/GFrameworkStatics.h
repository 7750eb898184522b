#pragma once
#include "GMutexBase.h"
#include "PWin32MutexImp.h"

// Access to the framework's namespace-scope objects that have no class of
// their own; all of them are defined, in load order, in GFrameworkStatics.cpp.
class GFrameworkStatics {
public:
    // Serialises the core layer's start-up and shut-down.
    static GMutexBase<PWin32MutexImp>& CoreLayerLock();
};
