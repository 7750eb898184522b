#pragma once
// Version resources of program files, read from PE32 and PE32+ images. A file
// that is no PE image (this platform's own ELF programs) has none.
#include "wintypes.h"

typedef UINT* PUINT;

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

#define VS_FFI_SIGNATURE 0xFEEF04BDu

// The bytes the version block of the file needs; 0 with the last error set
// (2 missing file, 193 no PE image or a damaged one, 1812 no resources, 1813
// no version resource).
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the version block into data; fails with 122 when `bytes` is smaller
// than the block.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD bytes, LPVOID data);
// Finds a value in a block from GetFileVersionInfoW: "\" the fixed
// information, "\VarFileInfo\Translation", "\StringFileInfo\<table>\<name>".
// Keys compare ignoring case. `units` is in bytes for binary values and in
// characters for texts.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT units);

#define GetFileVersionInfoSize GetFileVersionInfoSizeW
#define GetFileVersionInfo GetFileVersionInfoW
#define VerQueryValue VerQueryValueW
