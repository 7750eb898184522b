// Comparisons of the value classes of a resource fork.
#include <cstring>

#include "GMacResourceHeader.h"
#include "GMacResourceMap.h"
#include "GMacResourceType.h"

bool GMacResourceHeader::operator==(const GMacResourceHeader& other) const
{
    return mLoaded == other.mLoaded && mDataOffset == other.mDataOffset &&
           mDataLength == other.mDataLength && mMapOffset == other.mMapOffset &&
           mMapLength == other.mMapLength;
}

bool GMacResourceMap::operator==(const GMacResourceMap& other) const
{
    return mLoaded == other.mLoaded && mTypeOffset == other.mTypeOffset &&
           mNameOffset == other.mNameOffset && mNumTypeItems == other.mNumTypeItems;
}

bool GMacResourceType::MatchesCode(uint32_t code) const
{
    const unsigned char bytes[4] = {(unsigned char)(code >> 24), (unsigned char)(code >> 16),
                                    (unsigned char)(code >> 8), (unsigned char)code};
    return std::memcmp(&mResourceType, bytes, 4) == 0;
}

bool GMacResourceType::operator==(const GMacResourceType& other) const
{
    return mResourceType == other.mResourceType && mNumItems == other.mNumItems &&
           mOffset == other.mOffset;
}
