// File types: Windows keeps none beyond a file's extension.
#include "GFileType.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

const GFileType* PWin32FileSystemImp::GetFileTypePtr(const GPathName& path)
{
    return GFileType::GetFromExtension(ResolveAlias(path).GetExtension());
}

void PWin32FileSystemImp::SetFileType(GPathName& path, const GFileType& type, bool changeExtension)
{
    path = ResolveAlias(path);
    if (changeExtension && path.GetExtension() != type.GetExtension())
        RenameFile(path, path.GetLeaf(), &type, changeExtension);
}
