#pragma once
#include "GBoolState.h"
#include "GObserver.h"

// The negation of another boolean state: it watches the source (key 0) and
// passes each of its notifications on to its own observers.
//
// Copies watch the same source (see GObserver and GSubject for how copies
// attach). A source destroyed first detaches this state, which then never
// touches it again; Get must not be asked after that.
class GBoolStateNOT : public GBoolState, public GObserver {
public:
    explicit GBoolStateNOT(GBoolState& source);
    ~GBoolStateNOT() override;

    bool Get() const override { return !mSource->Get(); }

    using GObserver::Update;
    void Update(GSubject* subject) override;

private:
    GBoolState* mSource;
};
