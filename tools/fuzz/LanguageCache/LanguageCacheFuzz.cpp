// The language cache's file reader over arbitrary file bytes: it ends, what
// it read answers lookups, and what the instance writes back reads again.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GException.h"
#include "GLanguageInfoCache.h"
#include "GStringPool.h"

namespace {

GString NameOf(const GLanguageInfoCache& cache, const char* code)
{
    GString name;
    cache.GetLanguageName(GString(code), name);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    const GPathName file = FuzzInputFile("languages.cache", data, size);
    GStringPool::Initialize();
    try {
        GLanguageInfoCache cache;
        cache.SetCacheFile(file);
        cache.SetLanguageScript(GLanguageInfoCache::eRomanScript);
        GString code;
        cache.GetLanguageID(NameOf(cache, "deDE"), code);
    } catch (const GException&) {
        std::abort();
    }
    // The destructor wrote back what it read: that reads again.
    try {
        GLanguageInfoCache again;
        again.SetCacheFile(file);
        again.SetLanguageScript(GLanguageInfoCache::eRomanScript);
        NameOf(again, "frFR");
    } catch (const GException&) {
        std::abort();
    }
    GStringPool::Finalize();
    return 0;
}
