// The two walks over a resource fork: its types, and the resources of a type.
#include "GMacResourceDataIterator.h"
#include "GMacResourceTypeIterator.h"

#include "GPartialInStream.h"

GMacResourceTypeIterator::GMacResourceTypeIterator(GInStream* source) : mIndex(0), mResource(source) {}

GMacResourceTypeIterator::GMacResourceTypeIterator(const GInStream& source) : mIndex(0), mResource(source) {}

bool GMacResourceTypeIterator::Next()
{
    if (mIndex >= mResource.GetNumTypeItems())
        return false;
    mType = mResource.GetTypeAtIndex(mIndex);
    ++mIndex;
    return true;
}

GMacResourceDataIterator::GMacResourceDataIterator(GInStream* source, const GMacResourceType& type)
    : mIndex(0), mResource(source), mType(type)
{
}

GMacResourceDataIterator::GMacResourceDataIterator(const GInStream& source, const GMacResourceType& type)
    : mIndex(0), mResource(source), mType(type)
{
}

GMacResourceDataIterator::GMacResourceDataIterator(GInStream* source, uint32_t code)
    : mIndex(0), mResource(source)
{
    mType = mResource.GetType(code);
}

GMacResourceDataIterator::GMacResourceDataIterator(const GInStream& source, uint32_t code)
    : mIndex(0), mResource(source)
{
    mType = mResource.GetType(code);
}

bool GMacResourceDataIterator::Next()
{
    if (mIndex >= mType.GetNumItems())
        return false;
    mData = mResource.GetDataAtIndex(mType, mIndex);
    ++mIndex;
    return true;
}

GInStream* GMacResourceDataIterator::CreateData() const
{
    if (mData.GetLength() == 0)
        return nullptr;
    return new GPartialInStream(mResource.CreateInStream(), mData.GetOffset(), -1);
}
