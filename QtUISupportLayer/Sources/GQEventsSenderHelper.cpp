#include "GQEventsSenderHelper.h"

#include <QCoreApplication>

#include "GBasicSignals.h"

GQEventsSenderHelper::GQEventsSenderHelper()
{
    Subscribe(GBasicSignals::cRepeaterSignal);
}

void GQEventsSenderHelper::Receive(int32_t, const GEmptyMessage&)
{
    QCoreApplication::sendPostedEvents();
}

void GQEventsSenderHelper::UnSubscribeRepeaters()
{
    UnSubscribe(GBasicSignals::cRepeaterSignal);
}
