/*
 * Owns a single process-wide GSystemInfo; SetInstance deletes the old one unless handed it again.
 */
#include "GSystemInfo.h"

GSystemInfo* GSystemInfo::sInstance = nullptr;

GSystemInfo::~GSystemInfo() = default;

void GSystemInfo::SetInstance(GSystemInfo* instance)
{
    if (instance == sInstance)
        return;
    delete sInstance;
    sInstance = instance;
}
