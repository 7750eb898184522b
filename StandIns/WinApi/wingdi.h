#pragma once
// The graphics device interface for offscreen drawing: display contexts of
// recorded windows, memory contexts, 32-bit bitmaps, solid brushes, filling
// and reading a bitmap's bits. Every context is 32 bits per pixel. Drawing
// calls not listed here are not offered; a caller that needs one fails the
// Windows way (error 120). Handles are checked: a stale or foreign handle
// fails with error 6.
#include "windef.h"
#include "wintypes.h"

typedef void* HGDIOBJ;
typedef struct HDC__* HDC;
typedef struct HBITMAP__* HBITMAP;
typedef struct HBRUSH__* HBRUSH;
typedef DWORD COLORREF;

#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

#define BI_RGB 0L
#define DIB_RGB_COLORS 0

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

// The display context of a window (Windows declares these two in winuser.h).
// Null for a window that is not recorded.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC context);

// A memory context holds a 1 x 1 bitmap of its own until another is
// selected; a bitmap is selected into one context at a time.
HDC CreateCompatibleDC(HDC context);
BOOL DeleteDC(HDC context);
// A 32-bit bitmap, black at first; null for a width or height below 1.
HBITMAP CreateCompatibleBitmap(HDC context, int width, int height);
// Selects a bitmap into a memory context: the object it replaces, null on
// failure. Other kinds of object are not offered (error 120).
HGDIOBJ SelectObject(HDC context, HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF color);
// A selected bitmap or a context's own bitmap cannot be deleted.
BOOL DeleteObject(HGDIOBJ object);
// Fills the rectangle (right and bottom excluded), clipped to the selected
// bitmap. Nonzero on success.
int FillRect(HDC context, const RECT* rect, HBRUSH brush);
// Copies rows of a bitmap not selected into any context as 32-bit BI_RGB
// pixels (blue, green, red, unused). The number of rows copied, 0 on
// failure. With null bits, only fills in the header's size fields.
int GetDIBits(HDC context, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
              UINT usage);
