#pragma once
#include "HostSdkTypes.h"

class IPMStream;

class HOSTSDK_API StreamUtil {
public:
    // A stream over `size` bytes of the caller's memory, positioned at its
    // first byte; the memory must outlive it. A counted reference (give it
    // back with Release, which deletes the stream), or null.
    static IPMStream* CreatePointerStreamWrite(char* buffer, int32_t size);
};
