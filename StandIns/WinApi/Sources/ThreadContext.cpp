// Capturing the calling thread's context through the unwinder library.
#include <windows.h>

#include <cstring>

#include "FailureSwitch.h"
#include "StandIn.h"
#include "Unwinder.h"

namespace {

// The context of the frame `skip` frames out from this one. Not inlined, so
// that the frames counted are real ones.
__attribute__((noinline)) bool CaptureOuterContext(int skip, CONTEXT& context)
{
    const StandIn::Unwinder* unwinder = StandIn::LoadUnwinder();
    if (!unwinder)
        return false;
    unw_context_t here;
    unw_cursor_t cursor;
    if (unwinder->captureContext(&here) != 0 || unwinder->initLocal(&cursor, &here) != 0)
        return false;
    for (int i = 0; i < skip; ++i)
        if (unwinder->step(&cursor) <= 0)
            return false;
    const DWORD flags = context.ContextFlags;
    StandIn::ContextFromCursor(*unwinder, cursor, context);
    context.ContextFlags = flags;
    return true;
}

void ClearRegisters(CONTEXT& context)
{
    const DWORD flags = context.ContextFlags;
    std::memset(&context, 0, sizeof context);
    context.ContextFlags = flags;
}

}  // namespace

__attribute__((noinline)) VOID WINAPI RtlCaptureContext(PCONTEXT context)
{
    ClearRegisters(*context);
    // Out of the helper and out of this call: the caller's frame. The empty
    // statement after the call keeps it from becoming a jump that would take
    // this frame away.
    CaptureOuterContext(2, *context);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) BOOL GetThreadContext(HANDLE thread, LPCONTEXT context)
{
    if (!context)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (thread != GetCurrentThread() || StandIn::CallFails("GetThreadContext"))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    ClearRegisters(*context);
    const bool captured = CaptureOuterContext(2, *context);
    asm volatile("" ::: "memory");
    return captured ? TRUE : FALSE;
}
