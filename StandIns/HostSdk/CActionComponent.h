#pragma once
#include "CPMUnknown.h"
#include "IActionComponent.h"

// The SDK's base of an action component: an IActionComponent over the host's
// boss that refreshes nothing and performs nothing until overridden.
class HOSTSDK_API CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss);
    ~CActionComponent() override;

    void RefreshActionStates(ActionStateList& list) override;
    void PerformAction(ActionID action) override;
};
