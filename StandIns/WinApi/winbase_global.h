#pragma once
// Global memory blocks, as the clipboard takes and gives them. A block is a
// handle to a header in front of its bytes, whatever the flags: GlobalLock
// gives the bytes, GlobalSize their number. Every call checks that the handle
// names a live block (ERROR_INVALID_HANDLE otherwise), so a freed or foreign
// handle is refused rather than read.
#include "wintypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null with ERROR_NOT_ENOUGH_MEMORY when the bytes cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes; each lock is counted.
LPVOID GlobalLock(HGLOBAL block);
// Nonzero while locks remain; 0 with last error NO_ERROR once the last lock
// went, or ERROR_NOT_LOCKED when there was none.
BOOL GlobalUnlock(HGLOBAL block);
// The size asked for at allocation; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL block);
// Null on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL block);
