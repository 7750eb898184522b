#pragma once
#include <cstddef>
#include <cstdint>

#include "GLngString.h"
#include "GNonCopyable.h"

class GExceptionContext;
class GPathName;
class GString;

// Names what the calling thread is doing for the length of a scope: an
// exception created inside the scope takes the innermost such context of its
// thread as its location. The object keeps pointers to the caller's text or
// paths, which must outlive it. Locations nest as scopes do.
//
// A location costs nothing until an exception asks for it: its context lives
// in the object itself, and the calling thread's stack of contexts is a chain
// of these objects, innermost first, reached through a per-thread pointer
// (no allocation, no lock, no system call).
class GExceptionLocation : private GNonCopyable {
public:
    // A plain text.
    explicit GExceptionLocation(const GString& text);
    // A message without arguments.
    explicit GExceptionLocation(int32_t id);
    // The path's native form as a plain text.
    explicit GExceptionLocation(const GPathName& path);
    // The message with the two paths' native forms as %1 and %2 ("Moving %1
    // to %2").
    GExceptionLocation(int32_t id, const GPathName& first, const GPathName& second);
    ~GExceptionLocation();

    // The description of the calling thread's innermost context; empty when
    // there is none.
    static GLngString GetLngDescription();

private:
    enum : size_t { cContextSpace = 4 * sizeof(void*) };

    // Makes this location the calling thread's innermost one.
    void Push();

    alignas(void*) unsigned char mContextSpace[cContextSpace];
    GExceptionContext* mContext;
    GExceptionLocation* mOuter;
};
