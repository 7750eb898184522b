/*
 * Keeps a read-only copy of one job-options file, under a unique name in the host's PDF settings
 * folder, for as long as the object lives. The constructor picks the unique file and copies into
 * it, and keeps any GException as error text instead of throwing it. The destructor removes the
 * file whenever a path was picked. GetDisplayName shows the leaf plainly while the file is
 * writable and in brackets otherwise, which is the state a successful Copy leaves.
 */
#include "GVPTJobOptionsCopy.h"

#include <io.h>

#include "GBuffer.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GLngString.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> GFileSystem;

// The user's application data (special folder -8).
const int32_t cUserAppDataFolderID = -8;

// The path's Windows form as the C runtime's wide calls take it.
GBuffer WideNative(const GPathName& path)
{
    return path.GetNativePathString().GetBuffer(GUnicodeEncoding::GetInstance());
}

const char16_t* Units(const GBuffer& buffer)
{
    // A GBuffer keeps two zero bytes after its data: the text is terminated.
    return reinterpret_cast<const char16_t*>(buffer.GetPtr());
}

}  // namespace

const GPathName& GVPTJobOptionsCopy::GetHostSettingsFolder()
{
    // A function-local static, so it is built on the first call and kept for the rest of the
    // process.
    static const GPathName folder = GFileSystem::GetSpecialPath(cUserAppDataFolderID) /
                                    GPathName("Adobe") / GPathName("Adobe PDF") /
                                    GPathName("Settings");
    return folder;
}

GVPTJobOptionsCopy::GVPTJobOptionsCopy(const GPathName& jobOptions) : mCopied(false)
{
    try {
        GFileSystem::CreateUniqueFile(
            GetHostSettingsFolder() / GPathName("Quorvel_Ostrane_PDF.joboptions"), mPath);
        // The result of Copy is not checked here; a failure shows up as error text or as a
        // bracketed display name.
        Copy(jobOptions);
    } catch (const GException& e) {
        mErrorText = e.GetDescription();
    }
}

GVPTJobOptionsCopy::~GVPTJobOptionsCopy()
{
    if (!mPath.IsEmpty())
        GFileSystem::TryToRemoveFile(mPath);
}

bool GVPTJobOptionsCopy::Copy(const GPathName& jobOptions)
{
    // Set before the attempt, so it also records a copy that failed.
    mCopied = true;
    try {
        GFileSystem::CopyAndRenameFile(jobOptions, mPath, true, true);
        const GBuffer native = WideNative(mPath);
        // Success needs both the copy and the change to the read-only mode; a copy error is caught
        // below and gives false.
        return _wchmod(Units(native), _S_IREAD) == 0;
    } catch (const GException& e) {
        mErrorText = e.GetDescription();
        return false;
    }
}

GString GVPTJobOptionsCopy::GetDisplayName() const
{
    const GString leaf = mPath.GetLeafWithoutExtension();
    const GBuffer native = WideNative(mPath);
    // Mode 2 asks for write access. A path that is empty or writable gives the plain leaf, and a
    // read-only or missing file gives the bracketed one.
    if (mPath.IsEmpty() || _waccess(Units(native), 2) == 0)
        return leaf;
    GLngString bracketed(GString("[%1]"));
    bracketed.AddString(leaf);
    return bracketed.GetReadableString();
}
