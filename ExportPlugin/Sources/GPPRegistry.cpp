#include "GPPRegistry.h"

#include <cstring>
#include <string>

#include "GASCIIEncoding.h"
#include "GException.h"
#include "GFileSystemBase.h"
#include "GPPRegistryEntry.h"
#include "GPrefSharedFileModule.h"
#include "GPreferences.h"
#include "GUniqueID.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"

namespace {

using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

const char cGroup[] = "PrinterProcessorRegistry";

const char cActorName[] = "ActorName";
const char cApplicationPath[] = "ApplicationPath";
const char cContextFilePath[] = "ContextFilePath";
const char cIsVirtualPrinter[] = "IsVirtualPrinter";
const char cIsPlugin[] = "IsPlugin";
const char cPDFSettings[] = "PDFSettings";
const char cOstraneName[] = "OstraneName";
const char cOstraneIconPath[] = "OstraneIconPath";

enum { cMakersPreferenceFolder = 35, cMakersFolder = 53 };

GString TextOfKey(const GBuffer& key)
{
    return GString(key, GASCIIEncoding::GetInstance(), false);
}

std::u16string UnitsOf(const GString& text)
{
    GBuffer units;
    if (text.GetEncoding().Get() == GUnicodeEncoding::GetInstance())
        units = text.GetEncodedBuffer();
    else
        text.GetBuffer(units, GUnicodeEncoding::GetInstance());
    std::u16string result(size_t(units.GetLength()) / 2, u'\0');
    if (!result.empty())
        std::memcpy(&result[0], units.GetPtr(), result.size() * 2);
    return result;
}

// Printable ASCII without the characters that the text form escapes: such a
// name appears in a value as it is, between quotes.
bool IsPlainName(const std::u16string& name)
{
    for (char16_t unit : name)
        if (unit < 0x20 || unit > 0x7E || unit == u'"' || unit == u'\\')
            return false;
    return true;
}

bool IsASCII(const std::u16string& text)
{
    for (char16_t unit : text)
        if (unit > 0x7F)
            return false;
    return true;
}

const GString& Field(const GDict<GBuffer, GString>& record, const char* key)
{
    const GString* value = record.Lookup(GBuffer(key));
    return value ? *value : GString::cEmptyString;
}

GString Flag(bool on)
{
    return GString(on ? "true" : "false");
}

}  // namespace

GPPRegistry::GPPRegistry() : mModule(nullptr), mIndexed(false)
{
    const GPathName path = GetRegistryPath();
    const GPathName folder = path.GetBranch();
    if (!FileSystem::TryFolderExists(folder))
        FileSystem::CreateFolder(folder);
    mModule = new GPrefSharedFileModule(path, GUnicodeEncoding::GetInstance());
    Reload();
}

GPPRegistry::~GPPRegistry()
{
    delete mModule;
}

GPathName GPPRegistry::GetRegistryPath()
{
    return FileSystem::GetSpecialPath(cMakersPreferenceFolder) / GPathName("Printer Processor") /
           GPathName("QuorvelPrinterProcessor.prefs");
}

void GPPRegistry::Reload()
{
    mKeys.RemoveAll();
    mModule->GetGroupPreferences(GBuffer(cGroup), mKeys);
    mKeyTexts.RemoveAll();
    for (int32_t i = 0; i < mKeys.GetCount(); ++i)
        mKeyTexts.Append(TextOfKey(mKeys[i]));
    mParsed.RemoveAll();
    mTried.RemoveAll();
    for (int32_t i = 0; i < mKeys.GetCount(); ++i) {
        mParsed.Append(Parsed());
        mTried.Append(false);
    }
    mIndexed = false;
    mFirstByKey.RemoveAll();
    mFirstByName.RemoveAll();
}

const GString& GPPRegistry::GetValue(int32_t index) const
{
    return mModule->Get(GBuffer(cGroup), mKeys[index]);
}

const GPPRegistry::Record* GPPRegistry::GetRecord(int32_t index)
{
    if (!mTried[index]) {
        mTried[index] = true;
        Record* record = new Record;
        if (record->FromString(GetValue(index)))
            mParsed[index] = Parsed(record);
        else
            delete record;
    }
    return mParsed[index].Get();
}

bool GPPRegistry::MayHoldName(int32_t index, const GString& name) const
{
    const std::u16string units = UnitsOf(name);
    if (units.empty() || !IsPlainName(units))
        return true;
    // Composition could make ASCII of other characters: only an ASCII value
    // is searched.
    const std::u16string value = UnitsOf(GetValue(index));
    if (!IsASCII(value))
        return true;
    return value.find(u'"' + units + u'"') != std::u16string::npos;
}

int32_t GPPRegistry::FindMatch(const GString& name, bool mustParse)
{
    return mIndexed ? FindMatchByIndex(name, mustParse) : FindMatchByScan(name, mustParse);
}

int32_t GPPRegistry::FindMatchByScan(const GString& name, bool mustParse)
{
    for (int32_t i = 0; i < mKeys.GetCount(); ++i) {
        const bool keyMatches = mKeyTexts[i] == name;
        if (keyMatches && !mustParse)
            return i;
        if (!keyMatches && !MayHoldName(i, name))
            continue;
        const Record* record = GetRecord(i);
        if (record && (keyMatches || Field(*record, cActorName) == name))
            return i;
    }
    return -1;
}

