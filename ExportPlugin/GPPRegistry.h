#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "GBuffer.h"
#include "GDict.h"
#include "GNonCopyable.h"
#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

class GPPRegistryEntry;
class GPrefModule;

// The plug-in's client of the printer processor's registry: the shared
// preference file "QuorvelPrinterProcessor.prefs" in the folder "Printer
// Processor" of the maker's preference folder (special folder 35), UTF-16,
// guarded by its lock file. The group "PrinterProcessorRegistry" holds one
// key per Ostrane whose value is dictionary text with the keys "ActorName",
// "ApplicationPath", "ContextFilePath", "IsVirtualPrinter", "IsPlugin",
// "PDFSettings", "OstraneName" and "OstraneIconPath".
//
// The file is read once, by the constructor, under the lock file's shared
// lock as the shared preference module (GPrefSharedFileModule) reads it; each
// operation works on that reading. Writes go through a shared module made for
// the write, which merges what other processes stored meanwhile (and keeps a
// damaged file whole beside the new one), and read the file again. An entry matches a name when its key reads as the name, or its
// value parses with an "ActorName" equal to it; the first match in key order
// counts. Values that do not parse never match by name and give no name.
//
// The parse of a reading is kept for the process and used again while the
// file holds the same bytes, so that a value is parsed once however many
// instances read it (the dialog lists the Ostranes and then reads each one's
// name through an instance of its own).
//
// Reading errors give an empty registry; writing errors propagate.
class GPPRegistry : private GNonCopyable {
public:
    GPPRegistry();
    ~GPPRegistry();

    // Fills every field of the match (an absent key leaves it empty or false);
    // false, and the entry untouched, without one.
    bool FindEntry(const GString& name, GPPRegistryEntry& entry);
    // Empties names first; each parsed value's "ActorName", or its key when
    // it has none. True when the group has at least one key.
    bool GetEntryNames(GTable<GString>& names);
    // Sets the eight keys of the match's value ("ActorName" = name) and
    // writes the file; keys of the old value besides them stay. False without
    // a match, nothing written.
    bool UpdateEntry(const GString& name, const GPPRegistryEntry& entry);
    // A new key (a new unique identifier's hex text) with the eight keys;
    // writes the file. Always true.
    bool AddEntry(const GString& name, const GPPRegistryEntry& entry);
    // Removes the first match (the key is tested before the value is parsed)
    // and writes the file; false without a match, nothing written.
    bool RemoveEntry(const GString& name);
    // Removes the whole group and writes the file.
    void RemoveAllEntries();

    // The number of the job folder a path lies in: the first component of
    // its path below <special folder 53>/Ostrane/Cache read as a decimal
    // number; 0 for a path outside that folder.
    static int32_t GetJobNumber(const GPathName& path);
    // The registry file.
    static GPathName GetRegistryPath();

private:
    typedef GDict<GBuffer, GString> Record;
    // One reading of the file and what was parsed of it; shared by the
    // instances that read the same bytes.
    struct Reading;

    // The match's index in mKeys, or -1. With mustParse false the key is
    // tested before the value is parsed.
    int32_t FindMatch(const GString& name, bool mustParse);
    int32_t FindMatchByScan(const GString& name, bool mustParse);
    // After every value was parsed: the first index whose key or name is it.
    int32_t FindMatchByIndex(const GString& name, bool mustParse);
    void BuildIndex();
    // The parsed value of mKeys[index], parsed on first use.
    const Record* GetRecord(int32_t index);
    // Whether the value of mKeys[index] may hold "ActorName" = name; false
    // only where it certainly cannot, so that its parse can be spared.
    bool MayHoldName(int32_t index, const GString& name) const;
    const GString& GetValue(int32_t index) const;
    const GBuffer& GetKey(int32_t index) const;
    int32_t GetCount() const;
    // Reads the file (again after a write).
    void Reload();
    // The change through a shared module made for it; then the file is read again.
    void Change(void (*apply)(GPrefModule& module, const GBuffer& key, const GString& value), const GBuffer& key,
                const GString& value);
    void Write(const GBuffer& key, const Record& record);

    // The last reading of the process, and the lock of the shared readings.
    static std::shared_ptr<Reading>& LastReading();
    static std::mutex& ReadingLock();

    GPathName mPath;
    std::shared_ptr<Reading> mReading;
};
