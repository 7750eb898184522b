#pragma once
// The clipboard of the session: one per STANDIN_ROOT and STANDIN_SESSION,
// shared by every process of that root and session (files under
// <root>/clipboard/<session>). One process at a time has it open: opening
// fails with ERROR_ACCESS_DENIED while another process (or another thread of
// this one) holds it. The owner window is not kept.
//
// Formats are stored as they are set; Windows would also offer CF_TEXT for
// CF_UNICODETEXT and the reverse, the stand-in converts nothing. Delayed
// rendering (a null block) is not supported (ERROR_CALL_NOT_IMPLEMENTED).
// Blocks given to SetClipboardData and handed out by GetClipboardData belong
// to the clipboard: they stay valid until this process empties the clipboard
// or opens it again, and are freed then.
#include "wintypes.h"

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

BOOL OpenClipboard(HWND owner);
// ERROR_CLIPBOARD_NOT_OPEN unless this thread has it open.
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Stores the block's bytes (GlobalSize of them) as the format's data and
// takes the block; gives the block back, or null.
HANDLE SetClipboardData(UINT format, HANDLE block);
// A block holding the format's bytes, or null (last error 0 when the format
// is absent).
HANDLE GetClipboardData(UINT format);
// Needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
