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

// C run-time descriptors over Win32 file handles. _open_osfhandle takes over
// the handle (flags are kept as given) and answers a descriptor, or -1 with
// errno EBADF when it is not a file handle; _close closes the descriptor and
// the handle it took over (a delete-on-close file disappears then). _fdopen
// (declared in <stdio.h> on Windows) makes a stream whose fclose calls
// _close; the mode is "r", "w" or "a" with "+", "b" or "t" and truncates
// nothing. Null with errno EINVAL for another mode.
#include <cstdint>
#include <cstdio>
int _open_osfhandle(intptr_t osfhandle, int flags);
int _close(int fd);
FILE* _fdopen(int fd, const char* mode);

// A temporary file name "<path>\\<prefix><hex>.TMP" in `tempFileName` (room
// for MAX_PATH units). With `unique` 0 the number is chosen from the clock and
// the file is created empty (CREATE_NEW, the next number while one exists);
// otherwise only the name is made from the number's low 16 bits. The number,
// or 0 with the last error (3 for a missing folder, 111 for a name too long).
// The whole prefix is kept (Windows keeps three characters of it). Windows
// declares it with the file calls of <windows.h>; the only callers are the
// run-time descriptor users, so it is declared beside them here and the
// header every Win32 source includes stays as it was.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);
#define GetTempFileName GetTempFileNameW
