#pragma once
// The cryptography API's random generator: BCryptGenRandom with the system's
// preferred generator, answered by the kernel's (getrandom). No algorithm
// providers exist here, so a call must ask for the preferred generator with a
// null handle.
#include "wintypes.h"

typedef LONG NTSTATUS;
typedef UCHAR* PUCHAR;
typedef void* BCRYPT_ALG_HANDLE;

#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x00000002

#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#define STATUS_UNSUCCESSFUL ((NTSTATUS)0xC0000001L)
#define STATUS_INVALID_HANDLE ((NTSTATUS)0xC0000008L)
#define STATUS_INVALID_PARAMETER ((NTSTATUS)0xC000000DL)

#define BCRYPT_SUCCESS(Status) (((NTSTATUS)(Status)) >= 0)

// Fills the buffer with bytes of the kernel's cryptographic generator.
// STATUS_INVALID_HANDLE for a handle (or a null handle without the
// preferred-generator flag), STATUS_INVALID_PARAMETER for a null buffer with
// a count, STATUS_UNSUCCESSFUL when the kernel gives no bytes (or
// STANDIN_FAIL names the call).
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG count, ULONG flags);
