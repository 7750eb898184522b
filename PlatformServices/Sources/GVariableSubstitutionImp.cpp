#include "GVariableSubstitutionImp.h"

#include "GASCIIEncoding.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

namespace {

// Borrowed static texts: the constants take no memory from the allocator at
// load.
GBuffer StaticToken(const char* text)
{
    GBuffer buffer;
    buffer.SetFromStatic(text);
    return buffer;
}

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

const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelGlobalPreferences =
    StaticToken("%QuorvelGlobalPreferences%");
const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelUserPreferences =
    StaticToken("%QuorvelUserPreferences%");
const GBuffer GVariableSubstitutionImp::cBuffer_SystemGlobalTemp = StaticToken("%SystemGlobalTemp%");
const GBuffer GVariableSubstitutionImp::cBuffer_QuorvelResourceFolder =
    StaticToken("%QuorvelResourceFolder%");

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
