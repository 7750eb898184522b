// StackWalk64 over the unwinder library. A walk keeps its cursor per thread
// between calls, so that every frame after the first is reached by one step
// from the frame before (return addresses are then looked up as calls, not as
// the next instruction).
#include <dbghelp.h>

#include "StandIn.h"
#include "Unwinder.h"

namespace {

struct Walk {
    DWORD64 tag = 0;  // marks the frames of this walk in STACKFRAME64.Reserved[0]
    DWORD64 pc = 0;   // the frame given last
    DWORD64 sp = 0;
    unw_context_t start;
    unw_cursor_t cursor;
};

thread_local Walk tWalk;
thread_local DWORD64 tNextTag = 0;

bool Continues(const Walk& walk, const STACKFRAME64& frame)
{
    return walk.tag != 0 && frame.Reserved[0] == walk.tag && frame.AddrPC.Offset == walk.pc &&
           frame.AddrStack.Offset == walk.sp;
}

void SetAddress(ADDRESS64& address, DWORD64 offset)
{
    address.Offset = offset;
    address.Segment = 0;
    address.Mode = AddrModeFlat;
}

// Gives the cursor's frame in the frame record and the context.
void Report(const StandIn::Unwinder& unwinder, Walk& walk, STACKFRAME64& frame, CONTEXT& context)
{
    const DWORD flags = context.ContextFlags;
    StandIn::ContextFromCursor(unwinder, walk.cursor, context);
    context.ContextFlags = flags;
    SetAddress(frame.AddrPC, context.Rip);
    SetAddress(frame.AddrFrame, context.Rbp);
    SetAddress(frame.AddrStack, context.Rsp);
    SetAddress(frame.AddrReturn, 0);
    frame.Reserved[0] = walk.tag;
    walk.pc = context.Rip;
    walk.sp = context.Rsp;
}

void CallRoutines(HANDLE process, DWORD64 pc, PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccess,
                  PGET_MODULE_BASE_ROUTINE64 getModuleBase)
{
    if (functionTableAccess)
        functionTableAccess(process, pc);
    if (getModuleBase)
        getModuleBase(process, pc);
}

}  // namespace

BOOL StackWalk64(DWORD machineType, HANDLE process, HANDLE thread, LPSTACKFRAME64 stackFrame, PVOID contextRecord,
                 PREAD_PROCESS_MEMORY_ROUTINE64, PFUNCTION_TABLE_ACCESS_ROUTINE64 functionTableAccessRoutine,
                 PGET_MODULE_BASE_ROUTINE64 getModuleBaseRoutine, PTRANSLATE_ADDRESS_ROUTINE64)
{
    if (machineType != IMAGE_FILE_MACHINE_AMD64 || !stackFrame || !contextRecord)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (process != GetCurrentProcess() || thread != GetCurrentThread())
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    const StandIn::Unwinder* unwinder = StandIn::LoadUnwinder();
    if (!unwinder)
        return FALSE;
    CONTEXT& context = *static_cast<CONTEXT*>(contextRecord);
    Walk& walk = tWalk;
    if (Continues(walk, *stackFrame)) {
        if (unwinder->step(&walk.cursor) <= 0) {
            walk.tag = 0;
            return StandIn::Fail(ERROR_NO_MORE_ITEMS), FALSE;
        }
    } else {
        StandIn::UnwinderContextFrom(context, walk.start);
        if (context.Rip == 0 || unwinder->initLocal(&walk.cursor, &walk.start) != 0)
            return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
        walk.tag = ++tNextTag;
    }
    Report(*unwinder, walk, *stackFrame, context);
    CallRoutines(process, stackFrame->AddrPC.Offset, functionTableAccessRoutine, getModuleBaseRoutine);
    return TRUE;
}
