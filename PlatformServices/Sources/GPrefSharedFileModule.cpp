#include "GPrefSharedFileModule.h"

#include <windows.h>

#include "GAutoPtr.h"
#include "GDictIterator.h"
#include "GDictListReader.h"
#include "GException.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GLockByFile.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"
#include "../Win32/Sources/PWin32FileSystemText.h"
#include "PWin32SystemException.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

// Renames `from` over `to` in one step: readers see the old file or the new
// one, never a mixture.
void ReplaceWith(const GPathName& from, const GPathName& to)
{
    if (!MoveFileExW(PWin32FileSystemText::ApiPath(from).c_str(), PWin32FileSystemText::ApiPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
        throw PWin32SystemException(int32_t(GetLastError()));
}

}  // namespace

GPrefSharedFileModule::GPrefSharedFileModule(const GPathName& path, const GEncoding* encoding)
    : GPrefModule(encoding), mPath(path)
{
    try {
        GPrefSharedFileModule::ReadDict();
    } catch (const GException&) {
        // Starts with what was read.
    }
}

GPrefSharedFileModule::~GPrefSharedFileModule() = default;

void GPrefSharedFileModule::StartUsingTempModule()
{
    if (mTempDepth == 0)
        mBaseAtTempStart = mBase;
    GPrefModule::StartUsingTempModule();
}

void GPrefSharedFileModule::EndUsingTempModule(bool keep)
{
    const bool discards = mTempDepth == 1 && !(mKeepAccumulator || keep);
    GPrefModule::EndUsingTempModule(keep);
    if (discards)
        mBase = mBaseAtTempStart;
    if (mTempDepth == 0)
        mBaseAtTempStart.RemoveAll();
}

void GPrefSharedFileModule::GetLockPathName(GPathName& lockPath) const
{
    lockPath = mPath;
    lockPath.ReplaceExtension(mPath.GetExtension() + GString("lock"));
}

GPathName GPrefSharedFileModule::GetTemporaryPathName() const
{
    GPathName temporary = mPath;
    temporary.ReplaceLeaf(mPath.GetLeaf() + GString(".tmp"));
    return temporary;
}

void GPrefSharedFileModule::ReadDict()
{
    mDirty = false;
    mGroups.RemoveAll();
    mBase.RemoveAll();
    if (!FileSystem::TryFileExists(mPath))
        return;
    GPathName lockPath;
    GetLockPathName(lockPath);
    GLockByFile lock(lockPath, GLockFile::cSharedLock, true);
    try {
        ReadFileInto(mGroups);
    } catch (...) {
        mBase = mGroups;
        throw;
    }
    mBase = mGroups;
}

void GPrefSharedFileModule::ReadFileInto(Groups& groups) const
{
    GDictBufferReader<GBuffer, GString> reader(groups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    reader.ReadFile(mPath, nullptr);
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
    ReadFileInto(merged);
    MergeChangesInto(merged);
    Groups own = mGroups;
    mGroups = merged;
    try {
        ReplaceFile();
    } catch (...) {
        mGroups = own;
        throw;
    }
    mBase = mGroups;
    mDirty = false;
}

void GPrefSharedFileModule::MergeChangesInto(Groups& fileGroups) const
{
    MergeRemovalsInto(fileGroups);
    MergeSetsInto(fileGroups);
}

void GPrefSharedFileModule::MergeRemovalsInto(Groups& fileGroups) const
{
    GDictIterator<GBuffer, Group> bases(mBase);
    GBuffer name;
    Group base;
    while (bases.GetNext(name, base)) {
        const Group* live = mGroups.Lookup(name);
        if (!live) {
            fileGroups.Remove(name);
            continue;
        }
        Group* target = fileGroups.Lookup(name);
        if (!target)
            continue;
        GDictIterator<GBuffer, GString> entries(base);
        GBuffer key;
        GString value;
        while (entries.GetNext(key, value))
            if (!live->Lookup(key))
                target->Remove(key);
    }
}

void GPrefSharedFileModule::MergeSetsInto(Groups& fileGroups) const
{
    GDictIterator<GBuffer, Group> groups(mGroups);
    GBuffer name;
    Group live;
    while (groups.GetNext(name, live)) {
        const Group* base = mBase.Lookup(name);
        GDictIterator<GBuffer, GString> entries(live);
        GBuffer key;
        GString value;
        while (entries.GetNext(key, value)) {
            const GString* old = base ? base->Lookup(key) : nullptr;
            if (old && *old == value)
                continue;  // unchanged here: the file's value stands
            Group* target = fileGroups.Lookup(name);
            if (!target) {
                fileGroups.Set(name, Group());
                target = fileGroups.Lookup(name);
            }
            target->Set(key, value);
        }
    }
}

void GPrefSharedFileModule::ReplaceFile() const
{
    const GPathName temporary = GetTemporaryPathName();
    try {
        {
            GFileOutStream out(temporary, true);
            GetPrefsDataToStream(out, mEncoding.Get());
            if (sWritePause)
                sWritePause();
        }
        ReplaceWith(temporary, mPath);
    } catch (...) {
        FileSystem::TryToRemoveFile(temporary);
        throw;
    }
}
