/*
 * Keeps a static table of preference modules keyed by integer id and routes reads and writes among
 * them. SetPrefModule keeps sModules in descending order of id, so every walk asks higher ids
 * first. Reads without an id return the value of the first non-shared module that holds the key,
 * unless the group is shared: a non-shared module holding "true" under the group's name in the
 * PrefSharing group sends reads of that group, and writes made through the user module's id, to
 * the shared module instead. Finalize flushes every module before deleting the owned ones.
 */
#include "GPreferences.h"

#include "GDateTime.h"
#include "GPathName.h"
#include "GPlatformEncoding.h"
#include "GPrefModule.h"
#include "GSimpleException.h"
#include "GStringSupport.h"
#include "GUnicodeEncoding.h"
#include "GVariableSubstitution.h"

namespace {

// The group whose keys name other groups; a key's value of "true" marks the group it names as
// shared (see IsPrefSharing).
const GBuffer& SharingGroup()
{
    static const GBuffer group("PrefSharing");
    return group;
}

// The two texts IsTrueString reads back; anything not equal to "true", an empty value included,
// reads as false.
GString BoolText(bool value)
{
    return GString(value ? "true" : "false");
}

}  // namespace

bool IsTrueString(const GString& text)
{
    // Not a static: it would hold the ASCII encoding past the core's shut-down.
    return text == GString("true");
}

// ---------------------------------------------------------------------------
// Start and stop

void GPreferences::Initialize()
{
    // SetDefaultModules hands this encoding to the file modules it makes, so Initialize must come
    // before it.
    sEncoding = GUnicodeEncoding::GetInstance();
}

void GPreferences::Finalize()
{
    // On a throw the modules are still deleted and the exception passes on, but the substitutors
    // stay until their table's destructor deletes them.
    try {
        FlushPrefs();
    } catch (...) {
        // Unwritable preferences must not keep modules alive past shut-down.
        sModules.DeleteOwned();
        sEncoding = nullptr;
        throw;
    }
    sModules.DeleteOwned();
    sEncoding = nullptr;
    sVariableSubstitutors.DeleteAll();
}

// Deletes the owned modules at static destruction when Finalize has not already done so.
GPreferences::ModuleTable::~ModuleTable()
{
    DeleteOwned();
}

GPreferences::SubstitutorTable::~SubstitutorTable()
{
    DeleteAll();
}

void GPreferences::ModuleTable::DeleteOwned()
{
    // The table is copied and emptied before any delete, so a module destructor that reaches back
    // into sModules finds it empty rather than half torn down.
    GTable<GPrefsData> modules(*this);
    RemoveAll();
    for (int32_t i = 0; i < modules.GetCount(); ++i) {
        if (modules[i].mOwned)
            delete modules[i].mModule;
    }
}

void GPreferences::SetEncoding(const GEncoding* encoding)
{
    // Later modules are made with this encoding through SetDefaultModules; the loop pushes it to
    // every module already installed.
    sEncoding = encoding;
    for (int32_t i = sModules.GetCount() - 1; i >= 0; --i)
        sModules[i].mModule->SetEncoding(encoding);
}

// ---------------------------------------------------------------------------
// The module table

void GPreferences::SetPrefModule(int32_t id, GPrefModule* module, bool owned)
{
    // Finds the insertion point for descending ids: with ids 5 and 3 in the table, id 4 stops at
    // index 1 (3 < 4) and the table becomes 5, 4, 3.
    int32_t index = 0;
    for (; index < sModules.GetCount(); ++index) {
        GPrefsData& entry = sModules[index];
        // An existing id keeps its place; only its module and ownership change, and a module that
        // was not owned is never deleted here.
        if (entry.mID == id) {
            GPrefModule* old = entry.mModule;
            const bool oldOwned = entry.mOwned;
            entry.mModule = module;
            entry.mOwned = owned;
            // Installing the same module again must not delete it.
            if (oldOwned && old != module)
                delete old;
            return;
        }
        if (entry.mID < id)
            break;
    }
    sModules.Insert(index, GPrefsData{id, module, owned});
}

