#include "GProgressCenter.h"

GProgressCenter* GProgressCenter::sTheProgressCenter = nullptr;

GProgressCenter* GProgressCenter::GetInstance()
{
    return sTheProgressCenter;
}

void GProgressCenter::SetInstance(GProgressCenter* center)
{
    if (center == sTheProgressCenter)
        return;
    delete sTheProgressCenter;
    sTheProgressCenter = center;
}
