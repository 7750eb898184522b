#pragma once

// Base of the scope guards: a guard acts at scope end unless dismissed. A copy
// takes over the duty, so exactly one of source and copy acts.
class ScopeGuardImplBase {
public:
    void Dismiss() const { mDismissed = true; }
    bool IsDismissed() const { return mDismissed; }

protected:
    ScopeGuardImplBase() : mDismissed(false) {}
    ScopeGuardImplBase(const ScopeGuardImplBase& other) : mDismissed(other.mDismissed)
    {
        other.Dismiss();
    }
    ~ScopeGuardImplBase() {}

    ScopeGuardImplBase& operator=(const ScopeGuardImplBase&) = delete;

private:
    mutable bool mDismissed;
};
