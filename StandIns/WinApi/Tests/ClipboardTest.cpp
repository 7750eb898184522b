// Global memory blocks and the session clipboard of the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "HelperProcess.h"
#include "TestChild.h"

namespace {

HGLOBAL BlockOf(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::string BytesOf(HANDLE block)
{
    const char* data = static_cast<const char*>(GlobalLock(block));
    std::string bytes(data, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

// Puts one format on the emptied clipboard; the clipboard's answer.
bool Put(UINT format, const std::string& bytes)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const bool put = SetClipboardData(format, BlockOf(bytes)) != nullptr;
    CloseClipboard();
    return put;
}

std::string Get(UINT format)
{
    if (!OpenClipboard(nullptr))
        return "<not opened>";
    HANDLE block = GetClipboardData(format);
    const std::string bytes = block ? BytesOf(block) : "<absent>";
    CloseClipboard();
    return bytes;
}

TEST(GlobalMemory, BlocksKeepTheirSizeZeroedBytesAndLockCount)
{
    HGLOBAL block = GlobalAlloc(GHND, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 5u);
    const char* first = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first, 5), std::string(5, '\0'));
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_TRUE(GlobalUnlock(block)) << "one lock remains";
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR)) << "the last lock went";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, AFreedOrForeignHandleIsRefused)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    ASSERT_EQ(GlobalFree(block), nullptr);
    int local = 0;
    for (HGLOBAL wrong : {block, static_cast<HGLOBAL>(&local), HGLOBAL(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalSize(wrong), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalLock(wrong), nullptr);
        EXPECT_EQ(GlobalFree(wrong), wrong);
    }
}

TEST(Clipboard, CallsNeedTheClipboardOpenByThisThread)
{
    SetLastError(0);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    EXPECT_FALSE(EmptyClipboard());
    HGLOBAL block = BlockOf("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    GlobalFree(block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr)) << "the opening thread again";
    DWORD otherThread = 0;
    std::thread([&] {
        otherThread = OpenClipboard(nullptr) ? 0 : GetLastError();
    }).join();
    EXPECT_EQ(otherThread, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "no delayed rendering";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, FormatsAreKeptTogetherUntilEmptied)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL text = BlockOf(std::string("ab\0", 3));
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, BlockOf(std::string("a\0b\0\0\0", 6))), nullptr);
    EXPECT_EQ(BytesOf(GetClipboardData(CF_TEXT)), std::string("ab\0", 3)) << "while still open";
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "asked without opening";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_EQ(Get(CF_UNICODETEXT), std::string("a\0b\0\0\0", 6));
    EXPECT_EQ(Get(CF_OEMTEXT), "<absent>");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST(Clipboard, IsSharedByTheProcessesOfOneSessionOnly)
{
    ASSERT_TRUE(Put(CF_TEXT, "parent"));
    EXPECT_EQ(RunInChild([] { return Get(CF_TEXT); }), "parent");
    EXPECT_EQ(RunInChild([] { return Put(CF_TEXT, "child") ? "put" : "failed"; }), "put");
    EXPECT_EQ(Get(CF_TEXT), "child");
    EXPECT_EQ(RunInChild([] {
                  setenv("STANDIN_SESSION", "2", 1);
                  return IsClipboardFormatAvailable(CF_TEXT) ? "seen" : "unseen";
              }),
              "unseen");
}

TEST(Clipboard, AnotherProcessCannotOpenItWhileOneHoldsIt)
{
    ASSERT_TRUE(Put(CF_TEXT, "kept"));
    {
        HelperProcess holder(WINAPI_CLIPBOARD_HOLDER);
        ASSERT_TRUE(holder.Started());
        SetLastError(0);
        EXPECT_FALSE(OpenClipboard(nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_EQ(holder.Reap(), 0);
    }
    EXPECT_EQ(Get(CF_TEXT), "kept");
    // Held here, a second process is refused.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(RunInChild([] { return OpenClipboard(nullptr) ? "opened" : std::to_string(GetLastError()); }),
              "5");
    EXPECT_TRUE(CloseClipboard());
}

}  // namespace
