#pragma once
#include <cstdint>

#include <windows.h>

#include "GProcessInfo.h"
#include "PWinProcessInfo.h"

// The 32-bit little-endian numbers of the messaging's shared memory, the
// own process id the messages carry, and whether a target process runs.
class GIPCWords {
public:
    static int32_t Get(const unsigned char* bytes)
    {
        return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                       uint32_t(bytes[3]) << 24);
    }
    static void Put(unsigned char* bytes, int32_t value)
    {
        const uint32_t word = uint32_t(value);
        bytes[0] = uint8_t(word);
        bytes[1] = uint8_t(word >> 8);
        bytes[2] = uint8_t(word >> 16);
        bytes[3] = uint8_t(word >> 24);
    }
    // From the process information the platform layer installs; the system's
    // own answer before that.
    static int32_t OwnProcessID()
    {
        if (GProcessInfo* info = GProcessInfo::GetInstance())
            return info->GetCurrentProcessID();
        return int32_t(GetCurrentProcessId());
    }
    // The system's own answer before the platform layer installed its
    // process information.
    static bool IsProcessRunning(int32_t processID)
    {
        if (GProcessInfo* info = GProcessInfo::GetInstance())
            return info->IsProcessRunning(processID);
        return PWinProcessInfo().IsProcessRunning(processID);
    }
};
