#pragma once
// Shell folders. They lie under drive C: as on Windows 7 (64-bit), for the
// user STANDIN_LOGON: C:\Users\<logon>\AppData\Roaming, C:\ProgramData,
// C:\Windows\System32, ... The user's profile and temporary folders are
// private to the user (mode 0700).
#include "shobjidl.h"
#include "wintypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_PROGRAM_FILESX86 0x002A
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// The folder's path, at most MAX_PATH units with the terminator, into path.
// Every folder a Windows machine has is made when missing, whether or not
// CSIDL_FLAG_CREATE asks for it. An id the stand-in does not know gives
// E_INVALIDARG.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

#define SHGetFolderPath SHGetFolderPathW

// Whether the user has administrator rights: the stand-in's administrator is
// the superuser (effective user id 0).
BOOL IsUserAnAdmin();
