#pragma once
#include "ScopeGuardImplBase.h"

// Calls a member function on an object at scope exit unless dismissed; an
// exception from the call is swallowed.
//
//     auto guard = MakeObjectGuard(file, &File::Close);
//     ...
//     guard.Dismiss();
template <class Object, class MemberFunction>
class GObjectScopeGuard : public ScopeGuardImplBase {
public:
    GObjectScopeGuard(Object& object, MemberFunction function) : mObject(object), mFunction(function) {}
    GObjectScopeGuard(const GObjectScopeGuard&) = default;
    ~GObjectScopeGuard()
    {
        if (IsDismissed())
            return;
        try {
            (mObject.*mFunction)();
        } catch (...) {
        }
    }

private:
    Object& mObject;
    MemberFunction mFunction;
};

template <class Object, class Result>
GObjectScopeGuard<Object, Result (Object::*)()> MakeObjectGuard(Object& object, Result (Object::*function)())
{
    return GObjectScopeGuard<Object, Result (Object::*)()>(object, function);
}
