#include "PWinPlatformEncoding.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

const char cDescriptionPrefix[] = "WinPlatformEncoding_CodePage";
// Strict first: an invalid sequence fails the call and is retried permissively.
const DWORD cStrictFlags = MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
const DWORD cPermissiveFlags = MB_PRECOMPOSED;

const WCHAR* Units(const GBuffer& buffer)
{
    return reinterpret_cast<const WCHAR*>(buffer.GetPtr());
}

}  // namespace

PWinPlatformEncoding::PWinPlatformEncoding(int32_t codePage)
    : mCodePage(codePage), mDescription(cDescriptionPrefix)
{
    mDescription += GBuffer(codePage);
    // Asked once: text scanners ask for every byte. The question must not
    // disturb the caller's last error for a code page the system lacks.
    const DWORD lastError = GetLastError();
    for (int byte = 0; byte < 256; ++byte)
        mLeadBytes[byte] = IsDBCSLeadByteEx(UINT(codePage), BYTE(byte)) != FALSE;
    SetLastError(lastError);
}

bool PWinPlatformEncoding::IsLeadByte(unsigned char byte) const
{
    return mLeadBytes[byte];
}

PWinPlatformEncoding::~PWinPlatformEncoding() = default;

const GBuffer& PWinPlatformEncoding::GetASCIIDescription() const
{
    return mDescription;
}

int32_t PWinPlatformEncoding::ConvertTo(const GBuffer& src, const GUnicodeEncoding*,
                                        GBuffer& dst) const
{
    dst.Clear();
    const int32_t count = src.GetLength();
    if (count == 0)
        return 1;
    // Every byte gives at most one unit; beyond this the output could not be
    // held in a buffer.
    if (count > INT32_MAX / 2 - 2)
        return 4;
    dst.SetLength(2 * count);
    const LPCSTR bytes = reinterpret_cast<LPCSTR>(src.GetPtr());
    auto* units = reinterpret_cast<LPWSTR>(dst.GetWritePtr());
    int32_t result = 1;
    int written = MultiByteToWideChar(UINT(mCodePage), cStrictFlags, bytes, count, units, count);
    if (written == 0) {
        written = MultiByteToWideChar(UINT(mCodePage), cPermissiveFlags, bytes, count, units, count);
        result = 4;
    }
    if (written <= 0) {
        dst.Clear();
        return 4;
    }
    dst.SetLength(2 * written);
    return result;
}

int32_t PWinPlatformEncoding::ConvertFromUnicode(const GBuffer& utf16, GBuffer& dst) const
{
    dst.Clear();
    const int32_t units = utf16.GetLength() / 2;
    if (units == 0)
        return 1;
    // Two bytes per unit suffice: no character of a Windows ANSI code page
    // takes more than two bytes.
    const int32_t capacity = 2 * units;
    dst.SetLength(capacity);
    // Terminated, so that a platform that reads a double-byte default
    // character never reads past it.
    const char defaultCharacter[2] = {sDefaultCharacter, '\0'};
    BOOL usedDefault = FALSE;
    const int written =
        WideCharToMultiByte(UINT(mCodePage), 0, Units(utf16), units,
                            reinterpret_cast<LPSTR>(dst.GetWritePtr()), capacity,
                            defaultCharacter, &usedDefault);
    if (written <= 0) {
        dst.Clear();
        return 4;
    }
    dst.SetLength(written);
    return usedDefault ? 2 : 1;
}

GBuffer& PWinPlatformEncoding::ComposeUnicode(GBuffer& text) const
{
    const int32_t units = text.GetLength() / 2;
    if (units == 0)
        return text;
    // Nothing below U+0300 combines with the character before it.
    const WCHAR* at = Units(text);
    if (std::all_of(at, at + units, [](WCHAR unit) { return unit < 0x300; }))
        return text;
    const int needed = FoldStringW(MAP_PRECOMPOSED, Units(text), units, nullptr, 0);
    if (needed <= 0)
        return text;
    // The input must stay readable while the buffer is rewritten.
    const GBuffer source(text);
    text.SetLength(2 * needed);
    // One unit more than needed: the buffer's two trailing zero bytes.
    const int written = FoldStringW(MAP_PRECOMPOSED, Units(source), units,
                                    reinterpret_cast<LPWSTR>(text.GetWritePtr()), needed + 1);
    if (written <= 0) {
        text = source;
        return text;
    }
    text.SetLength(2 * written);
    return text;
}
