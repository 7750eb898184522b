#pragma once
// The process's error mode.
#include "wintypes.h"

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000

// Sets the process-wide error mode and returns the previous one. Nothing is
// ever shown here, so the mode is only kept.
UINT SetErrorMode(UINT mode);
