#pragma once
#include <cstdint>

#include "GBuffer.h"

// Time-based (version 1) unique identifiers in the layout of RFC 4122. The
// node is the first network adapter's hardware address, or six random bytes
// (from the C library's rand) when there is none; either way its top bit is
// set. An identifier asked for within one tick of the system time gets the
// next clock sequence. Not guarded: one thread at a time.
class GUniqueID {
public:
    GUniqueID();

    // out becomes the 16 bytes of a new identifier.
    void GetBin(GBuffer& out);
    // out becomes the 32 lower-case hex digits of a new identifier.
    void GetHex(GBuffer& out);

private:
    // 100-ns intervals from 15 October 1582 (the Gregorian reform) to
    // 1 January 1601, where the system time starts.
    static const uint64_t cGregorianToFileTime = 0x146BF33E42C000ull;

    // The identifier for the timestamp T (100-ns intervals since 15 October 1582).
    void GetBinAt(uint64_t timestamp, GBuffer& out);

    GBuffer mNode;
    uint16_t mClockSequence;
    uint32_t mLastTimeLow;
    uint32_t mLastTimeHigh;

    friend class GUniqueIDTestAccess;
};
