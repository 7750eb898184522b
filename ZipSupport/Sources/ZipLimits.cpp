#include "ZipLimits.h"

namespace Quorvel {

ZipLimits& ZipLimits::GetInstance()
{
    // Never destroyed: extractions on other threads may outlive static
    // destruction order.
    static ZipLimits* limits = new ZipLimits;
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
