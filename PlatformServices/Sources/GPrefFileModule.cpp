#include "GPrefFileModule.h"

#include "GException.h"
#include "GPrefTextFile.h"

GPrefFileModule::GPrefFileModule(const GPathName& path, const GEncoding* encoding)
    : GPrefModule(encoding), mPath(path), mReadFailed(false), mDamaged(false), mReadFailedAtTempStart(false)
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
    // What the last read found out belongs to the file it read.
    if (!(path == mPath)) {
        mReadFailed = false;
        mDamaged = false;
    }
    mPath = path;
    mDirty = true;
    WriteDict();
}

void GPrefFileModule::ReadDict()
{
    mDirty = false;
    // Until the read ends the module does not know the file.
    mReadFailed = true;
    const bool whole = GPrefTextFile::Read(mPath, mEncoding.Get(), GPrefTextFile::cModulesOfItsEncoding, mGroups);
    mDamaged = !whole;
    mReadFailed = false;
}

GPrefModule::Groups GPrefFileModule::ReadAgainAndMerge(bool& damaged) const
{
    Groups merged;
    damaged = !GPrefTextFile::Read(mPath, mEncoding.Get(), GPrefTextFile::cModulesOfItsEncoding, merged);
    // Nothing was read before: every value counts as set here, and nothing
    // can have been removed from the file.
    MergeChanges(Groups(), mGroups, merged);
    return merged;
}

void GPrefFileModule::WriteDict()
{
    if (!mDirty)
        return;
    bool damaged = mDamaged;
    Groups own;
    if (mReadFailed) {
        Groups merged = ReadAgainAndMerge(damaged);
        own = mGroups;
        mGroups = merged;
    }
    try {
        GPrefTextFile::Replace(mPath, *this, mEncoding.Get(), GPrefTextFile::cModulesOfItsEncoding, damaged, nullptr);
    } catch (...) {
        if (mReadFailed)
            mGroups = own;
        throw;
    }
    mReadFailed = false;
    mDamaged = false;
    mDirty = false;
}
