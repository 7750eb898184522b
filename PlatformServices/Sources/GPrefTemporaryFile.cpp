#include "GPrefTemporaryFile.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "GBuffer.h"
#include "GString.h"
#include "../Win32/Sources/PWin32FileSystemText.h"
#include "PWin32Replacement.h"
#include "PWin32SystemException.h"

namespace {

using PWin32FileSystemText::ApiPath;
using PWin32FileSystemText::Wide;

const char16_t cSuffix[] = u".tmp";
// Numbers drawn before the creation gives up; each one taken already is
// another writer's or a leftover.
const int cAttempts = 1000;

// Numbers of this process's temporaries; with the process id they make names
// that no other live writer on this machine draws.
std::atomic<uint32_t> sNextNumber(0);

std::u16string Decimal(uint64_t value)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

GPathName Beside(const GPathName& target, const std::u16string& tail)
{
    const std::u16string leaf = Wide(target.GetLeaf()) + tail;
    GPathName sibling = target;
    sibling.ReplaceLeaf(GString(reinterpret_cast<const unsigned char*>(leaf.data()), int32_t(2 * leaf.size()),
                                GUnicodeEncoding::GetInstance(), true));
    return sibling;
}

// Whether `name` is "<leaf>.<digits>-<digits>.tmp", a name this class makes.
bool IsTemporaryName(const std::u16string& name, const std::u16string& leaf)
{
    const std::u16string suffix(cSuffix);
    if (name.size() <= leaf.size() + 1 + suffix.size() || name.compare(0, leaf.size(), leaf) != 0 ||
        name[leaf.size()] != u'.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::u16string middle = name.substr(leaf.size() + 1, name.size() - leaf.size() - 1 - suffix.size());
    const size_t dash = middle.find(u'-');
    if (dash == 0 || dash == std::u16string::npos || dash + 1 == middle.size())
        return false;
    for (size_t i = 0; i < middle.size(); ++i)
        if (i != dash && (middle[i] < u'0' || middle[i] > u'9'))
            return false;
    return true;
}

uint64_t Ticks(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Not written for the stale age: a live writer writes its whole text at once.
bool IsStale(const WIN32_FIND_DATAW& entry, uint64_t now)
{
    const uint64_t written = Ticks(entry.ftLastWriteTime);
    return written <= now && now - written >= uint64_t(GPrefTemporaryFile::GetStaleAge()) * 10000000u;
}

// Removes the file only when nobody holds it open: the open shares nothing,
// so that it fails while a writer holds its temporary, and the file goes
// when this handle closes.
void RemoveIfNobodyHoldsIt(const GPathName& path)
{
    const HANDLE handle = CreateFileW(ApiPath(path).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

}  // namespace

GPrefTemporaryFile::GPrefTemporaryFile(const GPathName& target) : mTarget(target), mHandle(INVALID_HANDLE_VALUE)
{
    const std::u16string process = u"." + Decimal(GetCurrentProcessId()) + u"-";
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < cAttempts && mHandle == INVALID_HANDLE_VALUE; ++attempt) {
        mPath = Beside(target, process + Decimal(sNextNumber++) + cSuffix);
        // Shared for deletion only: the rename needs it, and nobody else may
        // open the file while this writer holds it.
        mHandle = CreateFileW(ApiPath(mPath).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (mHandle != INVALID_HANDLE_VALUE)
            return;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    throw PWin32SystemException(int32_t(error));
}

GPrefTemporaryFile::~GPrefTemporaryFile()
{
    // Still here: this writer's own file, removed while it is held.
    if (!mPath.IsEmpty())
        DeleteFileW(ApiPath(mPath).c_str());
    CloseHandle(mHandle);
}

void GPrefTemporaryFile::Write(const GBuffer& bytes)
{
    const unsigned char* data = bytes.GetPtr();
    int32_t left = bytes.GetLength();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(mHandle, data, DWORD(left), &written, nullptr))
            throw PWin32SystemException(int32_t(GetLastError()));
        if (written == 0)
            throw PWin32SystemException(int32_t(ERROR_WRITE_FAULT));
        data += written;
        left -= int32_t(written);
    }
}

void GPrefTemporaryFile::RenameOverTarget(bool targetExists)
{
    PWin32Replacement::PutStoreInPlace(mPath, PWin32Replacement::StoreTarget{mTarget, targetExists});
    mPath.Clear();
}

bool GPrefTemporaryFile::RenameToFreeName(const GPathName& name)
{
    if (!PWin32Replacement::RenameToFreeName(mPath, name))
        return false;
    mPath.Clear();
    return true;
}

void GPrefTemporaryFile::RemoveStale(const GPathName& target)
{
    const std::u16string leaf = Wide(target.GetLeaf());
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(ApiPath(Beside(target, u".*" + std::u16string(cSuffix))).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(entry.cFileName));
        // Links and folders are never of this class's making.
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
            !IsTemporaryName(name, leaf) || !IsStale(entry, Ticks(now)))
            continue;
        RemoveIfNobodyHoldsIt(Beside(target, name.substr(leaf.size())));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}
