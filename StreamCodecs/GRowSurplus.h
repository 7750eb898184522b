#pragma once
#include <algorithm>
#include <cstdint>

#include "GBuffer.h"

// How the filters that make whole rows serve requests of any size: the bytes
// a row brought beyond the last request are served first, and rows are made
// only once they are gone, so kept bytes are copied once per row, not once
// per request.
namespace GRowSurplus {

// Serves up to `max` bytes into `out` (cleared first): the kept bytes from
// `surplus` at `surplusPos` first, then rows that `appendRow(out)` appends
// while it returns true, until `max` is met; what the last row brought
// beyond `max` becomes the new surplus. `reserve(kept)` is the room to
// allocate once rows are needed. The length served, -1 when none.
template <class Reserve, class AppendRow>
int32_t Read(GBuffer& out, int32_t max, GBuffer& surplus, int32_t& surplusPos, Reserve reserve,
             AppendRow appendRow)
{
    out.Clear();
    if (max < 1)
        return -1;
    const int32_t kept = std::min(max, surplus.GetLength() - surplusPos);
    if (kept > 0) {
        out.AppendByteArray(surplus.GetPtr() + surplusPos, kept);
        surplusPos += kept;
    }
    if (out.GetLength() < max) {
        surplus.Clear();
        surplusPos = 0;
        out.Allocate(reserve(kept));
        while (out.GetLength() < max && appendRow(out)) {
        }
        if (out.GetLength() > max) {
            out.GetSubBuffer(surplus, max, out.GetLength() - max);
            out.SetLength(max);
        }
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

}  // namespace GRowSurplus
