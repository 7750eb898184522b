#pragma once
#include "GNState.h"
#include "GObserver.h"

class GBoolState;

// Mirrors a boolean state into an integer state: the target becomes 1 while
// the source is true and 0 while it is false, at once when tied and on every
// notification of the source. Source and target are both set or both null.
//
// Neither is owned. A source destroyed first detaches the adapter, which then
// never touches it again; the target must outlive the tie (or be untied with
// Set(nullptr, nullptr)). A copy watches the same source for the same target.
class GBool2NStateAdapter : public GObserver {
public:
    GBool2NStateAdapter() : GBool2NStateAdapter(nullptr, nullptr) {}
    GBool2NStateAdapter(GBoolState* source, GNState* target);
    ~GBool2NStateAdapter() override;

    // Unties from the present source; ties to the new pair only when both are
    // given, otherwise both become null.
    void Set(GBoolState* source, GNState* target);

    using GObserver::Update;
    // Updates from subjects other than the source are ignored.
    void Update(GSubject* subject) override;

private:
    void Untie();

    GBoolState* mSource;
    GNState* mTarget;
};
