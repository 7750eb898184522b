#pragma once
#include <cstdint>

#include "GMacResource.h"
#include "GMacResourceType.h"

class GInStream;

// Walks the types of a resource fork in list order.
class GMacResourceTypeIterator {
public:
    // Takes ownership of the stream.
    explicit GMacResourceTypeIterator(GInStream* source);
    // Keeps a clone of the stream.
    explicit GMacResourceTypeIterator(const GInStream& source);
    GMacResourceTypeIterator(const GMacResourceTypeIterator&) = default;
    GMacResourceTypeIterator& operator=(const GMacResourceTypeIterator&) = default;

    // Reads the type at the next index; false once all types were read.
    bool Next();
    const GMacResourceType& GetResourceType() const { return mType; }

private:
    uint16_t mIndex;
    GMacResource mResource;
    GMacResourceType mType;
};
