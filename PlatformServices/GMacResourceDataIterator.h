#pragma once
#include <cstdint>

#include "GMacResource.h"
#include "GMacResourceData.h"
#include "GMacResourceType.h"

class GInStream;

// Walks the resources of one type of a resource fork in list order.
class GMacResourceDataIterator {
public:
    // The stream forms take ownership of the stream or keep a clone of it;
    // a type code is looked up with GetType.
    GMacResourceDataIterator(GInStream* source, const GMacResourceType& type);
    GMacResourceDataIterator(const GInStream& source, const GMacResourceType& type);
    GMacResourceDataIterator(GInStream* source, uint32_t code);
    GMacResourceDataIterator(const GInStream& source, uint32_t code);
    GMacResourceDataIterator(const GMacResourceDataIterator&) = default;
    GMacResourceDataIterator& operator=(const GMacResourceDataIterator&) = default;

    // Reads the resource at the next index; false once the type's count is
    // reached.
    bool Next();
    const GMacResourceData& GetResourceData() const { return mData; }
    // Starts again at the first resource.
    void Reset() { mIndex = 0; }
    // A stream over a clone of the fork from the current resource's first
    // byte to the end of the fork (not cut at the resource's length), owned
    // by the caller; null for a resource of length 0.
    GInStream* CreateData() const;

private:
    int32_t mIndex;
    GMacResource mResource;
    GMacResourceType mType;
    GMacResourceData mData;
};
