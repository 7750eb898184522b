// The preference text read from a file of arbitrary bytes in each encoding a
// preference file is read in (none: found from a byte-order mark, else the
// system code page). What was read, saved as UTF-16 and read again, is stable
// from then on; and the memory module reads the same text to the same groups.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GPathName.h"
#include "GPrefFileModule.h"
#include "GPrefMemoryModule.h"
#include "GUnicodeEncoding.h"

namespace {


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    GEncoding* encoding = FuzzTextEncoding(input.TakeByte());
    const GPathName file = FuzzInputFile("fuzz.prefs", input.Rest(), input.RestSize());
    const GPathName second("C:/second.prefs");
    const GPathName third("C:/third.prefs");
    try {
        GPrefFileModule first(file, encoding);
        first.SetEncoding(GUnicodeEncoding::GetInstance());
        first.SaveAs(second);
        GPrefFileModule again(second, GUnicodeEncoding::GetInstance());
        again.SaveAs(third);
        GPrefFileModule last(third, GUnicodeEncoding::GetInstance());
        const FuzzPrefContents stable = FuzzContentsOf(again);
        if (FuzzContentsOf(last) != stable)
            std::abort();
        GString text;
        GPrefMemoryModule memory;
        memory.UpdateWith(&again);
        memory.GetPrefsData(text);
        if (FuzzContentsOf(GPrefMemoryModule(text)) != stable)
            std::abort();
    } catch (const GException&) {
        std::abort();  // the sandbox's files can always be written and read
    }
    return 0;
}
