#pragma once
#include "IPMUnknown.h"

class IActiveContext;

// A preference interface (IMeasurementPrefs) of the context's workspace as a
// counted reference, or null.
HOSTSDK_API IPMUnknown* QueryPreferences(PMIID interfaceID, IActiveContext* context);
