#pragma once
#include "HostSdkTypes.h"

// The base of every host interface. An interface is obtained by id through
// QueryInterface (op 0) as a counted reference, to be given back with Release
// (op 2); a null answer means the object lacks it. Ops count from 0 in
// declaration order.
class HOSTSDK_API IPMUnknown {
public:
    // op 0: a counted reference, or null.
    virtual IPMUnknown* QueryInterface(PMIID interfaceID) const = 0;
    // op 1, op 2: the count after the call.
    virtual uint32_t AddRef() const = 0;
    virtual uint32_t Release() const = 0;

    // Plug-in code gives objects back with Release; their owner deletes them.
    virtual ~IPMUnknown() = default;
};