// An id not in the table is ignored.
void GPreferences::RemovePrefModule(int32_t id)
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        if (sModules[i].mID != id)
            continue;
        // The entry is copied so the module can be deleted after it has left the table.
        const GPrefsData entry = sModules[i];
        sModules.RemoveAt(i);
        if (entry.mOwned)
            delete entry.mModule;
        return;
    }
}

GPrefModule* GPreferences::GetPrefModule(int32_t id)
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        if (sModules[i].mID == id)
            return sModules[i].mModule;
    }
    return nullptr;
}

// Throws GSimpleException(40017) instead of returning null, so every by-id call below fails on an
// id without a module.
GPrefModule& GPreferences::ModuleWithID(int32_t id)
{
    GPrefModule* module = GetPrefModule(id);
    if (!module)
        throw GSimpleException(40017);
    return *module;
}

GPrefModule& GPreferences::ModuleForWrite(int32_t id, const GBuffer& group)
{
    // Only writes made through the user module's id are redirected; other ids always write to
    // their own module, even for a shared group.
    if (id == cUserModuleID && IsPrefSharing(group))
        return ModuleWithID(cSharedModuleID);
    return ModuleWithID(id);
}

// ---------------------------------------------------------------------------
// Every module

void GPreferences::FlushPrefs()
{
    // Walks in table order; a module that throws stops the walk and leaves the later ones
    // unflushed.
    for (int32_t i = 0; i < sModules.GetCount(); ++i)
        sModules[i].mModule->FlushPrefs();
}

void GPreferences::StartUsingTempModules()
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i)
        sModules[i].mModule->StartUsingTempModule();
}

void GPreferences::EndUsingTempModules(bool keep)
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i)
        sModules[i].mModule->EndUsingTempModule(keep);
}

void GPreferences::Refresh()
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i)
        sModules[i].mModule->Refresh();
    // After each module has re-read its store, the shared module is refilled with the keys of
    // shared groups that it lacks.
    CopySharedPreferences();
}

bool GPreferences::IsDirty()
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        if (sModules[i].mModule->IsDirty())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// One module by id

bool GPreferences::Has(int32_t id, const GBuffer& group, const GBuffer& key)
{
    return ModuleWithID(id).Has(group, key);
}

const GString& GPreferences::Get(int32_t id, const GBuffer& group, const GBuffer& key)
{
    return ModuleWithID(id).Get(group, key);
}

void GPreferences::GetGroupNames(int32_t id, GTable<GBuffer>& names)
{
    ModuleWithID(id).GetGroupNames(names);
}

void GPreferences::Remove(int32_t id, const GBuffer& group, const GBuffer& key)
{
    ModuleWithID(id).Remove(group, key);
}

void GPreferences::Remove(int32_t id, const GBuffer& group)
{
    ModuleWithID(id).RemoveGroup(group);
}

// ---------------------------------------------------------------------------
// Routed reads

bool GPreferences::Has(const GBuffer& group, const GBuffer& key)
{
    // Asks every module, the shared one included, and ignores the sharing flags.
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        if (sModules[i].mModule->Has(group, key))
            return true;
    }
    return false;
}

// The first non-shared module holding the key wins, the one with the highest id; when none has it,
// the empty string is returned, so a missing key reads as empty.
const GString& GPreferences::GetNonSharedPref(const GBuffer& group, const GBuffer& key)
{
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        const GPrefsData& entry = sModules[i];
        if (entry.mID != cSharedModuleID && entry.mModule->Has(group, key))
            return entry.mModule->Get(group, key);
    }
    return GString::cEmptyString;
}

bool GPreferences::IsPrefSharing(const GBuffer& group)
{
    // The PrefSharing group itself is never shared, so its flags are always read from and written
    // to the modules outside the shared one.
    if (group == SharingGroup())
        return false;
    // A non-shared module holding key "Fonts" = "true" in group "PrefSharing" makes group "Fonts"
    // shared; the first such module in table order decides.
    return IsTrueString(GetNonSharedPref(SharingGroup(), group));
}

const GString& GPreferences::RoutedValue(const GBuffer& group, const GBuffer& key)
{
    // A shared group is read only from the shared module, so ModuleWithID throws when none is
    // installed.
    if (IsPrefSharing(group))
        return ModuleWithID(cSharedModuleID).Get(group, key);
    return GetNonSharedPref(group, key);
}

