#pragma once
#include "ScopeGuardImplBase.h"

// Calls a one-argument function with its argument at scope exit unless
// dismissed (CloseHandle or LocalFree on a handle); an exception from the call
// is swallowed.
//
//     auto guard = MakeFunctionGuard(CloseHandle, handle);
template <class Function, class Argument>
class GFunctionScopeGuard : public ScopeGuardImplBase {
public:
    GFunctionScopeGuard(Function function, const Argument& argument) : mFunction(function), mArgument(argument) {}
    GFunctionScopeGuard(const GFunctionScopeGuard&) = default;
    ~GFunctionScopeGuard()
    {
        if (IsDismissed())
            return;
        try {
            mFunction(mArgument);
        } catch (...) {
        }
    }

private:
    Function mFunction;
    Argument mArgument;
};

template <class Function, class Argument>
GFunctionScopeGuard<Function, Argument> MakeFunctionGuard(Function function, const Argument& argument)
{
    return GFunctionScopeGuard<Function, Argument>(function, argument);
}
