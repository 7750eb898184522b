// The walk over the stream-information records a native query returns, over
// any bytes: every name it gives lies within the bytes, and the names of a
// shorter answer are the first names of the longer one.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GString.h"
#include "GTable.h"
#include "PWinStreamInformation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzStartFramework();
    FuzzInput input(data, size);
    const size_t cut = size_t(input.TakeInRange(0, 65535));
    const uint8_t* records = input.Rest();
    const size_t returned = input.RestSize();
    GTable<GString> names;
    PWinStreamInformation::ReadStreamNames(records, returned, names);
    if (size_t(names.GetCount()) > returned / PWinStreamInformation::cHeaderSize)
        std::abort();
    size_t units = 0;
    for (int32_t i = 0; i < names.GetCount(); ++i)
        units += size_t(names[i].GetLength());
    if (units * 2 + size_t(names.GetCount()) * PWinStreamInformation::cHeaderSize > returned)
        std::abort();
    GTable<GString> shorter;
    PWinStreamInformation::ReadStreamNames(records, cut < returned ? cut : returned, shorter);
    if (shorter.GetCount() > names.GetCount())
        std::abort();
    for (int32_t i = 0; i < shorter.GetCount(); ++i)
        if (!(shorter[i] == names[i]))
            std::abort();
    return 0;
}