const GString& GPreferences::Get(const GBuffer& group, const GBuffer& key)
{
    return RoutedValue(group, key);
}

int32_t GPreferences::GetInt32(const GBuffer& group, const GBuffer& key)
{
    return RoutedValue(group, key).GetInt32();
}

bool GPreferences::GetBool(const GBuffer& group, const GBuffer& key)
{
    return IsTrueString(RoutedValue(group, key));
}

double GPreferences::GetReal(const GBuffer& group, const GBuffer& key)
{
    return RoutedValue(group, key).GetReal();
}

GString GPreferences::GetUnscramble(const GBuffer& group, const GBuffer& key)
{
    return GStringSupport::DeScramble(RoutedValue(group, key));
}

int32_t GPreferences::GetUnscrambleInt32(const GBuffer& group, const GBuffer& key)
{
    return GetUnscramble(group, key).GetInt32();
}

void GPreferences::Get(const GBuffer& group, const GBuffer& key, GString& value)
{
    value = RoutedValue(group, key);
}

void GPreferences::Get(const GBuffer& group, const GBuffer& key, int32_t& value)
{
    value = GetInt32(group, key);
}

void GPreferences::Get(const GBuffer& group, const GBuffer& key, bool& value)
{
    value = GetBool(group, key);
}

void GPreferences::Get(const GBuffer& group, const GBuffer& key, double& value)
{
    value = GetReal(group, key);
}

// Each substitutor that handles path strings turns variables in the stored text back into their
// values, in the order they were added, before the text becomes a path.
void GPreferences::Get(const GBuffer& group, const GBuffer& key, GPathName& value)
{
    GString text(RoutedValue(group, key));
    for (int32_t i = 0; i < sVariableSubstitutors.GetCount(); ++i) {
        GVariableSubstitution* substitutor = sVariableSubstitutors[i];
        if (substitutor->WillProcessStringTypes(GVariableSubstitution::kPathNameString))
            substitutor->FromVariables(text);
    }
    value.SetCrossPlatformString(text);
}

bool GPreferences::Get(const GBuffer& group, const GBuffer& key, GDateTime& value)
{
    // Returns whether the stored text parsed as a PDF date; an empty or unparsable value gives
    // false.
    const GBuffer text = RoutedValue(group, key).GetBuffer(GPlatformEncoding::GetInstance());
    return value.SetFromPDFDateTime(text) != GDateTime::cPDFNotADate;
}

GPathName GPreferences::GetPathName(const GBuffer& group, const GBuffer& key)
{
    GPathName path;
    Get(group, key, path);
    return path;
}

// The parse result is not passed on, so callers cannot tell a missing or unparsable value from one
// that was read.
GDateTime GPreferences::GetDateTime(const GBuffer& group, const GBuffer& key)
{
    GDateTime date(true);
    Get(group, key, date);
    return date;
}

// ---------------------------------------------------------------------------
// Routed writes

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value)
{
    // Writes to one module: the redirected shared module for a shared group written through the
    // user module's id, otherwise the module named by id.
    ModuleForWrite(id, group).Set(group, key, value);
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, int32_t value)
{
    Set(id, group, key, GString(value));
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, bool value)
{
    Set(id, group, key, BoolText(value));
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, double value)
{
    GString text;
    text.SetWithHighPrecision(value);
    Set(id, group, key, text);
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, const char* value)
{
    Set(id, group, key, GString(value));
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, const GPathName& value)
{
    // The reverse of the path read: substitutors put variables in place of their values before the
    // text is stored.
    GString text = value.GetCrossPlatformString();
    for (int32_t i = 0; i < sVariableSubstitutors.GetCount(); ++i) {
        GVariableSubstitution* substitutor = sVariableSubstitutors[i];
        if (substitutor->WillProcessStringTypes(GVariableSubstitution::kPathNameString))
            substitutor->ToVariables(text);
    }
    Set(id, group, key, text);
}

