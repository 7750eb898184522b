#pragma once

// What a destructor that must not raise does with a failure: called inside
// its catch block, it sends a framework exception to the error reporter and
// drops anything else.
class GDestructorFailure {
public:
    static void Report() noexcept;
};
