#pragma once

#include "GForkBase.h"
#include "GPartialInStream.h"
#include "PWinForkImp.h"

class GMacResourceData;

// The bytes of one resource: a window of the resource's offset and length on
// a stream of its own over the file fork that holds the resource fork.
class GMacResourceInStream : public GPartialInStream {
public:
    GMacResourceInStream(const GForkBase<PWinForkImp>& fork, const GMacResourceData& data);
    // Clones the other's stream where it stands.
    GMacResourceInStream(const GMacResourceInStream& other);
    GMacResourceInStream& operator=(const GMacResourceInStream& other);
    ~GMacResourceInStream() override;
};
