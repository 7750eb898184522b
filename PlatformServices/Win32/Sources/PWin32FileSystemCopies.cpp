// Copying files and shortcuts.
#include <windows.h>

#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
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
        CopyAlias(from, to, replaces);
        return;
    }
    const std::u16string fromText = ApiPath(from);
    const std::u16string toText = ApiPath(to);
    if (!CopyFileW(fromText.c_str(), toText.c_str(), overwrite ? FALSE : TRUE))
        ThrowLastError();
}

void PWin32FileSystemImp::CopyFileTo(const GPathName& file, const GPathName& folder,
                                     GPathName& result, bool overwrite)
{
    result = ResolveAlias(folder);
    result /= GPathName(IsAlias(file) ? file.GetLeafWithoutExtension() : file.GetLeaf());
    GExceptionLocation location(40076, file, result);
    CopyAndRenameFile(file, result, overwrite, true);
}