void GPreferences::Set(int32_t id, const GBuffer& group, const GBuffer& key, const GDateTime& value)
{
    GBuffer text;
    value.GetAsPDFDateTime(text);
    // Stored as PDF date text in the platform encoding, the form the date read parses.
    Set(id, group, key, GString(text, GPlatformEncoding::GetInstance(), true));
}

void GPreferences::SetIgnoreTemp(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value)
{
    ModuleForWrite(id, group).SetIgnoreTemp(group, key, value);
}

void GPreferences::SetScramble(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value)
{
    Set(id, group, key, GStringSupport::Scramble(value));
}

void GPreferences::SetScramble(int32_t id, const GBuffer& group, const GBuffer& key, int32_t value)
{
    SetScramble(id, group, key, GString(value));
}

void GPreferences::SetDefault(int32_t id, const GBuffer& group, const GBuffer& key, const GString& value)
{
    // Only a module named by id that lacks the key gets the default; for a redirected write the
    // shared module also must lack it, so a shared value already set is left as it is.
    if (ModuleWithID(id).Has(group, key))
        return;
    // A redirected default must not replace the value that is shared.
    GPrefModule& target = ModuleForWrite(id, group);
    if (!target.Has(group, key))
        target.Set(group, key, value);
}

// ---------------------------------------------------------------------------
// Shared groups

void GPreferences::SetPrefSharing(int32_t id, const GBuffer& group, bool shared)
{
    // The flag is written in the module named by id itself; since IsPrefSharing reads the first
    // non-shared module holding a flag, a higher id module's flag can still override this one.
    ModuleWithID(id).Set(SharingGroup(), group, BoolText(shared));
    CopySharedPreferencesGroup(group);
}

void GPreferences::CopySharedPreferencesGroup(const GBuffer& group)
{
    // Turning sharing off copies nothing, and keys already copied stay in the shared module.
    if (!IsPrefSharing(group))
        return;
    // Without a shared module there is nothing to fill.
    GPrefModule* shared = GetPrefModule(cSharedModuleID);
    if (!shared)
        return;
    // Modules are walked in descending id and existing shared keys are never overwritten, so for a
    // key held by several modules the highest id's value is the one copied.
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        const GPrefsData& entry = sModules[i];
        if (entry.mID == cSharedModuleID)
            continue;
        GTable<GBuffer> keys;
        entry.mModule->GetGroupPreferences(group, keys);
        for (int32_t k = 0; k < keys.GetCount(); ++k) {
            if (!shared->Has(group, keys[k]))
                shared->Set(group, keys[k], entry.mModule->Get(group, keys[k]));
        }
    }
}

void GPreferences::CopySharedPreferences()
{
    GTable<GBuffer> groups;
    // Gathers, from every non-shared module, the keys of its PrefSharing group, which are the
    // names of flagged groups; a group listed twice or flagged "false" is harmless, since the copy
    // skips keys already present and unshared groups.
    for (int32_t i = 0; i < sModules.GetCount(); ++i) {
        if (sModules[i].mID != cSharedModuleID)
            sModules[i].mModule->GetGroupPreferences(SharingGroup(), groups);
    }
    for (int32_t i = 0; i < groups.GetCount(); ++i)
        CopySharedPreferencesGroup(groups[i]);
}

// ---------------------------------------------------------------------------
// Merging and substitutors

void GPreferences::UpdatePreferencesWith(const GTable<GPair<int32_t, GPrefModule*>>& updates)
{
    // Ids without an installed module and null updates are skipped; the update modules are neither
    // stored nor deleted here.
    for (int32_t i = 0; i < updates.GetCount(); ++i) {
        GPrefModule* module = GetPrefModule(updates[i].first);
        if (module && updates[i].second)
            module->UpdateWith(updates[i].second);
    }
}

void GPreferences::AddVariableSubstitution(GAutoPtr<GVariableSubstitution, GDeletePtr> substitutor)
{
    // A null substitutor is ignored.
    if (!substitutor.Get())
        return;
    sVariableSubstitutors.Append(substitutor.Get());
    // Released only after Append returns, so a throwing Append leaves the pointer still owned by
    // the GAutoPtr; the table then owns it until DeleteAll.
    substitutor.Release();
}
