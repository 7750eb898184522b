#include "GMacResourceInStream.h"

#include "GMacResourceData.h"

GMacResourceInStream::GMacResourceInStream(const GForkBase<PWinForkImp>& fork, const GMacResourceData& data)
    : GPartialInStream(fork.CreateInStream(), data.GetOffset(), data.GetLength())
{
}

GMacResourceInStream::GMacResourceInStream(const GMacResourceInStream& other)
    : GPartialInStream(static_cast<GInStream*>(nullptr), 0, -1)
{
    CopyWindowFrom(other);
}

GMacResourceInStream& GMacResourceInStream::operator=(const GMacResourceInStream& other)
{
    CopyWindowFrom(other);
    return *this;
}

GMacResourceInStream::~GMacResourceInStream() = default;
