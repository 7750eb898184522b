// Loading the unwinder library and moving registers between its contexts and
// the Windows context.
#include "Unwinder.h"

#include <windows.h>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

#include "StandIn.h"

namespace {

template <class T>
bool Resolve(void* library, const char* name, T& target)
{
    // The dlsym result is cast to the field's own pointer type. A null result leaves the field
    // null and reports false.
    target = reinterpret_cast<T>(dlsym(library, name));
    return target != nullptr;
}

bool Load(StandIn::Unwinder& unwinder)
{
    // RTLD_NOW resolves everything at load, and RTLD_LOCAL keeps the library's symbols out of the
    // global lookup.
    void* library = dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    unw_addr_space_t* space = nullptr;
    // The && chain stops at the first symbol not found. Any absent symbol unloads the library and
    // leaves the unwinder unusable.
    const bool complete = Resolve(library, "_Ux86_64_getcontext", unwinder.captureContext) &&
                          Resolve(library, "_ULx86_64_init_local", unwinder.initLocal) &&
                          Resolve(library, "_ULx86_64_step", unwinder.step) &&
                          Resolve(library, "_ULx86_64_get_reg", unwinder.getRegister) &&
                          Resolve(library, "_ULx86_64_get_proc_info_by_ip", unwinder.procInfoByIp) &&
                          Resolve(library, "_ULx86_64_local_addr_space", space);
    if (!complete) {
        dlclose(library);
        return false;
    }
    // The symbol is a variable, so its value, the local address space, is copied out.
    unwinder.localSpace = *space;
    // Loaded once and kept for the process's life, as a system library.
    return true;
}

// Each slot ties one register to its unwinder number, its index in a ucontext's gregs, and its
// CONTEXT field.
struct RegisterSlot {
    unw_regnum_t unwinderRegister;
    int contextRegister;
    DWORD64 _CONTEXT::*field;
};

// The slots cover the sixteen general registers and RIP. Flags, segment and floating-point
// registers are not carried either way.
const RegisterSlot kRegisters[] = {
    {UNW_X86_64_RAX, REG_RAX, &_CONTEXT::Rax}, {UNW_X86_64_RCX, REG_RCX, &_CONTEXT::Rcx},
    {UNW_X86_64_RDX, REG_RDX, &_CONTEXT::Rdx}, {UNW_X86_64_RBX, REG_RBX, &_CONTEXT::Rbx},
    {UNW_X86_64_RSP, REG_RSP, &_CONTEXT::Rsp}, {UNW_X86_64_RBP, REG_RBP, &_CONTEXT::Rbp},
    {UNW_X86_64_RSI, REG_RSI, &_CONTEXT::Rsi}, {UNW_X86_64_RDI, REG_RDI, &_CONTEXT::Rdi},
    {UNW_X86_64_R8, REG_R8, &_CONTEXT::R8},    {UNW_X86_64_R9, REG_R9, &_CONTEXT::R9},
    {UNW_X86_64_R10, REG_R10, &_CONTEXT::R10}, {UNW_X86_64_R11, REG_R11, &_CONTEXT::R11},
    {UNW_X86_64_R12, REG_R12, &_CONTEXT::R12}, {UNW_X86_64_R13, REG_R13, &_CONTEXT::R13},
    {UNW_X86_64_R14, REG_R14, &_CONTEXT::R14}, {UNW_X86_64_R15, REG_R15, &_CONTEXT::R15},
    {UNW_X86_64_RIP, REG_RIP, &_CONTEXT::Rip},
};

}  // namespace

namespace StandIn {

const Unwinder* LoadUnwinder()
{
    static Unwinder unwinder;
    static bool loaded = false;
    static std::once_flag once;
    // call_once makes the load happen at most once per process, even with racing threads. A failed
    // load is remembered and never retried.
    std::call_once(once, [] { loaded = Load(unwinder); });
    if (!loaded)
        return Fail(ERROR_MOD_NOT_FOUND), nullptr;
    return &unwinder;
}

void ContextFromCursor(const Unwinder& unwinder, unw_cursor_t& cursor, CONTEXT& context)
{
    for (const RegisterSlot& slot : kRegisters) {
        unw_word_t value = 0;
        // A register the unwinder cannot read for this frame is written as 0, never left at its
        // old value.
        if (unwinder.getRegister(&cursor, slot.unwinderRegister, &value) != 0)
            value = 0;
        context.*slot.field = value;
    }
}

void UnwinderContextFrom(const CONTEXT& context, unw_context_t& out)
{
    // Everything outside the listed registers, flags and floating-point state included, starts out
    // zero.
    std::memset(&out, 0, sizeof out);
    for (const RegisterSlot& slot : kRegisters)
        out.uc_mcontext.gregs[slot.contextRegister] = greg_t(context.*slot.field);
    // The floating-point pointer is aimed at the zeroed area inside the same structure, so it is
    // not left null.
    out.uc_mcontext.fpregs = &out.__fpregs_mem;
}

}  // namespace StandIn
