/*
 * Owns a single process-wide GProcessInfo: SetInstance deletes the previous one, except when given
 * it again.
 */
#include "GProcessInfo.h"

GProcessInfo* GProcessInfo::sProcessInfo = nullptr;

GProcessInfo::~GProcessInfo() = default;

void GProcessInfo::SetInstance(GProcessInfo* instance)
{
    if (instance == sProcessInfo)
        return;
    delete sProcessInfo;
    sProcessInfo = instance;
}
