/*
 * Makes 16-byte time-based identifiers. The constructor picks a 6-byte node, either the first
 * 6-byte Ethernet address or else bytes from std::rand, along with a random clock sequence.
 * GetBinAt lays out a timestamp, the clock sequence and the node, and GetBin and GetHex stamp the
 * current system time. Each GetBinAt call records its timestamp so that the next call can tell a
 * repeat.
 */
#include "GUniqueID.h"

#include <cstdlib>

#include <windows.h>

#include "GHexSupport.h"
#include "GTable.h"
#include "PSystem.h"

GUniqueID::GUniqueID() : mClockSequence(0), mLastTimeLow(0), mLastTimeHigh(0)
{
    GTable<GBuffer> addresses;
    if (PSystem::GetEtherAddress(addresses) && addresses.GetCount() > 0 && addresses[0].GetLength() == 6) {
        mNode = addresses[0];
    } else {
        unsigned char bytes[6];
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(std::rand() & 0xFF);
        mNode.Set(bytes, 6);
    }
    // The high bit of the first node byte is always set, whether the node came from an address or
    // from rand.
    mNode[0] = static_cast<unsigned char>(mNode[0] | 0x80);
    mClockSequence = static_cast<uint16_t>(std::rand() & 0xFFFF);
}

void GUniqueID::GetBin(GBuffer& out)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond intervals since 1601; cGregorianToFileTime is added before
    // the layout.
    const uint64_t since1601 = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    GetBinAt(since1601 + cGregorianToFileTime, out);
}

void GUniqueID::GetHex(GBuffer& out)
{
    GBuffer bytes;
    GetBin(bytes);
    out.Clear();
    GHexSupport::SetToHexBuffer(bytes, out);
}

void GUniqueID::GetBinAt(uint64_t timestamp, GBuffer& out)
{
    const uint32_t low = uint32_t(timestamp);
    const uint32_t high = uint32_t(timestamp >> 32);
    // The same timestamp twice in a row bumps the clock sequence so that the two identifiers
    // differ; it wraps at 16 bits.
    if (low == mLastTimeLow && high == mLastTimeHigh)
        ++mClockSequence;
    mLastTimeLow = low;
    mLastTimeHigh = high;

    unsigned char bytes[16] = {
        static_cast<unsigned char>(low >> 24),  static_cast<unsigned char>(low >> 16),
        static_cast<unsigned char>(low >> 8),   static_cast<unsigned char>(low),
        static_cast<unsigned char>(high >> 8),  static_cast<unsigned char>(high),
        static_cast<unsigned char>(high >> 24), static_cast<unsigned char>(high >> 16),
        static_cast<unsigned char>(mClockSequence >> 8), static_cast<unsigned char>(mClockSequence),
    };
    // Keeps the low nibble of byte 6 and sets its high nibble to 1, then sets the high bit of byte
    // 8, the top byte of the clock sequence.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x10);
    bytes[8] = static_cast<unsigned char>(bytes[8] | 0x80);
    for (int i = 0; i < 6; ++i)
        bytes[10 + i] = mNode[i];
    out.Clear();
    out.Set(bytes, 16);
}
