/*
 * Keeps a list of printer processor entries in one preference file shared between processes, under
 * one group whose values are dictionary texts. Reading the file builds a Reading made of parallel
 * tables. Instances share that Reading for as long as the file's bytes stay the same. Records are
 * parsed on first use and, once names are listed, indexed by key text and actor name. A lookup
 * matches a name against a key's text or a record's ActorName field and takes the earliest match.
 * Every change goes through Change, which writes with the shared preference module and then
 * reloads.
 */
#include "GPPRegistry.h"

#include <cstring>
#include <mutex>
#include <string>

#include "GASCIIEncoding.h"
#include "GDictIterator.h"
#include "GDictListReader.h"
#include "GException.h"
#include "GFileInStream.h"
#include "GFileSystemBase.h"
#include "GLockByFile.h"
#include "GMemoryInStream.h"
#include "GPPRegistryEntry.h"
#include "GPrefSharedFileModule.h"
#include "GPreferences.h"
#include "GSmartPtr.h"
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

// Whole-file reads in requests of this size.
const int32_t cReadChunk = 1 << 20;

GString TextOfKey(const GBuffer& key)
{
    return GString(key, GASCIIEncoding::GetInstance(), false);
}

std::u16string UnitsOf(const GString& text)
{
    GBuffer units;
    // Text already in the Unicode encoding gives its bytes as they are; any other text is
    // converted.
    if (text.GetEncoding().Get() == GUnicodeEncoding::GetInstance())
        units = text.GetEncodedBuffer();
    else
        text.GetBuffer(units, GUnicodeEncoding::GetInstance());
    // Two bytes per unit; an odd trailing byte is dropped.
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

GPathName LockPathOf(const GPathName& path)
{
    GPathName lock = path;
    // The lock file sits beside the file, named like it with "lock" appended to its extension.
    lock.ReplaceExtension(path.GetExtension() + GString("lock"));
    return lock;
}

// The file's bytes under the shared lock, as the shared preference module
// reads them; none for a missing file. Framework errors end the reading with
// what was read.
GBuffer ReadBytes(const GPathName& path)
{
    GBuffer bytes;
    // A missing file gives no bytes, which reads as an empty registry.
    if (!FileSystem::TryFileExists(path))
        return bytes;
    try {
        GLockByFile lock(LockPathOf(path), GLockFile::cSharedLock, true);
        GFileInStream in(path);
        GBuffer chunk;
        while (in.Read(chunk, cReadChunk) > 0)
            bytes += chunk;
    } catch (const GException&) {
        // The registry is what could be read.
    }
    return bytes;
}

}  // namespace

// One reading of the file. The tables run in parallel, one slot per key of the group. GetRecord
// fills parsed and tried on demand, and the two dictionaries are filled only once indexed is set.
struct GPPRegistry::Reading {
    typedef GSmartPtr<Record> Parsed;

    GBuffer bytes;
    GTable<GBuffer> keys;  // in the order the preference modules give them
    GTable<GString> keyTexts;
    GTable<GString> values;
    GTable<Parsed> parsed;  // null where the value is no dictionary text
    // Records whether parsing was attempted, so a value that is not dictionary text is parsed at
    // most once.
    GTable<bool> tried;
    bool indexed = false;
    // Map a key text, or an ActorName, to the lowest index that has it.
    GDict<GString, int32_t> firstByKey;
    GDict<GString, int32_t> firstByName;

