#pragma once

#include "GException.h"

// A cancelled operation (id 2459, "Action has been canceled"). Handlers never
// report it: it leaves GExceptionHandler::Handle for the caller.
class GAbortException : public GException {
public:
    enum { cID = 2459 };

    GAbortException() : GException(cID) {}
    GAbortException(const GAbortException&) = default;
    GAbortException& operator=(const GAbortException&) = default;
    ~GAbortException() override = default;
};
