#pragma once
// The common body of the stream decoders' fuzz targets. The input's first
// twelve bytes steer: four request sizes (1 to 4,096, used in turn), the
// number of bytes after which the filter is reset once, and the number after
// which it is cloned; the rest is the encoded data. The data read that way,
// and read by the clone, must equal one whole read. Output is cut at 128 KiB
// so that a small input that decodes to a lot stays quick.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GInStream.h"
#include "GMemoryInStream.h"

namespace FilterFuzz {

const size_t cOutputLimit = 1 << 17;
// The whole read asks for all that is compared at once.
const int32_t cWholeRequest = int32_t(cOutputLimit);

// A filter over the source, which it owns.
using Factory = std::function<GInStream*(GInStream* source)>;

struct Outcome {
    std::string bytes;
    bool threw = false;
};

struct Steering {
    int32_t sizes[4];
    size_t resetAt;
    size_t cloneAt;
};

inline void Append(std::string& to, const GBuffer& piece)
{
    to.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
}

// Reads on until the end, an exception or the output limit.
inline void ReadOn(GInStream& s, Outcome& o, const Steering& st, size_t& turn)
{
    GBuffer piece;
    try {
        while (o.bytes.size() < cOutputLimit) {
            if (s.Read(piece, st.sizes[turn++ % 4]) < 1)
                return;
            Append(o.bytes, piece);
        }
    } catch (const GException&) {
        o.threw = true;
    }
}

inline Outcome Whole(const GBuffer& text, const Factory& make)
{
    Outcome o;
    std::unique_ptr<GInStream> filter(make(new GMemoryInStream(text)));
    const Steering whole = {{cWholeRequest, cWholeRequest, cWholeRequest, cWholeRequest}, 0, 0};
    size_t turn = 0;
    ReadOn(*filter, o, whole, turn);
    return o;
}

// Reads in the steered sizes, resets once part-way and reads again from the
// start; a clone taken part-way after that reads on by itself.
inline void Stepped(const GBuffer& text, const Factory& make, const Steering& st, Outcome& main, Outcome& cloned,
                    bool& haveClone, Outcome& beforeReset, bool cloneable)
{
    std::unique_ptr<GInStream> filter(make(new GMemoryInStream(text)));
    GBuffer piece;
    size_t turn = 0;
    bool reset = false;
    haveClone = false;
    std::unique_ptr<GInStream> clone;
    try {
        while (main.bytes.size() < cOutputLimit) {
            if (filter->Read(piece, st.sizes[turn++ % 4]) < 1)
                break;
            Append(main.bytes, piece);
            if (!reset && main.bytes.size() >= st.resetAt) {
                reset = true;
                beforeReset.bytes.swap(main.bytes);
                filter->Reset();
            } else if (reset && !haveClone && main.bytes.size() >= st.cloneAt) {
                clone.reset(filter->CreateClone());
                // A memory stream can always be cloned: only a filter that
                // cannot be cloned gives null, and it always does.
                if (!clone != !cloneable)
                    std::abort();
                haveClone = cloneable;
                cloned.bytes = main.bytes;
            }
        }
    } catch (const GException&) {
        main.threw = true;
    }
    if (haveClone) {
        filter.reset();  // the clone stands on its own
        ReadOn(*clone, cloned, st, turn);
    }
}

inline void Cut(Outcome& o)
{
    if (o.bytes.size() > cOutputLimit)
        o.bytes.resize(cOutputLimit);
}

// Whether a read in other request sizes may end as the whole one did. Where
// errors depend on the request sizes (the Flate decoder tolerates damage only
// after output of the same Read), only the bytes must agree.
inline bool Agrees(Outcome a, Outcome b, bool errorsDependOnRequests)
{
    Cut(a);
    Cut(b);
    if (!a.threw && !b.threw)
        return a.bytes == b.bytes;
    if (errorsDependOnRequests)
        return a.bytes == b.bytes;
    if (a.threw != b.threw)
        return false;
    // A Read that throws loses what it decoded first: the larger requests
    // lose more.
    const std::string& shorter = a.bytes.size() < b.bytes.size() ? a.bytes : b.bytes;
    const std::string& longer = a.bytes.size() < b.bytes.size() ? b.bytes : a.bytes;
    return longer.compare(0, shorter.size(), shorter) == 0;
}

// Filters that cannot be cloned pass cloneable false: their clone must be
// null. The input is taken from `input` as it stands (a target may take its
// parameters from the first bytes before).
inline void Check(FuzzInput& input, const Factory& make, bool errorsDependOnRequests, bool cloneable = true)
{
    Steering st;
    for (int32_t& s : st.sizes)
        s = input.TakeInRange(1, 4096);
    st.resetAt = size_t(input.TakeInRange(0, 65535));
    st.cloneAt = size_t(input.TakeInRange(0, 65535));
    const GBuffer text(input.Rest(), int32_t(input.RestSize()));

    const Outcome whole = Whole(text, make);
    Outcome main, cloned, beforeReset;
    bool haveClone = false;
    Stepped(text, make, st, main, cloned, haveClone, beforeReset, cloneable);
    // Before the reset nothing failed: those bytes and the whole read begin
    // alike.
    Outcome head = beforeReset, all = whole;
    Cut(head);
    Cut(all);
    const std::string& shorter = head.bytes.size() < all.bytes.size() ? head.bytes : all.bytes;
    const std::string& longer = head.bytes.size() < all.bytes.size() ? all.bytes : head.bytes;
    if (longer.compare(0, shorter.size(), shorter) != 0)
        std::abort();
    if (!Agrees(main, whole, errorsDependOnRequests))
        std::abort();
    if (haveClone && !Agrees(cloned, whole, errorsDependOnRequests))
        std::abort();
}

inline void Check(const uint8_t* data, size_t size, const Factory& make, bool errorsDependOnRequests)
{
    FuzzInput input(data, size);
    Check(input, make, errorsDependOnRequests);
}

}  // namespace FilterFuzz
