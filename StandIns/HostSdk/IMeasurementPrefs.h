#pragma once
#include "IPMUnknown.h"

// The host's measurement preferences (QueryPreferences).
class HOSTSDK_API IMeasurementPrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 4610 };

    // op 5: writes the unit the user measures in (4609 points, 4610 picas,
    // 4611 and 4612 inches, 4613 millimetres, 4614 centimetres); on failure
    // writes 0 and answers kFailure.
    virtual ErrorCode GetMeasurementUnit(ClassID* unit) const = 0;
};
