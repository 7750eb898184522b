// Copying files and shortcuts.
#include <windows.h>

#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32Replacement.h"
#include "PWin32SystemException.h"

using namespace PWin32FileSystemText;

void PWin32FileSystemImp::CopyAndRenameFile(const GPathName& source, const GPathName& destination,
                                            bool overwrite, bool resolve)
{
    GExceptionLocation location(40076, source, destination);
    const GPathName from = resolve ? ResolveAlias(source) : source;
    // An existing shortcut at the destination is followed to its target.
    GPathName to = resolve && FileExists(destination) ? ResolveAlias(destination) : destination;
    const GPathName parent = to.GetBranch();
    if (!FolderExists(parent))
        CreateFolder(parent);
    if (IsAlias(from)) {
        if (to.GetExtension() != GString("lnk"))
            to.ReplaceLeaf(to.GetLeaf() + GString(".lnk"));
        const bool replaces = GFileSystemBase<PWin32FileSystemImp>::TryFileExists(to);
        if (replaces && !overwrite)
            throw GSimpleException(40015);
        // The source under another spelling: removing it would lose the
        // shortcut. Refused as CopyFileW refuses a file copied onto itself.
        if (replaces && IsSameEntry(from, to))
            throw PWin32SystemException(ERROR_SHARING_VIOLATION);
        CopyAlias(from, to);
        return;
    }
    const std::u16string fromText = ApiPath(from);
    if (!overwrite) {
        // Nothing is replaced: the copy fails on an existing file.
        const std::u16string toText = ApiPath(to);
        if (!CopyFileW(fromText.c_str(), toText.c_str(), TRUE))
            ThrowLastError();
        return;
    }
    RefuseCopyOver(from, to);
    PWin32Replacement::ReplaceFile(to, [&](const GPathName& beside) {
        const std::u16string besideText = ApiPath(beside);
        if (!CopyFileW(fromText.c_str(), besideText.c_str(), FALSE))
            ThrowLastError();
    });
}

void PWin32FileSystemImp::RefuseCopyOver(const GPathName& from, const GPathName& to)
{
    // As CopyFileW refuses a file copied onto itself.
    if (IsSameEntry(from, to))
        throw PWin32SystemException(ERROR_SHARING_VIOLATION);
    // As CopyFileW refuses to overwrite a hidden or system file with a copy
    // that would not be so: the copy written beside it never meets that.
    const DWORD kept = HiddenOrSystem(to);
    const DWORD source = GetFileAttributesW(ApiPath(from).c_str());
    if (source != INVALID_FILE_ATTRIBUTES && (kept & ~source))
        throw PWin32SystemException(ERROR_ACCESS_DENIED);
}

DWORD PWin32FileSystemImp::HiddenOrSystem(const GPathName& path)
{
    const DWORD present = GetFileAttributesW(ApiPath(path).c_str());
    if (present == INVALID_FILE_ATTRIBUTES || (present & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return present & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void PWin32FileSystemImp::CopyFileTo(const GPathName& file, const GPathName& folder,
                                     GPathName& result, bool overwrite)
{
    result = ResolveAlias(folder);
    result /= GPathName(IsAlias(file) ? file.GetLeafWithoutExtension() : file.GetLeaf());
    GExceptionLocation location(40076, file, result);
    CopyAndRenameFile(file, result, overwrite, true);
}
