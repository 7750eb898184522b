// The string-file parser over arbitrary file bytes, into a fresh pool each
// time: it ends, whatever the bytes, and every table it makes is one the
// pool can look texts up in.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GException.h"
#include "GStringFileReader.h"
#include "GStringPool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const bool define = input.TakeByte() & 1;
    const GPathName file = FuzzInputFile("fuzz.lng", input.Rest(), input.RestSize());
    GStringPool::Initialize();
    GStringFileReader reader(file);
    if (define) {
        GTable<GString> defines;
        defines.Append(GString("DEFINED"));
        reader.SetDefines(defines);
    }
    try {
        reader.ParseStringFile();
    } catch (const GException&) {
        std::abort();  // the file exists and is readable: nothing may fail
    }
    // Lookups in whatever the file declared.
    GStringPool::GetString(reader.GetLanguageID(), 1);
    GStringPool::GetAvailableLanguages();
    GStringPool::Finalize();
    return 0;
}
