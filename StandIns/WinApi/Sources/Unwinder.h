#pragma once
// The unwinder library (libunwind) behind stack capture and walking, loaded
// at run time with its symbols kept local, so that the C++ runtime's own
// exception unwinding never binds to it.
#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include "wintypes.h"

struct _CONTEXT;

namespace StandIn {

struct Unwinder {
    int (*captureContext)(unw_context_t* context);
    int (*initLocal)(unw_cursor_t* cursor, unw_context_t* context);
    int (*step)(unw_cursor_t* cursor);
    int (*getRegister)(unw_cursor_t* cursor, unw_regnum_t reg, unw_word_t* value);
    int (*procInfoByIp)(unw_addr_space_t space, unw_word_t ip, unw_proc_info_t* info, void* arg);
    unw_addr_space_t localSpace;
};

// The library, loaded on first use; null with ERROR_MOD_NOT_FOUND when it
// cannot be loaded.
const Unwinder* LoadUnwinder();

// The registers of the cursor's frame into the context (control and integer
// registers; those the unwinder does not know read 0).
void ContextFromCursor(const Unwinder& unwinder, unw_cursor_t& cursor, _CONTEXT& context);
// A context the unwinder can start from, holding the context's registers.
void UnwinderContextFrom(const _CONTEXT& context, unw_context_t& out);

}  // namespace StandIn
