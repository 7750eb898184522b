/*
 * Keeps a single shared list of GLanguageInfo records, each tying a string file to its language ID
 * and names, and saves the list to a cache file. SetCacheFile loads records written as
 * dictionaries with four keys. AddLanguageInfo parses a string file only when its path is not
 * listed yet. Lookups by ID or name search the list in order, and names fall back to GStringPool.
 * The list is written back when SetInstance replaces the instance or, if that never happens, when
 * the instance is destroyed.
 */
#include "GLanguageInfoCache.h"

#include <memory>

#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GDictTextForm.h"
#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GStringFileReader.h"
#include "GStringPool.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

// String IDs of a language's names, looked up in GStringPool under that language's ID.
const int32_t cRomanNameID = 921032;
const int32_t cJapaneseNameID = 921033;
const int32_t cCacheBufferSize = 1024;

// The keys of each record in the cache file; ReadCacheFile and WriteCache must use the same four.
const char* const cPathNameKey = "PathName";
const char* const cLanguageIDKey = "LanguageID";
const char* const cRomanNameKey = "LanguageNameRomanScript";
const char* const cJapaneseNameKey = "LanguageNameJapaneseScript";

}  // namespace

GLanguageInfoCache* GLanguageInfoCache::sInstance = nullptr;

// The script follows the system's Japanese UI setting until SetLanguageScript changes it.
GLanguageInfoCache::GLanguageInfoCache()
    : mScript(PSystem::IsJapaneseUIEnabled() ? eJapaneseScript : eRomanScript), mCacheWritten(false)
{
}

GLanguageInfoCache::~GLanguageInfoCache()
{
    // SetInstance has already written this instance, so it is not written twice.
    if (mCacheWritten)
        return;
    try {
        WriteCache();
    } catch (...) {
        // A destructor cannot report it; SetInstance writes first so that its
        // caller sees the error.
    }
}

GLanguageInfoCache* GLanguageInfoCache::GetInstance()
{
    return sInstance;
}

void GLanguageInfoCache::SetInstance(GLanguageInfoCache* cache)
{
    if (cache == sInstance)
        return;
    // The unique_ptr deletes the previous instance when this returns, even if WriteCache throws;
    // the exception then reaches the caller.
    std::unique_ptr<GLanguageInfoCache> previous(sInstance);
    sInstance = cache;
    if (!previous)
        return;
    // Whatever the write does, the previous instance goes.
    previous->mCacheWritten = true;
    previous->WriteCache();
}

void GLanguageInfoCache::SetCacheFile(const GPathName& path)
{
    mCacheFile = path;
    // Records read are appended after those already held, without checking their paths against
    // them.
    ReadCacheFile();
}

void GLanguageInfoCache::SetLanguageScript(LanguageScript script)
{
    mScript = script;
}

const GLanguageInfo* GLanguageInfoCache::AddLanguageInfo(const GPathName& stringFile)
{
    // A path already listed returns its record without reading the file again.
    for (int32_t i = 0; i < mInfos.GetCount(); ++i)
        if (mInfos[i].GetPathName() == stringFile)
            return &mInfos[i];
    std::unique_ptr<GLanguageInfo> info(GetLanguageInfoFromFile(stringFile));
    // The record is copied into mInfos and the heap copy freed; the returned pointer points into
    // mInfos.
    return &mInfos.Append(*info);
}

GLanguageInfo* GLanguageInfoCache::GetLanguageInfoFromFile(const GPathName& stringFile)
{
    // The ID comes from parsing the string file, and both names come from the pool under that ID.
    GStringFileReader reader(stringFile);
    reader.ParseStringFile();
    const GString& languageID = reader.GetLanguageID();
    return new GLanguageInfo(stringFile, languageID, GStringPool::GetString(languageID, cRomanNameID),
                             GStringPool::GetString(languageID, cJapaneseNameID));
}

const GLanguageInfo* GLanguageInfoCache::GetLanguageInfoFromID(const GString& languageID) const
{
    for (int32_t i = 0; i < mInfos.GetCount(); ++i)
        if (mInfos[i].GetLanguageID() == languageID)
            return &mInfos[i];
    return nullptr;
}

