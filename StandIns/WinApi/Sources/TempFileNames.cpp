// GetTempFileNameW: unique file names in a folder, the file created for the
// number the system chooses.
#include <windows.h>

#include <io.h>

#include <string>

namespace {

// Numbers are four hex digits; the search only uses 1 to 0xFFFF, which is cNumbers - 1 values, so
// a created name never uses number 0.
const UINT cNumbers = 0x10000;

std::u16string NameFor(const std::u16string& folder, const std::u16string& prefix, UINT number)
{
    static const char16_t cDigits[] = u"0123456789ABCDEF";
    std::u16string hex;
    // Digits are uppercase with no leading zeros, so 0x2A gives "2A". Number 0 still gives "0"
    // because the loop runs while hex is empty.
    for (UINT n = number; n != 0 || hex.empty(); n >>= 4)
        hex.insert(hex.begin(), cDigits[n & 0xF]);
    std::u16string name = folder;
    // A separator is added only when the folder is non-empty and does not already end in one. An
    // empty folder gives a name with no folder part.
    if (!name.empty() && name.back() != u'\\' && name.back() != u'/')
        name += u'\\';
    return name + prefix + hex + u".TMP";
}

bool CopyName(const std::u16string& name, LPWSTR out)
{
    // The output buffer is taken to hold MAX_PATH characters including the terminator. A longer
    // name sets ERROR_BUFFER_OVERFLOW and writes nothing.
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return false;
    }
    name.copy(out, name.size());
    out[name.size()] = 0;
    return true;
}

// Creates the file of the first free number from `start` on; 0 when none.
UINT CreateFirstFree(const std::u16string& folder, const std::u16string& prefix, UINT start, LPWSTR out)
{
    for (UINT tried = 0; tried < cNumbers - 1; ++tried) {
        // Numbers wrap from 0xFFFF back to 1. With start 0xFFFE, tries 0, 1 and 2 give 0xFFFE,
        // 0xFFFF, then (0xFFFD + 2) % 0xFFFF + 1 = 1.
        const UINT number = (start - 1 + tried) % (cNumbers - 1) + 1;
        const std::u16string name = NameFor(folder, prefix, number);
        // The name's length grows with the number of hex digits. A name too long to return stops
        // the search at once, with 0 and ERROR_BUFFER_OVERFLOW from CopyName.
        if (name.size() >= MAX_PATH)
            return CopyName(name, out), 0;
        // CREATE_NEW fails on an existing file, so one call both tests the name and claims it. The
        // empty file stays on disk for the caller.
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return CopyName(name, out) ? number : 0;
        }
        const DWORD error = GetLastError();
        // Any failure other than an existing file ends the search and keeps CreateFileW's last
        // error.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

}  // namespace

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName)
{
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string folder(pathName);
    const std::u16string prefix(prefixString ? prefixString : u"");
    if (unique != 0) {
        // With a caller's number, only its low 16 bits go into the name and no file is created,
        // yet the full unique value is returned.
        const UINT number = unique & 0xFFFF;
        return CopyName(NameFor(folder, prefix, number), tempFileName) ? unique : 0;
    }
    // Windows starts from the clock, so that processes seldom meet.
    const UINT start = UINT(GetTickCount64() ^ (GetCurrentProcessId() << 4)) % (cNumbers - 1) + 1;
    return CreateFirstFree(folder, prefix, start, tempFileName);
}
