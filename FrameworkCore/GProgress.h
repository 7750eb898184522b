#pragma once

// A progress range for the life of a scope: Start on the installed progress
// centre at construction (which may throw GAbortException), Stop at
// destruction. Without an installed centre it does nothing.
class GProgress {
public:
    explicit GProgress(double share);
    // An exception of Stop is dropped: a destructor must not throw.
    ~GProgress();
    GProgress(const GProgress&) = delete;
    GProgress& operator=(const GProgress&) = delete;
};
