/*
 * Walks a table by index, forward or backward, and registers itself with the table so that inserts
 * and removals adjust mIndex. Next returns false past either end, and always once the table has
 * invalidated the iterator.
 */
#include "GTableIterator.h"

GTableIterator::GTableIterator(const GTableBase& table, bool backward)
    : mTable(const_cast<GTableBase*>(&table)),
      mBackward(backward),
      mIndex(backward ? table.GetCount() : -1),
      mState(cNormal),
      mNext(nullptr)
{
    mTable->AttachIterator(this);
}

GTableIterator::~GTableIterator()
{
    if (mState != cInvalid)
        mTable->DetachIterator(this);
}

bool GTableIterator::Next()
{
    if (mState == cInvalid)
        return false;
    // cRemoved is cleared here because the table has already put the index just before the next
    // element.
    mState = cNormal;
    if (mBackward) {
        if (--mIndex < 0) {
            mIndex = -1;
            return false;
        }
        return true;
    }
    const int32_t count = mTable->GetCount();
    if (++mIndex >= count) {
        // The index is clamped to the end, so repeated calls keep returning false.
        mIndex = count;
        return false;
    }
    return true;
}
