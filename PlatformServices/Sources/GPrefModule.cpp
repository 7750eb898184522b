/*
 * Holds preferences in memory as groups of key/value strings, with a dirty flag that Set, Remove
 * and RemoveGroup raise. Subclasses supply ReadDict and WriteDict, which Refresh and FlushPrefs
 * reach, and the TempUseBegins and TempUseEnds hooks. Nested StartUsingTempModule and
 * EndUsingTempModule pairs share one snapshot, taken at the outermost start; the outermost end
 * then either keeps the changes or brings back the snapshot and its dirty flag. The module can
 * write itself as #BEGINPREFS … #ENDPREFS text. MergeChanges applies the changes made since a base
 * state onto another set of groups.
 */
#include "GPrefModule.h"

#include "GASCIIEncoding.h"
#include "GDictIterator.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

namespace {
const char* const cBeginPrefs = "#BEGINPREFS";
const char* const cEndPrefs = "#ENDPREFS";
}

GPrefModule::GPrefModule(const GEncoding* encoding)
    : mTempDepth(0),
      mKeepAccumulator(false),
      mSnapshot(nullptr),
      mDirty(false),
      mSavedDirty(false),
      mEncoding(encoding)
{
}

GPrefModule::~GPrefModule()
{
    delete mSnapshot;
}

const GString& GPrefModule::Get(const GBuffer& group, const GBuffer& key) const
{
    // A missing group and a missing key both give cEmptyString, so Get cannot tell an empty value
    // from an absent one; Has tells them apart.
    const Group* entries = mGroups.Lookup(group);
    if (!entries)
        return GString::cEmptyString;
    const GString* value = entries->Lookup(key);
    return value ? *value : GString::cEmptyString;
}

void GPrefModule::Set(const GBuffer& group, const GBuffer& key, const GString& value)
{
    mDirty = true;
    SetToDict(mGroups, group, key, value);
}

bool GPrefModule::Has(const GBuffer& group, const GBuffer& key) const
{
    const Group* entries = mGroups.Lookup(group);
    return entries && entries->Lookup(key);
}

void GPrefModule::FlushPrefs()
{
    WriteDict();
}

void GPrefModule::Refresh()
{
    ReadDict();
}

void GPrefModule::StartUsingTempModule()
{
    // Only the outermost start takes the snapshot and saves the dirty flag; nested starts only
    // raise the depth.
    if (mTempDepth++ != 0)
        return;
    mSnapshot = new Groups(mGroups);
    mSavedDirty = mDirty;
    mKeepAccumulator = false;
    TempUseBegins();
}

bool GPrefModule::IsDirty() const
{
    return mDirty;
}

void GPrefModule::SetDirty(bool dirty)
{
    mDirty = dirty;
}

void GPrefModule::EndUsingTempModule(bool keep)
{
    // An end without a start has no snapshot to go back to.
    if (mTempDepth <= 0)
        return;
    // A keep at any nesting level sticks: start, start, end(true), end(false) still keeps the
    // changes.
    mKeepAccumulator = mKeepAccumulator || keep;
    if (--mTempDepth != 0)
        return;
    // Discarding brings back the groups and the dirty flag from the outermost start.
    if (!mKeepAccumulator) {
        mGroups = *mSnapshot;
        mDirty = mSavedDirty;
    }
    delete mSnapshot;
    mSnapshot = nullptr;
    TempUseEnds(!mKeepAccumulator);
}

void GPrefModule::SetIgnoreTemp(const GBuffer& group, const GBuffer& key, const GString& value)
{
    Set(group, key, value);
    // Outside a temporary use there is no snapshot, and Set alone is enough.
    if (!mSnapshot)
        return;
    // The value must outlive a discarding end, which brings back the snapshot
    // and its dirty flag.
    SetToDict(*mSnapshot, group, key, value);
    mSavedDirty = true;
}

void GPrefModule::RemoveGroup(const GBuffer& group)
{
    mDirty = true;
    mGroups.Remove(group);
}

void GPrefModule::SetEncoding(const GEncoding* encoding)
{
    mEncoding = encoding;
}

void GPrefModule::GetGroupNames(GTable<GBuffer>& names) const
{
    GDictIterator<GBuffer, Group> groups(mGroups);
    GBuffer name;
    Group entries;
    // Names are appended to the table without clearing it first, unlike the Group overload of
    // GetGroupPreferences.
    while (groups.GetNext(name, entries))
        names.Append(name);
}

