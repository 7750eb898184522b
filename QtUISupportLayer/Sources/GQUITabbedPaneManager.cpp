#include "GQUITabbedPaneManager.h"

GQUITabbedPaneManager& GQUITabbedPaneManager::GetInstance()
{
    // Made on the first call, after the allocator its dictionary uses, so it
    // is destroyed before that allocator at unload.
    static GQUITabbedPaneManager instance;
    return instance;
}

void GQUITabbedPaneManager::SetTabIndex(const GBuffer& name, int index)
{
    mTabIndices.Set(name, index);
}

int* GQUITabbedPaneManager::GetTabIndex(const GBuffer& name)
{
    return mTabIndices.Lookup(name);
}
