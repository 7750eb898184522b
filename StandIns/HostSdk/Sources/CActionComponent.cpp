/*
 * Default action component: both calls do nothing and change no state.
 */
#include "CActionComponent.h"

CActionComponent::CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}

CActionComponent::~CActionComponent() = default;

void CActionComponent::RefreshActionStates(ActionStateList&) {}

void CActionComponent::PerformAction(ActionID) {}
