#include "GVariableSubstitutionImp.h"

#include "GASCIIEncoding.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

namespace {

struct Folder {
    int32_t flag;
    int32_t specialPath;
    const GBuffer* token;
};

// In the order of replacement.
const Folder cFolders[] = {
    {GVariableSubstitutionImp::kGlobalPreferences, -3,
     &GVariableSubstitutionImp::cBuffer_QuorvelGlobalPreferences},
    {GVariableSubstitutionImp::kUserPreferences, -4,
     &GVariableSubstitutionImp::cBuffer_QuorvelUserPreferences},
    {GVariableSubstitutionImp::kSystemGlobalTemp, -2, &GVariableSubstitutionImp::cBuffer_SystemGlobalTemp},
    {GVariableSubstitutionImp::kResourceFolder, 11, &GVariableSubstitutionImp::cBuffer_QuorvelResourceFolder},
};

GString FolderText(const Folder& folder)
{
    return GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(folder.specialPath).GetCrossPlatformString();
}

GString TokenText(const Folder& folder)
{
    return GString(*folder.token, GASCIIEncoding::GetInstance(), true);
}

}  // namespace

GVariableSubstitutionImp::GVariableSubstitutionImp(int32_t flags) : mFlags(PathNameTypes(flags)) {}

void GVariableSubstitutionImp::ToVariables(GString& text)
{
    for (const Folder& folder : cFolders)
        if (mFlags & folder.flag)
            text.Replace(0, FolderText(folder), TokenText(folder));
}

void GVariableSubstitutionImp::FromVariables(GString& text)
{
    for (const Folder& folder : cFolders)
        if (mFlags & folder.flag)
            text.Replace(0, TokenText(folder), FolderText(folder));
}

bool GVariableSubstitutionImp::WillProcessStringTypes(StringType type)
{
    return (type & kPathNameString) != 0;
}
