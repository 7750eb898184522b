/*
 * Observes a source GBoolState from construction and passes each of its updates on to this
 * object's own observers.
 */
#include "GBoolStateNOT.h"

GBoolStateNOT::GBoolStateNOT(GBoolState& source) : mSource(&source)
{
    mSource->Attach(this, 0);
}

GBoolStateNOT::~GBoolStateNOT()
{
    if (IsObserving(mSource))
        mSource->Detach(this);
}

void GBoolStateNOT::Update(GSubject*)
{
    Notify();
}
