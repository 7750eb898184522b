/*
 * Keeps preferences in a file that several processes may share: reads take a shared lock and
 * writes an exclusive lock on a lock file beside it. mBase holds the groups as last read or
 * written. WriteDict rereads the file under the lock and uses MergeChanges to apply this module's
 * changes since mBase onto it, so other writers' values survive. A discarded temporary use brings
 * mBase back from mBaseAtTempStart.
 */
#include "GPrefSharedFileModule.h"

#include "GException.h"
#include "GFileSystemBase.h"
#include "GLockByFile.h"
#include "GPrefTextFile.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

}  // namespace

GPrefSharedFileModule::GPrefSharedFileModule(const GPathName& path, const GEncoding* encoding)
    : GPrefModule(encoding), mPath(path)
{
    // A failed read leaves mGroups with whatever was read before the failure, and leaves mBase
    // equal to it.
    try {
        GPrefSharedFileModule::ReadDict();
    } catch (const GException&) {
        // Starts with what was read.
    }
}

GPrefSharedFileModule::~GPrefSharedFileModule() = default;

void GPrefSharedFileModule::TempUseEnds(bool discarded)
{
    if (discarded)
        mBase = mBaseAtTempStart;
    mBaseAtTempStart.RemoveAll();
}

void GPrefSharedFileModule::GetLockPathName(GPathName& lockPath) const
{
    lockPath = mPath;
    // "prefs.txt" gets the lock "prefs.txtlock"; a leaf with no extension, "prefs", gets
    // "prefs.lock".
    lockPath.ReplaceExtension(mPath.GetExtension() + GString("lock"));
}

void GPrefSharedFileModule::ReadDict()
{
    mDirty = false;
    mGroups.RemoveAll();
    mBase.RemoveAll();
    // A missing file means empty preferences, and no lock is taken.
    if (!FileSystem::TryFileExists(mPath))
        return;
    GPathName lockPath;
    GetLockPathName(lockPath);
    GLockByFile lock(lockPath, GLockFile::cSharedLock, true);
    try {
        ReadFileInto(mGroups);
    } catch (...) {
        // mBase matches the partial read, so a later write removes nothing that was never read.
        mBase = mGroups;
        throw;
    }
    mBase = mGroups;
}

bool GPrefSharedFileModule::ReadFileInto(Groups& groups) const
{
    return GPrefTextFile::Read(mPath, mEncoding.Get(), GPrefTextFile::cProgramsOfAnyEncoding, groups);
}

void GPrefSharedFileModule::WriteDict()
{
    if (!mDirty)
        return;
    // The lock file lies beside the preference file: without the folder
    // neither could ever be made.
    const GPathName folder = mPath.GetBranch();
    if (!FileSystem::TryFolderExists(folder))
        FileSystem::CreateFolder(folder);
    GPathName lockPath;
    GetLockPathName(lockPath);
    GLockByFile lock(lockPath, GLockFile::cExclusiveLock, true);
    Groups merged;
    const bool damaged = !ReadFileInto(merged);
    MergeChanges(mBase, mGroups, merged);
    Groups own = mGroups;
    // Replace writes this module's groups, so they are swapped for the merged ones and put back if
    // writing fails.
    mGroups = merged;
    try {
        GPrefTextFile::Replace(mPath, *this, mEncoding.Get(), GPrefTextFile::cProgramsOfAnyEncoding, damaged,
                               sWritePause);
    } catch (...) {
        mGroups = own;
        throw;
    }
    // What was written becomes the base for the next merge.
    mBase = mGroups;
    mDirty = false;
}