    // The registry group of the file's preference text, read as the shared
    // preference module reads its file.
    explicit Reading(const GBuffer& fileBytes) : bytes(fileBytes)
    {
        GDict<GBuffer, GDict<GBuffer, GString>> groups;
        try {
            GDictBufferReader<GBuffer, GString> reader(groups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
            GMemoryInStream in(bytes);
            reader.Read(in, nullptr);
        } catch (const GException&) {
            // The groups read before the error stay.
        }
        const GDict<GBuffer, GString>* group = groups.Lookup(GBuffer(cGroup));
        // Without the group, the tables stay empty and every lookup finds nothing.
        if (!group)
            return;
        GDictIterator<GBuffer, GString> all(*group);
        GBuffer key;
        GString value;
        while (all.GetNext(key, value)) {
            keys.Append(key);
            keyTexts.Append(TextOfKey(key));
            values.Append(value);
            parsed.Append(Parsed());
            tried.Append(false);
        }
    }
};

// The last reading, used again while the file holds the same bytes. Guarded
// by its own lock: instances on several threads share it.
std::mutex& GPPRegistry::ReadingLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<GPPRegistry::Reading>& GPPRegistry::LastReading()
{
    static std::shared_ptr<Reading> last;
    return last;
}

// Creates the registry's folder when it is missing, then reads the file.
GPPRegistry::GPPRegistry() : mPath(GetRegistryPath())
{
    const GPathName folder = mPath.GetBranch();
    if (!FileSystem::TryFolderExists(folder))
        FileSystem::CreateFolder(folder);
    Reload();
}

GPPRegistry::~GPPRegistry() = default;

GPathName GPPRegistry::GetRegistryPath()
{
    return FileSystem::GetSpecialPath(cMakersPreferenceFolder) / GPathName("Printer Processor") /
           GPathName("QuorvelPrinterProcessor.prefs");
}

void GPPRegistry::Reload()
{
    const GBuffer bytes = ReadBytes(mPath);
    std::lock_guard<std::mutex> guard(ReadingLock());
    std::shared_ptr<Reading>& last = LastReading();
    // With the same bytes as the last reading, its parsed records and index are reused, also by
    // other instances.
    if (!last || !(last->bytes == bytes))
        last = std::make_shared<Reading>(bytes);
    // This instance keeps its own reference, so a later reload by another instance does not change
    // what this one sees.
    mReading = last;
}

int32_t GPPRegistry::GetCount() const
{
    return mReading->keys.GetCount();
}

const GBuffer& GPPRegistry::GetKey(int32_t index) const
{
    return mReading->keys[index];
}

const GString& GPPRegistry::GetValue(int32_t index) const
{
    return mReading->values[index];
}

const GPPRegistry::Record* GPPRegistry::GetRecord(int32_t index)
{
    Reading& reading = *mReading;
    // Callers hold ReadingLock, because the reading and its tables are shared between instances.
    if (!reading.tried[index]) {
        reading.tried[index] = true;
        Record* record = new Record;
        if (record->FromString(reading.values[index]))
            reading.parsed[index] = Reading::Parsed(record);
        else
            delete record;
    }
    return reading.parsed[index].Get();
}

bool GPPRegistry::MayHoldName(int32_t index, const GString& name) const
{
    const std::u16string units = UnitsOf(name);
    // Empty names, and names with characters the text form escapes, cannot be ruled out this way,
    // so the value must be parsed.
    if (units.empty() || !IsPlainName(units))
        return true;
    // Composition could make ASCII of other characters: only an ASCII value
    // is searched.
    const std::u16string value = UnitsOf(GetValue(index));
    if (!IsASCII(value))
        return true;
    // A plain name stored as ActorName appears quoted in the value. For Lab, the value must
    // contain "Lab" with its quotes, or the record is skipped without being parsed.
    return value.find(u'"' + units + u'"') != std::u16string::npos;
}

int32_t GPPRegistry::FindMatch(const GString& name, bool mustParse)
{
    std::lock_guard<std::mutex> guard(ReadingLock());
    // Without an index, the records are scanned in order; only GetEntryNames builds the index.
    return mReading->indexed ? FindMatchByIndex(name, mustParse) : FindMatchByScan(name, mustParse);
}

int32_t GPPRegistry::FindMatchByScan(const GString& name, bool mustParse)
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const bool keyMatches = mReading->keyTexts[i] == name;
        // A key match alone is enough when the value need not parse.
        if (keyMatches && !mustParse)
            return i;
        if (!keyMatches && !MayHoldName(i, name))
            continue;
        const Record* record = GetRecord(i);
        // With mustParse, a key match still needs a record; otherwise the record's ActorName
        // decides.
        if (record && (keyMatches || Field(*record, cActorName) == name))
            return i;
    }
    // Returns -1 when no entry has the name as its key or its actor name.
    return -1;
}

void GPPRegistry::BuildIndex()
{
    Reading& reading = *mReading;
    // Walks from the end so that lower indexes overwrite higher ones: with the key text at 2 and
    // at 5, the index keeps 2.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        reading.firstByKey.Set(reading.keyTexts[i], i);
        // Also parses every value, so afterwards parsed tells, for each index, whether it holds a
        // record.
        if (const Record* record = GetRecord(i))
            if (const GString* actor = record->Lookup(GBuffer(cActorName)))
                reading.firstByName.Set(*actor, i);
    }
    reading.indexed = true;
}

