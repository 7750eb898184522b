#pragma once
// The session clipboard as the Windows calls see it: raw blocks read and put
// with the stand-in's clipboard calls, independently of PWin32Clipboard.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

namespace ClipboardTests {

// The format's whole block, terminators included; nullopt when absent or
// when the clipboard cannot be opened.
inline std::optional<std::string> RawFormat(UINT format)
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE block = GetClipboardData(format)) {
        const char* data = static_cast<const char*>(GlobalLock(block));
        bytes = std::string(data, GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

// Empties the clipboard and puts exactly these bytes as the format.
inline bool PutRaw(UINT format, const std::string& bytes)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    const bool put = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    return put;
}

inline std::string Utf16Bytes(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

}  // namespace ClipboardTests
