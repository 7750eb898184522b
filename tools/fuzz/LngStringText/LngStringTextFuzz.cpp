// The text form of localisable messages read from arbitrary text: whatever is
// read renders without failing and writes a text form that reads back to a
// message with the same text form. (Measurements are written with 9 digits,
// so only messages whose values are written canonically read back equal.)
#include <cstdlib>
#include <memory>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GLngString.h"
#include "GUnicodeEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const bool utf16 = input.TakeByte() & 1;
    GEncoding* encoding = utf16 ? FuzzTextEncoding(1) : FuzzTextEncoding(2);
    const GString text(input.Rest(), int32_t(input.RestSize()), encoding, false);
    std::unique_ptr<GLngString> first(GLngString::FromString(text));
    if (!first)
        std::abort();
    first->GetReadableString();
    GString form;
    GLngString::ToString(*first, form);
    std::unique_ptr<GLngString> second(GLngString::FromString(form));
    if (!second)
        std::abort();
    second->GetReadableString();
    GString again;
    GLngString::ToString(*second, again);
    if (FuzzUnits(again) != FuzzUnits(form))
        std::abort();
    return 0;
}
