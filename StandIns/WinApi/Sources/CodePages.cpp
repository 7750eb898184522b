// Code-page conversions with the argument checks, flags and failures of the
// Windows calls.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <unicode/ustring.h>

#include "CodePageTable.h"
#include "StandIn.h"

namespace {

const DWORD kKnownMbFlags =
    MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
const DWORD kKnownWcFlags = WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_ERR_INVALID_CHARS |
                            WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
const char kCodePageDefaultChar = '?';

UINT CodePageSetting(const char* name, UINT fallback)
{
    const std::string text = StandIn::Setting(name, std::string());
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value == 0 || value > 0xFFFF)
        return fallback;
    return UINT(value);
}

UINT ResolveCodePage(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return GetACP();
    case CP_OEMCP:
        return GetOEMCP();
    case CP_MACCP:
        return 10000;
    default:
        return codePage;
    }
}

bool Overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes)
{
    const auto* pa = static_cast<const char*>(a);
    const auto* pb = static_cast<const char*>(b);
    return pa < pb + bBytes && pb < pa + aBytes;
}

// Sets the last error and gives the failure result of both calls.
int Failure(DWORD code)
{
    StandIn::Fail(code);
    return 0;
}

// Reads bytes of a table code page into `out` (or only counts the units when
// `out` is null); false at the first undefined sequence when `strict`, else
// such sequences read as the code page's default. Every byte or pair of bytes
// gives one unit, so `out` needs room for at most `count` units.
bool DecodeWithTable(const StandIn::CodePageTable& table, const unsigned char* in, size_t count,
                     bool strict, char16_t* out, size_t& length)
{
    length = 0;
    size_t i = 0;
    while (i < count) {
        const unsigned char byte = in[i];
        char16_t unit = StandIn::CodePageTable::kUndefined;
        size_t used = 1;
        if (table.IsLeadByte(byte)) {
            if (i + 1 < count) {
                unit = table.ToUnicode(byte, in[i + 1]);
                if (unit != StandIn::CodePageTable::kUndefined ||
                    StandIn::CodePageTable::IsTrailByte(in[i + 1]))
                    used = 2;
            }
        } else {
            unit = table.ToUnicode(byte);
        }
        if (unit == StandIn::CodePageTable::kUndefined) {
            if (strict)
                return false;
            unit = table.UnicodeDefaultChar();
        }
        if (out)
            out[length] = unit;
        ++length;
        i += used;
    }
    return true;
}

bool DecodeUtf8(const char* in, size_t count, bool strict, std::u16string& out)
{
    out.resize(count);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), int32_t(out.size()), &length, in, int32_t(count),
                         strict ? U_SENTINEL : 0xFFFD, nullptr, &error);
    if (U_FAILURE(error))
        return false;
    out.resize(size_t(length));
    return true;
}

// The replacement bytes: the caller's first character (one or two bytes) or
// the code page's own default.
std::string DefaultBytes(const StandIn::CodePageTable& table, LPCSTR defaultChar)
{
    if (!defaultChar)
        return std::string(1, kCodePageDefaultChar);
    const auto lead = static_cast<unsigned char>(defaultChar[0]);
    if (table.IsLeadByte(lead) && defaultChar[1] != '\0')
        return std::string(defaultChar, 2);
    return std::string(1, defaultChar[0]);
}

// Writes the bytes of the units into `out` (or only counts them when `out` is
// null); `out` needs room for two bytes per unit at most.
void EncodeWithTable(const StandIn::CodePageTable& table, const char16_t* in, size_t count,
                     const std::string& defaultBytes, char* out, size_t& length, bool& usedDefault)
{
    usedDefault = false;
    length = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char bytes[2];
        int used = table.FromUnicode(in[i], bytes);
        const unsigned char* from = bytes;
        if (used == 0) {
            // Also each half of a surrogate pair: no table page has them.
            from = reinterpret_cast<const unsigned char*>(defaultBytes.data());
            used = int(defaultBytes.size());
            usedDefault = true;
        }
        if (out)
            std::memcpy(out + length, from, size_t(used));
        length += size_t(used);
    }
}

bool EncodeUtf8(const char16_t* in, size_t count, bool strict, std::string& out)
{
    out.resize(count * 3);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), int32_t(out.size()), &length, in, int32_t(count),
                       strict ? U_SENTINEL : 0xFFFD, nullptr, &error);
    if (U_FAILURE(error))
        return false;
    out.resize(size_t(length));
    return true;
}

// Hands a result to the caller's buffer the Windows way: a size query with a
// zero count, ERROR_INSUFFICIENT_BUFFER when it does not fit.
template <class Char, class Text>
int Deliver(const Text& result, Char* buffer, int capacity)
{
    if (result.size() > size_t(INT32_MAX))
        return Failure(ERROR_INVALID_PARAMETER);
    const int length = int(result.size());
    if (capacity == 0)
        return length;
    if (length > capacity)
        return Failure(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, result.data(), result.size() * sizeof(Char));
    return length;
}

