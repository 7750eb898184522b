// The PE reader and the version-tree reader over arbitrary bytes: the input
// is read as an image and, whole, as a version block. Whatever is found must
// lie inside the block it was found in.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "StandInVersionInfo.h"

namespace {

const char16_t* const cPaths[] = {
    u"\\",
    u"\\VarFileInfo\\Translation",
    u"\\StringFileInfo\\040904B0\\FileVersion",
    u"\\StringFileInfo\\040704E4\\FileVersion",
    u"\\StringFileInfo",
    u"\\\\\\",
};

void QueryAll(const uint8_t* block, size_t size)
{
    for (const char16_t* path : cPaths) {
        const uint8_t* value = nullptr;
        uint32_t units = 0;
        if (!StandIn::QueryVersionBlock(block, size, path, value, units))
            continue;
        // A value's units (bytes, or half as many characters) lie in the block.
        if (value < block || value > block + size || units > size_t(block + size - value))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    std::vector<uint8_t> block;
    if (StandIn::FindVersionResource(StandIn::MemoryImage(data, size), block) == 0) {
        if (block.size() < 6 || block.size() > 0xFFFF || size_t(block[0] | (block[1] << 8)) != block.size())
            std::abort();
        QueryAll(block.data(), block.size());
    }
    // The bytes themselves as a block, in a copy of exactly their size so
    // that a read past the end is seen.
    const std::vector<uint8_t> raw(data, data + size);
    QueryAll(raw.data(), raw.size());
    return 0;
}
