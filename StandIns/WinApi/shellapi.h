#pragma once
// Shell file operations and shell file information.
#include "wintypes.h"

typedef void* HICON;
typedef WORD FILEOP_FLAGS;

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_CONFIRMMOUSE 0x0002
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NOCOPYSECURITYATTRIBS 0x0800
#define FOF_NORECURSION 0x1000
#define FOF_NO_CONNECTED_ELEMENTS 0x2000
#define FOF_WANTNUKEWARNING 0x4000
#define FOF_NO_UI (FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR)

typedef struct _SHFILEOPSTRUCTW {
    HWND hwnd;
    UINT wFunc;
    LPCWSTR pFrom;  // names, each ending in a zero unit, then one more zero
    LPCWSTR pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW, *LPSHFILEOPSTRUCTW;

// Only FO_DELETE: with FOF_ALLOWUNDO the files and folders go to the recycle
// bin (<root>/recycle_bin; items on network volumes are deleted, as Windows
// has no recycle bin there), otherwise they are deleted with their content.
// Nothing is ever shown. Returns 0, or a Windows error code (2 for a missing
// item, 32 for a file in use; 120 for other operations).
int SHFileOperationW(LPSHFILEOPSTRUCTW operation);

#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800

typedef struct _SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
} SHFILEINFOW;

// SHGFI_ATTRIBUTES: the SFGAO_* bits of an existing file or folder
// (SFGAO_LINK for a ".lnk" file, of any case); SHGFI_DISPLAYNAME: its name as
// given (a volume root's is its root, "C:"). Returns non-zero on success, 0
// for a missing path or other information asked for.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize,
                         UINT flags);

// Splits a command line by the Windows rules. The first argument is the
// program: up to the next double quote when the text starts with one (no
// escapes), else up to the first blank or tab; a line that starts with a
// blank or tab gives an empty program. The other arguments are separated by
// blanks and tabs outside double quotes; 2n backslashes before a double quote
// give n backslashes and the quote opens or closes a quoted part, 2n + 1 give
// n backslashes and a literal quote; other backslashes are literal; inside a
// quoted part two double quotes give one literal quote and close the part.
// An empty line gives the executable's path alone. The array and its texts
// are one block that the caller frees with LocalFree. Null count: null with
// ERROR_INVALID_PARAMETER.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);

#define SHFileOperation SHFileOperationW
#define SHFILEOPSTRUCT SHFILEOPSTRUCTW
#define LPSHFILEOPSTRUCT LPSHFILEOPSTRUCTW
#define SHGetFileInfo SHGetFileInfoW
#define SHFILEINFO SHFILEINFOW

// Shell execution is recorded, never run: each call appends a record (owner,
// verb, file, parameters, folder, show command, answer) to the ledger under
// the root that StandInShell.h reads. A file that is a web address (a scheme
// of two or more characters before ':') is taken as it is; any other file
// must exist, else the answer is ERROR_FILE_NOT_FOUND (2). Otherwise the
// answer is 42: above 32, as Windows answers a success.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand);

// Answers of the shell above that Windows gives as small numbers.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#define ERROR_NO_ASSOCIATION 1155L

// The program that opens the document, from the registry's associations: the
// extension's class (HKEY_CLASSES_ROOT\.<ext>) and that class's
// "shell\open\command", whose first word (or quoted part) names the program;
// %SystemRoot% and %windir% stand for C:\Windows, other %NAME% for the
// environment's value. The document must exist (2 otherwise; a relative one
// is looked for in `directory`); without an association the answer is
// SE_ERR_NOASSOC (31) and `result` empty. `result` holds MAX_PATH units: a
// program of MAX_PATH units or more is never cut to fit, the answer is
// SE_ERR_PNF (3) with ERROR_FILENAME_EXCED_RANGE and `result` empty.
HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result);

#define ShellExecute ShellExecuteW
#define FindExecutable FindExecutableW
