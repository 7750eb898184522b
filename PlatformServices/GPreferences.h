#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GEncoding.h"
#include "GPair.h"
#include "GSharedObject.h"
#include "GString.h"
#include "GTable.h"

class GDateTime;
class GPathName;
class GPrefModule;
class GVariableSubstitution;

// True only for the ASCII text "true" exactly (letter case counts): the reader
// of every boolean stored as text. Writers store "true" or "false".
bool IsTrueString(const GString& text);

// The process's preferences: a static table of preference modules, ordered by
// descending module id, with typed values stored as text.
//
// Routed reads take the first module in table order that has the key, except
// for groups that are shared between the maker's products: a group is shared
// when the non-shared modules hold "true" under group "PrefSharing", key = the
// group's name; such a group is read from, and writes given id -3 go to, the
// shared module -2. Operations that name a module id need a module installed
// under it (GSimpleException 40017 otherwise).
//
// Nothing here locks; one thread at a time. No signal is sent on a change:
// writers whose listeners must follow send the preferences-changed signal.
class GPreferences {
public:
    // Which modules SetDefaultModules makes; bits combine.
    enum PrefDefaultModule {
        cMemoryPrefModule = 1,    // -5, in memory
        cAllUsersPrefModule = 2,  // -4, "<name>.sprefs" for all users
        cUserPrefModule = 4,      // -3, "<name>.uprefs" of the user
        cSharedPrefModule = 8,    // -2, "Quorvel.uprefs", shared between products
        cAllPrefModules = 15
    };

    enum {
        cSharedModuleID = -2,
        cUserModuleID = -3,
        cAllUsersModuleID = -4,
        cMemoryModuleID = -5
    };

    struct GPrefsData {
        int32_t mID;
        GPrefModule* mModule;
        bool mOwned;  // the table deletes the module
    };

    GPreferences() = delete;

    // The default encoding becomes the Unicode encoding.
    static void Initialize();
    // Flushes every module, then deletes the owned ones and the substitutors.
    // A flush failure is thrown again after the modules are gone (the
    // substitutors then stay).
    static void Finalize();

    // The default encoding, passed on to every installed module.
    static void SetEncoding(const GEncoding* encoding);
    // Installs the modules of the set bits (owned), files named after `name`.
    static void SetDefaultModules(const GString& name, PrefDefaultModule flags);

    // Replaces a module of the same id (deleting it when owned), else inserts
    // the module before the first smaller id.
    static void SetPrefModule(int32_t id, GPrefModule* module, bool owned);
    static void RemovePrefModule(int32_t id);
    // Null when no module has the id.
    static GPrefModule* GetPrefModule(int32_t id);

    // Every module in table order.
    static void FlushPrefs();
    static void StartUsingTempModules();
    static void EndUsingTempModules(bool keep);
    // Reads every module again, then fills the shared module's gaps.
    static void Refresh();
    static bool IsDirty();

    // One module by id, without routing.
    static bool Has(int32_t id, const GBuffer& group, const GBuffer& key);
    static const GString& Get(int32_t id, const GBuffer& group, const GBuffer& key);
    static void GetGroupNames(int32_t id, GTable<GBuffer>& names);
    static void Remove(int32_t id, const GBuffer& group, const GBuffer& key);
    static void Remove(int32_t id, const GBuffer& group);

