#pragma once
// The C runtime's wide access and permission calls, on WCHAR (char16_t)
// paths. As on Windows they work on the read-only attribute alone, which the
// stand-in keeps itself (StandInFiles.h): a file is writable unless it is
// read-only, and a folder is always readable and writable.
#include "wintypes.h"

// The permission bits of _wchmod (Windows keeps them in <sys/stat.h>).
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

// 0 when the file or folder exists and allows `mode`: 0 existence, 2 writing,
// 4 reading, 6 both. Otherwise -1 with errno: ENOENT for nothing there,
// EACCES for a read-only file asked for writing, EINVAL for a null path or
// another mode.
int _waccess(const WCHAR* path, int mode);

// Makes a file or folder read-only, or writable when `mode` has _S_IWRITE;
// the other attributes stay. 0, or -1 with errno: ENOENT for nothing there,
// EINVAL for a null path or a name Windows refuses, EACCES when the attribute
// cannot be kept.
int _wchmod(const WCHAR* path, int mode);
