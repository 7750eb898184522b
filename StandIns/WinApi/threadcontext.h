#pragma once
// A thread's processor context (x86-64) and its capture.
#include "wintypes.h"

#define CONTEXT_AMD64 0x00100000L
#define CONTEXT_CONTROL (CONTEXT_AMD64 | 0x1L)
#define CONTEXT_INTEGER (CONTEXT_AMD64 | 0x2L)
#define CONTEXT_FLOATING_POINT (CONTEXT_AMD64 | 0x8L)
#define CONTEXT_FULL (CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT)

// Only the control and integer registers: a capture fills the instruction,
// stack and frame pointers and the registers a callee preserves (Rbx, Rbp,
// R12 to R15); the others read 0. Floating-point state is not kept.
typedef struct _CONTEXT {
    DWORD ContextFlags;
    DWORD EFlags;
    DWORD64 Rax;
    DWORD64 Rcx;
    DWORD64 Rdx;
    DWORD64 Rbx;
    DWORD64 Rsp;
    DWORD64 Rbp;
    DWORD64 Rsi;
    DWORD64 Rdi;
    DWORD64 R8;
    DWORD64 R9;
    DWORD64 R10;
    DWORD64 R11;
    DWORD64 R12;
    DWORD64 R13;
    DWORD64 R14;
    DWORD64 R15;
    DWORD64 Rip;
} CONTEXT, *PCONTEXT, *LPCONTEXT;

// The caller's context as it will be when this call has returned. Kernel32
// exports it: callers find it through GetProcAddress. Without the unwinder
// library the context is left all zero.
VOID WINAPI RtlCaptureContext(PCONTEXT context);

// For the calling thread (GetCurrentThread()) the caller's context, as
// RtlCaptureContext gives it; another thread's context cannot be read here
// (ERROR_CALL_NOT_IMPLEMENTED).
BOOL GetThreadContext(HANDLE thread, LPCONTEXT context);
