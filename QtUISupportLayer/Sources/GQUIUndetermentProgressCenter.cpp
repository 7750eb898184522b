#include "GQUIUndetermentProgressCenter.h"

#include "GProgressor.h"

GQUIUndetermentProgressCenter::GQUIUndetermentProgressCenter()
{
    mTimer.Start();
}

GQUIUndetermentProgressCenter::GQUIUndetermentProgressCenter(GTimer::Clock clock) : mTimer(clock)
{
    mTimer.Start();
}

GQUIUndetermentProgressCenter::~GQUIUndetermentProgressCenter() = default;

void GQUIUndetermentProgressCenter::Start(double)
{
    ThrowIfAborted();
}

void GQUIUndetermentProgressCenter::Stop()
{
    if (!mProgressor || mTimer.GetElapsedSeconds() < cPulseInterval)
        return;
    mProgressor->ForceValue(1);
    mTimer.Restart();
}

void GQUIUndetermentProgressCenter::ThrowIfAborted()
{
}