const GLanguageInfo* GLanguageInfoCache::GetLanguageInfoFromName(const GString& name) const
{
    // Any script value other than these two matches no name.
    if (mScript != eRomanScript && mScript != eJapaneseScript)
        return nullptr;
    for (int32_t i = 0; i < mInfos.GetCount(); ++i) {
        const GLanguageInfo& info = mInfos[i];
        const GString& candidate = mScript == eRomanScript ? info.GetLanguageNameRomanScript()
                                                           : info.GetLanguageNameJapaneseScript();
        if (candidate == name)
            return &info;
    }
    return nullptr;
}

void GLanguageInfoCache::GetLanguageName(const GString& languageID, GString& name) const
{
    name.Clear();
    // For any other script value the name stays empty.
    if (mScript == eRomanScript)
        name = GetLanguageNameRomanScript(languageID);
    else if (mScript == eJapaneseScript)
        name = GetLanguageNameJapaneseScript(languageID);
}

void GLanguageInfoCache::GetLanguageID(const GString& name, GString& languageID) const
{
    languageID.Clear();
    if (const GLanguageInfo* info = GetLanguageInfoFromName(name)) {
        languageID = info->GetLanguageID();
        return;
    }
    // With no matching record, the English name from the pool still maps to enUS, even when no
    // enUS record is listed.
    if (mScript != eRomanScript && mScript != eJapaneseScript)
        return;
    const GString english("enUS");
    if (name == GStringPool::GetString(english, mScript == eRomanScript ? cRomanNameID : cJapaneseNameID))
        languageID = english;
}

const GString& GLanguageInfoCache::GetLanguageNameRomanScript(const GString& languageID) const
{
    const GLanguageInfo* info = GetLanguageInfoFromID(languageID);
    // A listed record wins over the pool.
    return info ? info->GetLanguageNameRomanScript() : GStringPool::GetString(languageID, cRomanNameID);
}

const GString& GLanguageInfoCache::GetLanguageNameJapaneseScript(const GString& languageID) const
{
    const GLanguageInfo* info = GetLanguageInfoFromID(languageID);
    return info ? info->GetLanguageNameJapaneseScript() : GStringPool::GetString(languageID, cJapaneseNameID);
}

void GLanguageInfoCache::AddInfoFromParams(const GDict<GString, GString>& params)
{
    const GString* path = params.Lookup(GString(cPathNameKey));
    const GString* languageID = params.Lookup(GString(cLanguageIDKey));
    const GString* romanName = params.Lookup(GString(cRomanNameKey));
    const GString* japaneseName = params.Lookup(GString(cJapaneseNameKey));
    // A record missing any of the four keys is skipped.
    if (!path || !languageID || !romanName || !japaneseName)
        return;
    GPathName stringFile;
    // The path is read as a native path string, while WriteCache stores it as
    // GetLegacyPlatformString.
    stringFile.SetNativePathString(*path);
    mInfos.Append(GLanguageInfo(stringFile, *languageID, *romanName, *japaneseName));
}

void GLanguageInfoCache::ReadCacheFile()
{
    if (mCacheFile.IsEmpty())
        return;
    // A missing file, or one in use, is not read, and the list stays as it was.
    if (!FileSystem::FileExists(mCacheFile) || FileSystem::FileInUse(mCacheFile))
        return;
    GFileInStream file(mCacheFile);
    GBufferedInStreamDecorator buffered(file, cCacheBufferSize);
    GBin2TextStream text(buffered, nullptr);
    GDict<GString, GString> params;
    // Each dictionary read becomes one record, until ReadFromStream returns false.
    while (GDictTextForm::ReadFromStream(params, text))
        AddInfoFromParams(params);
}

void GLanguageInfoCache::WriteCache()
{
    if (mCacheFile.IsEmpty())
        return;
    // A cache file in use is left alone and nothing is written; a missing one goes on to be
    // written.
    if (FileSystem::FileExists(mCacheFile) && FileSystem::FileInUse(mCacheFile))
        return;
    GFileOutStream file(mCacheFile, true);
    GText2BinStream text(file, GUnicodeEncoding::GetInstance());
    for (int32_t i = 0; i < mInfos.GetCount(); ++i) {
        const GLanguageInfo& info = mInfos[i];
        GDict<GString, GString> params;
        params.Set(GString(cPathNameKey), info.GetPathName().GetLegacyPlatformString());
        params.Set(GString(cLanguageIDKey), info.GetLanguageID());
        params.Set(GString(cRomanNameKey), info.GetLanguageNameRomanScript());
        params.Set(GString(cJapaneseNameKey), info.GetLanguageNameJapaneseScript());
        GDictTextForm::WriteToStream(params, text);
    }
    file.Flush();
}
