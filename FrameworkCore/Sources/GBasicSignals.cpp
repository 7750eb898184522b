/*
 * Each public call sends an empty message on one fixed signal id, got through
 * GSignal<GEmptyMessage>::GetOrCreateSignal.
 */
#include "GBasicSignals.h"

#include "GEmptyMessage.h"
#include "GSignal.h"

namespace {

void SendEmpty(int32_t id)
{
    GSignal<GEmptyMessage>::GetOrCreateSignal(id)->Send(GEmptyMessage());
}

}  // namespace

void GBasicSignals::DevoteTimeToIdlers()
{
    SendEmpty(cIdleSignal);
}

void GBasicSignals::DevoteTimeToRepeaters()
{
    SendEmpty(cRepeaterSignal);
}

void GBasicSignals::SendPreferencesChanged()
{
    SendEmpty(cPreferencesChangedSignal);
}
