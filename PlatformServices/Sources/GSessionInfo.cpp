#include "GSessionInfo.h"

#include <memory>

#include "PWinSessionInfo.h"

GSessionInfo::~GSessionInfo() = default;

GSessionInfo* GSessionInfo::GetInstance()
{
    // Made on first use, deleted when the module unloads.
    static const std::unique_ptr<GSessionInfo> sInstance(new PWinSessionInfo);
    return sInstance.get();
}
