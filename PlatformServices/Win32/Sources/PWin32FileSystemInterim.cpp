/*
 * Creates and tests folders and files, and removes files, on absolute paths only, calling the
 * Win32 API directly. Each public function first refuses a relative path through RefuseRelative,
 * then converts the path into a UTF-16 buffer through Win32Path. AttributesOf separates "nothing
 * is there", which it returns as INVALID_FILE_ATTRIBUTES, from other failures, which it raises.
 * The results are true when the call changed the disk and false when the wanted state already
 * held. Any other Win32 error raises PWin32SystemException.
 */
#include "PWin32FileSystemInterim.h"

#include <windows.h>

#include "GBuffer.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "PWin32SystemException.h"

namespace {

GBuffer Win32Path(const GPathName& path)
{
    return path.GetWin32APIPathString().GetBuffer(GUnicodeEncoding::GetInstance());
}

// The pointer lives only as long as the buffer does. A temporary buffer, as in
// Units(Win32Path(folder)), stays alive until the end of the full expression, which covers the API
// call.
const WCHAR* Units(const GBuffer& buffer)
{
    return reinterpret_cast<const WCHAR*>(buffer.GetPtr());
}

// A missing parent folder counts as absence too, so a test such as C:\none\x.txt answers false
// instead of raising.
bool IsNotFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The attributes, or INVALID_FILE_ATTRIBUTES when nothing is there; other
// failures raise.
DWORD AttributesOf(const GBuffer& win32Path)
{
    const DWORD attributes = GetFileAttributesW(Units(win32Path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A failure that leaves no last error set is also treated as absence rather than raised.
        if (!IsNotFound(error) && error != 0)
            throw PWin32SystemException(int32_t(error));
    }
    return attributes;
}

void RefuseRelative(const GPathName& path)
{
    if (path.IsRelative())
        throw GSimpleException(40068);
}

}  // namespace

namespace PWin32FileSystemInterim {

bool FolderExists(const GPathName& folder)
{
    RefuseRelative(folder);
    const DWORD attributes = AttributesOf(Win32Path(folder));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolders(const GPathName& folder)
{
    RefuseRelative(folder);
    // False when the folder is already there. Ancestors are made first, so for C:\a\b\c with only
    // C:\a present the calls create b, then c, and return true.
    if (FolderExists(folder))
        return false;
    const GPathName parent = folder.GetBranch();
    // The root's branch is the root itself, so the comparison stops the climb there.
    if (parent != folder && !FolderExists(parent))
        MakeFolders(parent);
    if (CreateDirectoryW(Units(Win32Path(folder)), nullptr))
        return true;
    const DWORD error = GetLastError();
    // Someone else created the folder in the meantime: report it as already there. If a file holds
    // the name instead, the error is raised.
    if (error == ERROR_ALREADY_EXISTS && FolderExists(folder))
        return false;
    throw PWin32SystemException(int32_t(error));
}

bool FileExists(const GPathName& file)
{
    RefuseRelative(file);
    const DWORD attributes = AttributesOf(Win32Path(file));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeNewFile(const GPathName& file)
{
    RefuseRelative(file);
    const GPathName parent = file.GetBranch();
    if (!FolderExists(parent))
        MakeFolders(parent);
    // CREATE_NEW fails on an existing file instead of truncating it, which is what lets the
    // function answer false. The file is left empty.
    const HANDLE handle = CreateFileW(Units(Win32Path(file)), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS)
            return false;
        throw PWin32SystemException(int32_t(error));
    }
    CloseHandle(handle);
    return true;
}

bool RemoveExistingFile(const GPathName& file)
{
    RefuseRelative(file);
    const GBuffer path = Win32Path(file);
    const DWORD attributes = AttributesOf(path);
    // A missing path and a folder both answer false, without touching anything.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // DeleteFileW refuses read-only files, so the flag is cleared first.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(Units(path), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (DeleteFileW(Units(path)))
        return true;
    const DWORD error = GetLastError();
    // A failed delete puts the read-only flag back, so the file is left as it was found.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(Units(path), attributes);
    if (IsNotFound(error))
        return false;
    throw PWin32SystemException(int32_t(error));
}

}  // namespace PWin32FileSystemInterim