void GPPRegistry::BuildIndex()
{
    for (int32_t i = mKeys.GetCount() - 1; i >= 0; --i) {
        mFirstByKey.Set(mKeyTexts[i], i);
        if (const Record* record = GetRecord(i))
            if (const GString* actor = record->Lookup(GBuffer(cActorName)))
                mFirstByName.Set(*actor, i);
    }
    mIndexed = true;
}

int32_t GPPRegistry::FindMatchByIndex(const GString& name, bool mustParse)
{
    int32_t match = -1;
    if (const int32_t* byKey = mFirstByKey.Lookup(name))
        if (!mustParse || mParsed[*byKey].Get())
            match = *byKey;
    if (const int32_t* byName = mFirstByName.Lookup(name))
        if (match < 0 || *byName < match)
            match = *byName;
    return match;
}

bool GPPRegistry::FindEntry(const GString& name, GPPRegistryEntry& entry)
{
    const int32_t index = FindMatch(name, true);
    if (index < 0)
        return false;
    const Record& record = *GetRecord(index);
    entry.mApplicationPath = GPathName(Field(record, cApplicationPath));
    entry.mContextFilePath = GPathName(Field(record, cContextFilePath));
    entry.mIsVirtualPrinter = IsTrueString(Field(record, cIsVirtualPrinter));
    entry.mIsPlugin = IsTrueString(Field(record, cIsPlugin));
    entry.mPDFSettings = Field(record, cPDFSettings);
    entry.mOstraneName = Field(record, cOstraneName);
    entry.mOstraneIconPath = GPathName(Field(record, cOstraneIconPath));
    return true;
}

bool GPPRegistry::GetEntryNames(GTable<GString>& names)
{
    names.RemoveAll();
    // Every value is parsed here anyway: the index serves the finds that
    // usually follow a listing.
    if (!mIndexed)
        BuildIndex();
    for (int32_t i = 0; i < mKeys.GetCount(); ++i) {
        const Record* record = GetRecord(i);
        if (!record)
            continue;
        const GString* actor = record->Lookup(GBuffer(cActorName));
        names.Append(actor ? *actor : mKeyTexts[i]);
    }
    return mKeys.GetCount() > 0;
}

void GPPRegistry::Write(const GBuffer& key, const Record& record)
{
    GString text;
    record.ToString(text);
    mModule->Set(GBuffer(cGroup), key, text);
    mModule->FlushPrefs();
    Reload();
}

namespace {

void SetFields(GDict<GBuffer, GString>& record, const GString& name, const GPPRegistryEntry& entry)
{
    record.Set(GBuffer(cActorName), name);
    record.Set(GBuffer(cApplicationPath), entry.mApplicationPath.GetCrossPlatformString());
    record.Set(GBuffer(cContextFilePath), entry.mContextFilePath.GetCrossPlatformString());
    record.Set(GBuffer(cIsVirtualPrinter), Flag(entry.mIsVirtualPrinter));
    record.Set(GBuffer(cIsPlugin), Flag(entry.mIsPlugin));
    record.Set(GBuffer(cPDFSettings), entry.mPDFSettings);
    record.Set(GBuffer(cOstraneName), entry.mOstraneName);
    record.Set(GBuffer(cOstraneIconPath), entry.mOstraneIconPath.GetCrossPlatformString());
}

}  // namespace

bool GPPRegistry::UpdateEntry(const GString& name, const GPPRegistryEntry& entry)
{
    const int32_t index = FindMatch(name, true);
    if (index < 0)
        return false;
    Record record = *GetRecord(index);
    SetFields(record, name, entry);
    const GBuffer key = mKeys[index];
    Write(key, record);
    return true;
}

bool GPPRegistry::AddEntry(const GString& name, const GPPRegistryEntry& entry)
{
    Record record;
    SetFields(record, name, entry);
    GBuffer key;
    GUniqueID().GetHex(key);
    Write(key, record);
    return true;
}

bool GPPRegistry::RemoveEntry(const GString& name)
{
    const int32_t index = FindMatch(name, false);
    if (index < 0)
        return false;
    const GBuffer key = mKeys[index];
    mModule->Remove(GBuffer(cGroup), key);
    mModule->FlushPrefs();
    Reload();
    return true;
}

void GPPRegistry::RemoveAllEntries()
{
    mModule->RemoveGroup(GBuffer(cGroup));
    mModule->FlushPrefs();
    Reload();
}

int32_t GPPRegistry::GetJobNumber(const GPathName& path)
{
    const GPathName cache = FileSystem::GetSpecialPath(cMakersFolder) / GPathName("Ostrane") / GPathName("Cache");
    GPathName relative;
    try {
        relative = path.GetRelativePathFrom(cache);
    } catch (const GException&) {
        return 0;  // another drive, or a relative path: not below the cache
    }
    if (!relative.IsRelative())
        return 0;
    const std::u16string text = UnitsOf(relative.GetCrossPlatformString());
    const std::u16string first = text.substr(0, text.find(u'/'));
    GString component(reinterpret_cast<const unsigned char*>(first.data()), int32_t(first.size() * 2),
                      GUnicodeEncoding::GetInstance(), false);
    return component.GetInt32();
}
