#include "GPrefFileModule.h"

#include <windows.h>

#include "GDictListReader.h"
#include "GException.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"
#include "../Win32/Sources/PWin32FileSystemText.h"
#include "PWin32SystemException.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

GPathName TemporaryPathFor(const GPathName& path)
{
    GPathName temporary = path;
    temporary.ReplaceLeaf(path.GetLeaf() + GString(".tmp"));
    return temporary;
}

// Renames `from` over `to` in one step, so that the file is either the old
// one or the new one, whole.
void ReplaceWith(const GPathName& from, const GPathName& to)
{
    if (!MoveFileExW(PWin32FileSystemText::ApiPath(from).c_str(), PWin32FileSystemText::ApiPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
        throw PWin32SystemException(int32_t(GetLastError()));
}

}  // namespace

GPrefFileModule::GPrefFileModule(const GPathName& path, const GEncoding* encoding)
    : GPrefModule(encoding), mPath(path)
{
    try {
        ReadDict();
    } catch (const GException&) {
        // A read that broke off may have left some groups behind.
        mGroups.RemoveAll();
        mDirty = false;
    }
}

GPrefFileModule::~GPrefFileModule() = default;

void GPrefFileModule::SaveAs(const GPathName& path)
{
    mPath = path;
    mDirty = true;
    WriteDict();
}

void GPrefFileModule::ReadDict()
{
    mDirty = false;
    GDictBufferReader<GBuffer, GString> reader(mGroups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    reader.ReadFile(mPath, mEncoding.Get());
}

void GPrefFileModule::WriteDict()
{
    if (!mDirty)
        return;
    // A write that breaks off (a full disk) must not cost the user the
    // settings the file holds: the text goes to a file beside it first.
    const GPathName temporary = TemporaryPathFor(mPath);
    try {
        {
            GFileOutStream out(temporary, true);
            GetPrefsDataToStream(out, mEncoding.Get());
            out.Flush();
        }
        ReplaceWith(temporary, mPath);
    } catch (...) {
        FileSystem::TryToRemoveFile(temporary);
        throw;
    }
    mDirty = false;
}
