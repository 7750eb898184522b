#pragma once
#include <cstdint>

#include "GLngString.h"
#include "GNonCopyable.h"
#include "GThreadLocalTable.h"

class GExceptionContext;
class GPathName;
class GString;

// Names what the calling thread is doing for the length of a scope: an
// exception created inside the scope takes the innermost such context of its
// thread as its location. The object keeps pointers to the caller's text or
// paths, which must outlive it.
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
    // Appends the context to the calling thread's stack, which owns it from
    // then on.
    static void Push(GExceptionContext* context);
    // One stack of contexts per thread, innermost last. Made on first use, so
    // that exceptions raised while other modules' statics are built find it.
    static GThreadLocalTable<GExceptionContext*>& ContextStack();
};
