// Offscreen drawing: contexts of recorded windows, memory contexts with
// their own 1 x 1 bitmap, selection rules, filling clipped to the bitmap,
// and the bits read back in either row order.
#include <gtest/gtest.h>

#include <windows.h>
#include <wingdi.h>

#include <vector>

#include "StandInWindows.h"

namespace {

HWND MakeWindow()
{
    return CreateWindowExW(0, u"Panel", u"Panel", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
}

BITMAPINFO Header(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

struct Surface {
    HDC window;
    HDC memory;
    HBITMAP bitmap;
    HGDIOBJ kept;
};

Surface MakeSurface(HWND owner, int width, int height)
{
    Surface s{};
    s.window = GetDC(owner);
    s.memory = CreateCompatibleDC(s.window);
    s.bitmap = CreateCompatibleBitmap(s.window, width, height);
    s.kept = SelectObject(s.memory, s.bitmap);
    return s;
}

void Fill(HDC context, RECT rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    EXPECT_NE(FillRect(context, &rect, brush), 0);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(Gdi, FilledBitmapReadTopDownAndBottomUp)
{
    HWND owner = MakeWindow();
    Surface s = MakeSurface(owner, 4, 3);
    ASSERT_NE(s.window, nullptr);
    ASSERT_NE(s.memory, nullptr);
    ASSERT_NE(s.bitmap, nullptr);
    ASSERT_NE(s.kept, nullptr);
    Fill(s.memory, {0, 0, 4, 3}, RGB(255, 0, 0));
    Fill(s.memory, {1, 0, 3, 1}, RGB(0, 0, 255));     // top row, middle two
    Fill(s.memory, {-5, 2, 99, 99}, RGB(1, 2, 3));    // clipped to the bottom row
    BITMAPINFO info = Header(4, -3);
    std::vector<uint32_t> bits(12, 0xdeadbeef);
    // A bitmap still selected gives no bits, as on Windows.
    EXPECT_EQ(GetDIBits(s.memory, s.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SelectObject(s.memory, s.kept), static_cast<HGDIOBJ>(s.bitmap));
    ASSERT_EQ(GetDIBits(s.memory, s.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
    const uint32_t red = 0x00ff0000, blue = 0x000000ff, dark = 0x00010203;
    EXPECT_EQ(bits, (std::vector<uint32_t>{red, blue, blue, red, red, red, red, red, dark, dark,
                                           dark, dark}));
    // Bottom-up: the last row first; rows from the second line on.
    info = Header(4, 3);
    std::vector<uint32_t> two(8, 0);
    ASSERT_EQ(GetDIBits(s.memory, s.bitmap, 1, 5, two.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(two, (std::vector<uint32_t>{red, red, red, red, red, blue, blue, red}));
    EXPECT_TRUE(DeleteObject(s.bitmap));
    EXPECT_TRUE(DeleteDC(s.memory));
    EXPECT_EQ(ReleaseDC(owner, s.window), 1);
    DestroyWindow(owner);
}

TEST(Gdi, HandlesAreChecked)
{
    HWND owner = MakeWindow();
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    Surface s = MakeSurface(owner, 2, 2);
    // A selected bitmap and a context's own bitmap are not deleted.
    EXPECT_FALSE(DeleteObject(s.bitmap));
    EXPECT_FALSE(DeleteObject(s.kept));
    // One context at a time.
    HDC other = CreateCompatibleDC(s.window);
    EXPECT_EQ(SelectObject(other, s.bitmap), nullptr);
    // Brushes are not selected here.
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    EXPECT_EQ(SelectObject(other, brush), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    // The window's own surface is not drawn on.
    const RECT all = {0, 0, 2, 2};
    EXPECT_EQ(FillRect(s.window, &all, brush), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(CreateCompatibleBitmap(s.window, 0, 5), nullptr);
    EXPECT_EQ(ReleaseDC(MakeWindow(), s.window), 0);  // not that window's
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // stale
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(s.memory));
    EXPECT_TRUE(DeleteObject(s.bitmap));  // freed when its context went
    EXPECT_FALSE(DeleteDC(s.memory));
    EXPECT_EQ(ReleaseDC(owner, s.window), 1);
    EXPECT_EQ(ReleaseDC(owner, s.window), 0);
    DestroyWindow(owner);
}

}  // namespace
