#pragma once
#include <exception>

// The layers' stops run every step even when one throws: the first failure is
// kept and rethrown by the caller once all steps have run, so that a failing
// step never leaves the steps after it undone.
template <class Step>
void GRunStopStep(Step step, std::exception_ptr& firstFailure)
{
    try {
        step();
    } catch (...) {
        if (!firstFailure)
            firstFailure = std::current_exception();
    }
}