    // Routed reads; a missing value reads as the empty text.
    static const GString& Get(const GBuffer& group, const GBuffer& key);
    static int32_t GetInt32(const GBuffer& group, const GBuffer& key);
    static bool GetBool(const GBuffer& group, const GBuffer& key);
    static double GetReal(const GBuffer& group, const GBuffer& key);
    static GString GetUnscramble(const GBuffer& group, const GBuffer& key);
    static int32_t GetUnscrambleInt32(const GBuffer& group, const GBuffer& key);
    static void Get(const GBuffer& group, const GBuffer& key, GString& value);
    static void Get(const GBuffer& group, const GBuffer& key, int32_t& value);
    static void Get(const GBuffer& group, const GBuffer& key, bool& value);
    static void Get(const GBuffer& group, const GBuffer& key, double& value);
    // Variable tokens in the stored text become folders again.
    static void Get(const GBuffer& group, const GBuffer& key, GPathName& value);
    // Whether the stored text is a PDF date; the value is unchanged otherwise.
    static bool Get(const GBuffer& group, const GBuffer& key, GDateTime& value);
    static GPathName GetPathName(const GBuffer& group, const GBuffer& key);
    // The current time when nothing readable is stored.
    static GDateTime GetDateTime(const GBuffer& group, const GBuffer& key);

    // Any module, the shared one included.
    static bool Has(const GBuffer& group, const GBuffer& key);
    // The first module in table order that has the key, the shared one skipped.
    static const GString& GetNonSharedPref(const GBuffer& group, const GBuffer& key);
    static bool IsPrefSharing(const GBuffer& group);

    // Routed writes: id -3 means the shared module for a shared group.
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, int32_t value);
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, bool value);
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, double value);
    // ASCII text; a null pointer stores the empty text.
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, const char* value);
    // Folders known to the substitutors are stored as variable tokens.
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, const GPathName& value);
    static void Set(int32_t id, const GBuffer& group, const GBuffer& key, const GDateTime& value);
    // Survives a temporary use that is thrown away.
    static void SetIgnoreTemp(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    static void SetScramble(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    static void SetScramble(int32_t id, const GBuffer& group, const GBuffer& key, int32_t value);
    // Writes only when module `id` itself lacks the key.
    static void SetDefault(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);

    // Marks a group shared or not in module `id`, then copies what the shared
    // module lacks of it.
    static void SetPrefSharing(int32_t id, const GBuffer& group, bool shared);
    // For a shared group: every key the shared module lacks, from the first
    // other module in table order that has it. Shared values stay.
    static void CopySharedPreferencesGroup(const GBuffer& group);
    // CopySharedPreferencesGroup for every group named under "PrefSharing".
    static void CopySharedPreferences();

    // Each pair's module is merged into the installed module of its id, if any.
    static void UpdatePreferencesWith(const GTable<GPair<int32_t, GPrefModule*>>& updates);
    // The table takes ownership; a null substitutor is ignored.
    static void AddVariableSubstitution(GAutoPtr<GVariableSubstitution, GDeletePtr> substitutor);

private:
    // The module under the id, else GSimpleException 40017.
    static GPrefModule& ModuleWithID(int32_t id);
    // Where a write given `id` lands.
    static GPrefModule& ModuleForWrite(int32_t id, const GBuffer& group);
    static const GString& RoutedValue(const GBuffer& group, const GBuffer& key);

    // The tables delete what they own when they go, so that a process that
    // ends with the core still running leaves nothing behind.
    class ModuleTable : public GTable<GPrefsData> {
    public:
        ModuleTable() = default;
        ModuleTable(const ModuleTable&) = delete;
        ModuleTable& operator=(const ModuleTable&) = delete;
        ~ModuleTable();
        // Empties the table first, so that a module's destructor sees no
        // half-torn table, then deletes the modules it owned.
        void DeleteOwned();
    };
    class SubstitutorTable : public GTable<GVariableSubstitution*> {
    public:
        SubstitutorTable() = default;
        SubstitutorTable(const SubstitutorTable&) = delete;
        SubstitutorTable& operator=(const SubstitutorTable&) = delete;
        ~SubstitutorTable();
    };

    static ModuleTable sModules;
    static GSharedObject<const GEncoding> sEncoding;
    static SubstitutorTable sVariableSubstitutors;
};

inline GPreferences::PrefDefaultModule operator|(GPreferences::PrefDefaultModule a,
                                                 GPreferences::PrefDefaultModule b)
{
    return GPreferences::PrefDefaultModule(int(a) | int(b));
}
