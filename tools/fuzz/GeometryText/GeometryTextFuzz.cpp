// The text forms of points, sizes and rectangles (of 16-bit and 32-bit
// integers and of doubles), of matrices and of screen colours, read from
// arbitrary text (the first byte picks the form and whether the text is UTF-8
// or UTF-16). Reading never fails; what was read writes a text that reads
// back to a value that writes the same text again (the written forms round
// the doubles, so the fixed point comes after the first round trip), and
// integer forms read back their values exactly.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GRectBase.h"
#include "GScreenColor.h"
#include "GSizeBase.h"
#include "GString.h"

namespace {

template <class Value>
GString Written(const Value& value)
{
    GString text;
    value.ToString(text);
    return text;
}

template <>
GString Written(const GScreenColor& value)
{
    return value.ToString();
}

template <class Value>
Value Read(const GString& text)
{
    return Value(text);
}

template <>
GScreenColor Read(const GString& text)
{
    GScreenColor colour(0.5, 0.5, 0.5);
    colour.SetFromString(text);
    return colour;
}

// Integer values survive a round trip whole; doubles from the second on.
template <class Value>
void Check(const GString& text, bool exact)
{
    const Value first = Read<Value>(text);
    const GString once = Written(first);
    const Value second = Read<Value>(once);
    const GString twice = Written(second);
    if (FuzzUnits(twice) != FuzzUnits(once) || FuzzUnits(Written(Read<Value>(twice))) != FuzzUnits(twice))
        std::abort();
    if (exact && !(second == first))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const GString text(input.Rest(), int32_t(input.RestSize()), FuzzTextEncoding(steer & 1 ? 2 : 1), false);
    switch ((steer >> 1) % 11) {
    case 0: Check<GPointBase<int16_t>>(text, true); break;
    case 1: Check<GPointBase<int32_t>>(text, true); break;
    case 2: Check<GPointBase<double>>(text, false); break;
    case 3: Check<GSizeBase<int16_t>>(text, true); break;
    case 4: Check<GSizeBase<int32_t>>(text, true); break;
    case 5: Check<GSizeBase<double>>(text, false); break;
    case 6: Check<GRectBase<int16_t>>(text, true); break;
    case 7: Check<GRectBase<int32_t>>(text, true); break;
    case 8: Check<GRectBase<double>>(text, false); break;
    case 9: Check<GMatrixBase<double>>(text, false); break;
    default: Check<GScreenColor>(text, false); break;
    }
    return 0;
}