int32_t GPPRegistry::FindMatchByIndex(const GString& name, bool mustParse)
{
    int32_t match = -1;
    // With mustParse, the key match counts only if its value parsed.
    if (const int32_t* byKey = mReading->firstByKey.Lookup(name))
        if (!mustParse || mReading->parsed[*byKey].Get())
            match = *byKey;
    if (const int32_t* byName = mReading->firstByName.Lookup(name))
        if (match < 0 || *byName < match)
            match = *byName;
    return match;
}

bool GPPRegistry::FindEntry(const GString& name, GPPRegistryEntry& entry)
{
    const int32_t index = FindMatch(name, true);
    if (index < 0)
        return false;
    // Locks again for GetRecord. The index from FindMatch refers to this instance's reading, which
    // only Reload replaces.
    std::lock_guard<std::mutex> guard(ReadingLock());
    // FindMatch with mustParse ensures there is a record at this index.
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
    // Cleared first, so an empty registry leaves no names.
    names.RemoveAll();
    std::lock_guard<std::mutex> guard(ReadingLock());
    // Every value is parsed here anyway: the index serves the finds that
    // usually follow a listing.
    if (!mReading->indexed)
        BuildIndex();
    for (int32_t i = 0; i < GetCount(); ++i) {
        const Record* record = GetRecord(i);
        if (!record)
            continue;
        const GString* actor = record->Lookup(GBuffer(cActorName));
        // Values that are not records are left out; a record without ActorName is listed by its
        // key text.
        names.Append(actor ? *actor : mReading->keyTexts[i]);
    }
    // True whenever the group has keys, even if none of them parsed into a listed name.
    return GetCount() > 0;
}

namespace {

void SetValue(GPrefModule& module, const GBuffer& key, const GString& value)
{
    module.Set(GBuffer(cGroup), key, value);
}

void RemoveKey(GPrefModule& module, const GBuffer& key, const GString&)
{
    module.Remove(GBuffer(cGroup), key);
}

void RemoveGroup(GPrefModule& module, const GBuffer&, const GString&)
{
    module.RemoveGroup(GBuffer(cGroup));
}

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

// Every change follows the same steps: apply edits the group in a fresh shared module, the flush
// writes it, and Reload makes this instance see the result.
void GPPRegistry::Change(void (*apply)(GPrefModule& module, const GBuffer& key, const GString& value),
                         const GBuffer& key, const GString& value)
{
    // The shared module writes under the exclusive lock and keeps what other
    // processes stored since it read the file.
    GPrefSharedFileModule module(mPath, GUnicodeEncoding::GetInstance());
    apply(module, key, value);
    module.FlushPrefs();
    Reload();
}

void GPPRegistry::Write(const GBuffer& key, const Record& record)
{
    GString text;
    record.ToString(text);
    Change(SetValue, key, text);
}

bool GPPRegistry::UpdateEntry(const GString& name, const GPPRegistryEntry& entry)
{
    const int32_t index = FindMatch(name, true);
    if (index < 0)
        return false;
    Record record;
    {
        std::lock_guard<std::mutex> guard(ReadingLock());
        // Starts from the stored record, so any fields that SetFields does not write are kept.
        record = *GetRecord(index);
    }
    // ActorName becomes the name that was searched for, even when that name matched through the
    // key.
    SetFields(record, name, entry);
    const GBuffer key = GetKey(index);
    Write(key, record);
    return true;
}

bool GPPRegistry::AddEntry(const GString& name, const GPPRegistryEntry& entry)
{
    Record record;
    SetFields(record, name, entry);
    GBuffer key;
    // A new unique key is used, so adding a name that is already present adds a second entry, and
    // finds return whichever comes first.
    GUniqueID().GetHex(key);
    Write(key, record);
    return true;
}

bool GPPRegistry::RemoveEntry(const GString& name)
{
    // Removal needs no parsed record: a key match is enough, and only the first match is removed.
    const int32_t index = FindMatch(name, false);
    if (index < 0)
        return false;
    const GBuffer key = GetKey(index);
    Change(RemoveKey, key, GString());
    return true;
}

void GPPRegistry::RemoveAllEntries()
{
    // Removes the whole group, and with it every entry.
    Change(RemoveGroup, GBuffer(), GString());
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
    // The job number is the first folder below the cache: for Cache/42/job.pdf, the component 42
    // gives 42. A relative path with no folder uses its whole text.
    const std::u16string first = text.substr(0, text.find(u'/'));
    GString component(reinterpret_cast<const unsigned char*>(first.data()), int32_t(first.size() * 2),
                      GUnicodeEncoding::GetInstance(), false);
    return component.GetInt32();
}
