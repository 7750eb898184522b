#pragma once

#include "GFastAllocatable.h"
#include "GLngString.h"
#include "GNonCopyable.h"

// One element of a thread's exception context stack: what the thread is busy
// with (a file, a text, a message). It is read only when an exception is
// created inside its scope.
class GExceptionContext : public GFastAllocatable, private GNonCopyable {
public:
    virtual ~GExceptionContext() = default;
    virtual GLngString GetLngDescription() const = 0;

protected:
    GExceptionContext() = default;
};
