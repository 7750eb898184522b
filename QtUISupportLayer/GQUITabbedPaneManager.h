#pragma once
#include "GBuffer.h"
#include "GDict.h"
#include "GNonCopyable.h"

// The process's memory of which tab a tabbed pane showed last, by the
// pane's name, so that it opens there again. One instance, made on first use
// and deleted when the module unloads. User-interface thread only: it is
// made without a lock.
class GQUITabbedPaneManager : private GNonCopyable {
public:
    static GQUITabbedPaneManager& GetInstance();

    virtual ~GQUITabbedPaneManager() = default;

    // Stores the index for the name, replacing one stored before.
    void SetTabIndex(const GBuffer& name, int index);
    // The stored index, or null when none is stored for the name (callers
    // keep their default tab). The pointer is valid only until the next
    // SetTabIndex: the dictionary moves its values as it grows.
    int* GetTabIndex(const GBuffer& name);

private:
    GQUITabbedPaneManager() = default;

    GDict<GBuffer, int> mTabIndices;
};