void GPrefModule::GetGroupPreferences(const GBuffer& group, Group& entries) const
{
    entries.RemoveAll();
    const Group* found = mGroups.Lookup(group);
    if (!found)
        return;
    GDictIterator<GBuffer, GString> all(*found);
    GBuffer key;
    GString value;
    while (all.GetNext(key, value))
        entries.Set(key, value);
}

void GPrefModule::GetGroupPreferences(const GBuffer& group, GTable<GBuffer>& keys) const
{
    const Group* found = mGroups.Lookup(group);
    if (!found)
        return;
    GDictIterator<GBuffer, GString> all(*found);
    GBuffer key;
    GString value;
    // Keys are appended to whatever the table already holds.
    while (all.GetNext(key, value))
        keys.Append(key);
}

void GPrefModule::Remove(const GBuffer& group, const GBuffer& key)
{
    mDirty = true;
    if (Group* entries = mGroups.Lookup(group))
        entries->Remove(key);
}

void GPrefModule::UpdateWith(const GPrefModule* other)
{
    // Every value of other goes through Set, so this module becomes dirty; keys that exist only
    // here stay, and nothing is removed.
    if (!other || other == this)
        return;
    GDictIterator<GBuffer, Group> groups(other->mGroups);
    GBuffer name;
    Group entries;
    while (groups.GetNext(name, entries)) {
        GDictIterator<GBuffer, GString> all(entries);
        GBuffer key;
        GString value;
        while (all.GetNext(key, value))
            Set(name, key, value);
    }
}

void GPrefModule::GetPrefsDataToStream(GOutStream& out, const GEncoding* encoding) const
{
    // Without an encoding the text stream would fall back to ASCII and lose
    // every other character; the Unicode encoding keeps them all.
    if (!encoding)
        encoding = GUnicodeEncoding::GetInstance();
    GText2BinStream text(out, const_cast<GEncoding*>(encoding));
    text.Write(cBeginPrefs);
    text.WriteEOL();
    GDictIterator<GBuffer, Group> groups(mGroups);
    GBuffer name;
    Group entries;
    while (groups.GetNext(name, entries)) {
        // Groups with no entries are left out, so a group emptied by Remove disappears from the
        // text.
        if (entries.GetCount() == 0)
            continue;
        text.WriteEOL();
        // Group names are held as bytes and are written out as ASCII text.
        text.WriteQuotedString(GString(name, GASCIIEncoding::GetInstance(), true));
        text.WriteEOL();
        entries.WriteToStream(text);
    }
    text.WriteEOL();
    text.Write(cEndPrefs);
    text.WriteEOL();
}

void GPrefModule::SetToDict(Groups& groups, const GBuffer& group, const GBuffer& key, const GString& value)
{
    Group* entries = groups.Lookup(group);
    if (!entries) {
        // A missing group is added empty and then looked up again, so the key is set on the entry
        // that groups holds.
        groups.Set(group, Group());
        entries = groups.Lookup(group);
    }
    entries->Set(key, value);
}

void GPrefModule::MergeChanges(const Groups& base, const Groups& live, Groups& target)
{
    // The changes of live against base are applied onto target, which holds another state of the
    // same preferences, such as a fresh reread of a file.
    MergeRemovals(base, live, target);
    MergeSets(base, live, target);
}

void GPrefModule::MergeRemovals(const Groups& base, const Groups& live, Groups& target)
{
    GDictIterator<GBuffer, Group> bases(base);
    GBuffer name;
    Group before;
    while (bases.GetNext(name, before)) {
        const Group* now = live.Lookup(name);
        if (!now) {
            // A group in base that is gone from live was removed here, so it goes from target with
            // all its keys, including ones that target has and base never had.
            target.Remove(name);
            continue;
        }
        Group* entries = target.Lookup(name);
        if (!entries)
            continue;
        GDictIterator<GBuffer, GString> keys(before);
        GBuffer key;
        GString value;
        while (keys.GetNext(key, value))
            if (!now->Lookup(key))
                entries->Remove(key);
    }
}

void GPrefModule::MergeSets(const Groups& base, const Groups& live, Groups& target)
{
    GDictIterator<GBuffer, Group> groups(live);
    GBuffer name;
    Group now;
    while (groups.GetNext(name, now)) {
        const Group* before = base.Lookup(name);
        GDictIterator<GBuffer, GString> entries(now);
        GBuffer key;
        GString value;
        while (entries.GetNext(key, value)) {
            const GString* old = before ? before->Lookup(key) : nullptr;
            // Example with base x=1 and target x=2: live x=1 leaves 2, live x=3 writes 3, and a
            // key absent from base is always written.
            if (old && *old == value)
                continue;  // unchanged here: the target's value stands
            SetToDict(target, name, key, value);
        }
    }
}