// ERROR_SUCCESS when the flags suit the code page, else the error to give.
DWORD CheckMbFlags(UINT codePage, DWORD flags)
{
    if (codePage == CP_UTF8)
        return (flags & ~DWORD(MB_ERR_INVALID_CHARS)) ? ERROR_INVALID_FLAGS : ERROR_SUCCESS;
    if ((flags & ~kKnownMbFlags) || ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE)))
        return ERROR_INVALID_FLAGS;
    if (flags & (MB_COMPOSITE | MB_USEGLYPHCHARS))
        return ERROR_CALL_NOT_IMPLEMENTED;
    return ERROR_SUCCESS;
}

DWORD CheckWcFlags(UINT codePage, DWORD flags, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (codePage == CP_UTF8) {
        if (flags & ~DWORD(WC_ERR_INVALID_CHARS))
            return ERROR_INVALID_FLAGS;
        return defaultChar || usedDefaultChar ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    }
    if ((flags & ~kKnownWcFlags) || (flags & WC_ERR_INVALID_CHARS))
        return ERROR_INVALID_FLAGS;
    if (flags & (WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR))
        return ERROR_CALL_NOT_IMPLEMENTED;
    return ERROR_SUCCESS;
}

}  // namespace

UINT GetACP()
{
    return CodePageSetting("STANDIN_ACP", 1252);
}

UINT GetOEMCP()
{
    return CodePageSetting("STANDIN_OEMCP", 437);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                        LPWSTR wide, int wideCount)
{
    if (!multiByte || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 ||
        (wideCount > 0 && !wide))
        return Failure(ERROR_INVALID_PARAMETER);
    const size_t count =
        multiByteCount == -1 ? std::strlen(multiByte) + 1 : size_t(multiByteCount);
    if (wideCount > 0 && Overlaps(multiByte, count, wide, size_t(wideCount) * sizeof(WCHAR)))
        return Failure(ERROR_INVALID_PARAMETER);
    codePage = ResolveCodePage(codePage);
    if (const DWORD error = CheckMbFlags(codePage, flags))
        return Failure(error);

    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    if (codePage == CP_UTF8) {
        std::u16string result;
        if (!DecodeUtf8(multiByte, count, strict, result))
            return Failure(ERROR_NO_UNICODE_TRANSLATION);
        return Deliver(result, wide, wideCount);
    }
    const StandIn::CodePageTable* table = StandIn::CodePageTable::Find(codePage);
    if (!table)
        return Failure(ERROR_CALL_NOT_IMPLEMENTED);
    if (count > size_t(INT32_MAX))
        return Failure(ERROR_INVALID_PARAMETER);
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByte);
    size_t length = 0;
    // Room for every unit there can be: straight into the caller's buffer.
    // Otherwise counted first, so that a buffer too small is left alone.
    const bool fits = size_t(wideCount) >= count;
    if (!DecodeWithTable(*table, bytes, count, strict, fits ? wide : nullptr, length))
        return Failure(ERROR_NO_UNICODE_TRANSLATION);
    if (wideCount == 0 || fits)
        return int(length);
    if (length > size_t(wideCount))
        return Failure(ERROR_INSUFFICIENT_BUFFER);
    DecodeWithTable(*table, bytes, count, strict, wide, length);
    return int(length);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                        LPSTR multiByte, int multiByteCount, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar)
{
    if (!wide || wideCount == 0 || wideCount < -1 || multiByteCount < 0 ||
        (multiByteCount > 0 && !multiByte))
        return Failure(ERROR_INVALID_PARAMETER);
    const size_t count = wideCount == -1 ? StandIn::Length(wide) + 1 : size_t(wideCount);
    if (multiByteCount > 0 &&
        Overlaps(wide, count * sizeof(WCHAR), multiByte, size_t(multiByteCount)))
        return Failure(ERROR_INVALID_PARAMETER);
    codePage = ResolveCodePage(codePage);
    if (const DWORD error = CheckWcFlags(codePage, flags, defaultChar, usedDefaultChar))
        return Failure(error);

    if (codePage == CP_UTF8) {
        std::string result;
        if (!EncodeUtf8(wide, count, (flags & WC_ERR_INVALID_CHARS) != 0, result))
            return Failure(ERROR_NO_UNICODE_TRANSLATION);
        return Deliver(result, multiByte, multiByteCount);
    }
    const StandIn::CodePageTable* table = StandIn::CodePageTable::Find(codePage);
    if (!table)
        return Failure(ERROR_CALL_NOT_IMPLEMENTED);
    bool usedDefault = false;
    const std::string defaultBytes = DefaultBytes(*table, defaultChar);
    size_t length = 0;
    // As in MultiByteToWideChar: straight into a buffer with room for two
    // bytes a unit, else counted first.
    const bool fits = size_t(multiByteCount) >= 2 * count;
    EncodeWithTable(*table, wide, count, defaultBytes, fits ? multiByte : nullptr, length, usedDefault);
    if (usedDefaultChar)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    if (length > size_t(INT32_MAX))
        return Failure(ERROR_INVALID_PARAMETER);
    if (multiByteCount == 0 || fits)
        return int(length);
    if (length > size_t(multiByteCount))
        return Failure(ERROR_INSUFFICIENT_BUFFER);
    EncodeWithTable(*table, wide, count, defaultBytes, multiByte, length, usedDefault);
    return int(length);
}
