#include "GQUIHelpHandlerTimeIdler.h"

#include "GBasicSignals.h"

GQUIHelpHandlerTimeIdler::GQUIHelpHandlerTimeIdler(Callback callback) : mCallback(callback)
{
    Subscribe(GBasicSignals::cIdleSignal);
}

GQUIHelpHandlerTimeIdler::~GQUIHelpHandlerTimeIdler()
{
    UnSubscribe(GBasicSignals::cIdleSignal);
}

void GQUIHelpHandlerTimeIdler::Receive(int32_t id, const GEmptyMessage&)
{
    if (id == GBasicSignals::cIdleSignal && mCallback)
        mCallback();
}
