/*
 * Walks a buffer of chained records, each a little-endian 32-bit offset to the next record and a
 * 32-bit name length in bytes, followed by the UTF-16 name. Each name is appended to the table,
 * and the walk stops silently at the last record or at the first one that does not fit or is
 * inconsistent.
 */
#include "PWinStreamInformation.h"

#include "GString.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"

namespace {

uint32_t LittleEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void PWinStreamInformation::ReadStreamNames(const unsigned char* records, size_t returned, GTable<GString>& names)
{
    if (!records)
        return;
    size_t at = 0;
    for (;;) {
        // Comparing against returned - cHeaderSize avoids an addition that could overflow; the
        // loop also stops when less than a header remains.
        if (returned < cHeaderSize || at > returned - cHeaderSize)
            return;
        const unsigned char* record = records + at;
        const uint32_t next = LittleEndian32(record);
        const uint32_t nameBytes = LittleEndian32(record + 4);
        // An odd byte count cannot hold whole UTF-16 units.
        if (nameBytes % 2 != 0 || nameBytes > returned - at - cHeaderSize)
            return;
        // A nonzero offset must pass this record's header and name and be aligned, so at strictly
        // grows and the walk ends.
        if (next != 0 && (next < cHeaderSize + nameBytes || next % cAlignment != 0))
            return;
        // The units as they lie: UTF-16 in the machine's order.
        names.Append(GString(record + cHeaderSize, int32_t(nameBytes), GUnicodeEncoding::GetInstance(), false));
        if (next == 0)
            return;
        at += next;
    }
}
