#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GEncoding.h"
#include "GSettingsInterface.h"
#include "GSharedObject.h"
#include "GString.h"
#include "GTable.h"

class GOutStream;

// A preference store: groups of key/value texts kept in memory, read from and
// written to a storage that derived modules define. A temporary use takes a
// snapshot of the groups, so that its changes can be thrown away at its end.
class GPrefModule : public GSettingsInterface {
public:
    typedef GDict<GBuffer, GString> Group;
    typedef GDict<GBuffer, Group> Groups;

    explicit GPrefModule(const GEncoding* encoding);
    GPrefModule(const GPrefModule&) = delete;
    GPrefModule& operator=(const GPrefModule&) = delete;
    ~GPrefModule() override;

    const GString& Get(const GBuffer& group, const GBuffer& key) const override;
    void Set(const GBuffer& group, const GBuffer& key, const GString& value) override;
    bool Has(const GBuffer& group, const GBuffer& key) const override;

    virtual void FlushPrefs();
    virtual void Refresh();
    virtual void StartUsingTempModule();
    virtual bool IsDirty() const;
    virtual void SetDirty(bool dirty);
    virtual void EndUsingTempModule(bool keep);
    virtual void SetIgnoreTemp(const GBuffer& group, const GBuffer& key, const GString& value);
    virtual void RemoveGroup(const GBuffer& group);
    virtual void SetEncoding(const GEncoding* encoding);
    virtual void GetGroupNames(GTable<GBuffer>& names) const;
    virtual void GetGroupPreferences(const GBuffer& group, Group& entries) const;
    virtual void GetGroupPreferences(const GBuffer& group, GTable<GBuffer>& keys) const;
    virtual void Remove(const GBuffer& group, const GBuffer& key);
    virtual void UpdateWith(const GPrefModule* other);

    // Writes the preference text of the live groups in the given encoding.
    void GetPrefsDataToStream(GOutStream& out, const GEncoding* encoding) const;

protected:
    virtual void ReadDict() = 0;
    virtual void WriteDict() = 0;

    // Applies to target the changes that lead from base to live: groups and
    // keys removed, values added or changed. What target holds besides them
    // stays, so that a writer that reads its file again before it writes
    // keeps what others stored there.
    static void MergeChanges(const Groups& base, const Groups& live, Groups& target);
    // What a derived module keeps beside the groups for a temporary use:
    // TempUseBegins when the outermost use begins, TempUseEnds when it ends,
    // discarded when its changes were thrown away and the snapshot is back.
    virtual void TempUseBegins() {}
    virtual void TempUseEnds(bool discarded) { (void)discarded; }

    int32_t mTempDepth;      // temporary uses not yet ended
    bool mKeepAccumulator;   // some end of the current temporary use kept its changes
    Groups* mSnapshot;       // owned; the groups when the outermost temporary use began
    bool mDirty;             // the groups differ from the storage
    bool mSavedDirty;        // the dirty flag when the temporary use began
    Groups mGroups;
    GSharedObject<const GEncoding> mEncoding;  // what the module writes in; may be null

private:
    // Stores the value, adding the group when it is missing.
    static void SetToDict(Groups& groups, const GBuffer& group, const GBuffer& key, const GString& value);
    static void MergeRemovals(const Groups& base, const Groups& live, Groups& target);
    static void MergeSets(const Groups& base, const Groups& live, Groups& target);
};
