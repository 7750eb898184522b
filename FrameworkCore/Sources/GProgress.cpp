/*
 * Scoped progress step. Construction starts a share on the current progress center, and
 * destruction stops it, swallowing any exception so that none leaves the destructor.
 */
#include "GProgress.h"

#include "GProgressCenter.h"

GProgress::GProgress(double share)
{
    if (GProgressCenter* center = GProgressCenter::GetInstance())
        center->Start(share);
}

GProgress::~GProgress()
{
    try {
        if (GProgressCenter* center = GProgressCenter::GetInstance())
            center->Stop();
    } catch (...) {
    }
}
