/*
 * Counts Initialize and Finalize calls so that GQUILayer is initialized on the first Initialize
 * and finalized when the last matching Finalize arrives; a Finalize with no Initialize left to
 * match does nothing.
 */
#include "GZUSLayer.h"

#include "GQUILayer.h"

int32_t GZUSLayer::sInitCount = 0;

bool GZUSLayer::Initialize()
{
    if (sInitCount++ == 0)
        GQUILayer::Initialize();
    return true;
}

void GZUSLayer::Finalize()
{
    if (sInitCount <= 0)
        return;
    if (--sInitCount == 0)
        GQUILayer::Finalize();
}
