#pragma once
// The native-API types the Win32 code needs to call ntdll functions it looks
// up at run time. The stand-in exports no ntdll: GetModuleHandleA("ntdll.dll")
// fails, and callers take their fall-backs.
#include "wintypes.h"

#define NTAPI

typedef LONG NTSTATUS;

#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#define STATUS_BUFFER_OVERFLOW ((NTSTATUS)0x80000005L)
#define STATUS_INFO_LENGTH_MISMATCH ((NTSTATUS)0xC0000004L)

typedef struct _IO_STATUS_BLOCK {
    union {
        NTSTATUS Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
} IO_STATUS_BLOCK, *PIO_STATUS_BLOCK;

// Only the class the Win32 code asks for.
typedef enum _FILE_INFORMATION_CLASS {
    FileStreamInformation = 22,
} FILE_INFORMATION_CLASS;
