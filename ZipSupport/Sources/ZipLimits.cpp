#include "ZipLimits.h"

#include "GProcessLifetime.h"

namespace Quorvel {

ZipLimits& ZipLimits::GetInstance()
{
    // Never destroyed: extractions on other threads may outlive static
    // destruction order.
    static ZipLimits* const limits = GProcessLifetime::Keep(new ZipLimits);
    return *limits;
}

void ZipLimits::Reset()
{
    mMemoryEntrySize = cDefaultMemoryEntrySize;
    mDiskEntrySize = cDefaultDiskEntrySize;
    mArchiveExtractionSize = cDefaultArchiveExtractionSize;
    mEntryCount = cDefaultEntryCount;
}

}  // namespace Quorvel
