/*
 * Keeps the iterators of a table in a singly linked list through their mNext fields. When elements
 * are inserted or removed, it shifts each valid iterator's index so that it stays on the element
 * it was at. InvalidateIterators unlinks every iterator and marks it unusable.
 */
#include "GTableBase.h"

#include "GTableIterator.h"

void GTableBase::AttachIterator(GTableIterator* iterator)
{
    iterator->mNext = mIterators;
    mIterators = iterator;
}

void GTableBase::DetachIterator(GTableIterator* iterator)
{
    for (GTableIterator** link = &mIterators; *link; link = &(*link)->mNext)
        if (*link == iterator) {
            *link = iterator->mNext;
            iterator->mNext = nullptr;
            return;
        }
}

void GTableBase::UpdateIteratorsAfterInsert(int32_t index, int32_t n)
{
    for (GTableIterator* it = mIterators; it; it = it->mNext) {
        if (it->mState == GTableIterator::cInvalid)
            continue;
        // After a removal, a cRemoved iterator stands just before the gap, so an insert at the gap
        // puts the new elements behind a forward iterator.
        if (it->mState == GTableIterator::cRemoved &&
            index == (it->mBackward ? it->mIndex : it->mIndex + 1)) {
            // Standing in a gap: the inserted elements are not visited.
            if (!it->mBackward)
                it->mIndex += n;
        } else if (it->mIndex >= index) {
            // Positions at or after the insert shift by n, so the same element is visited next.
            it->mIndex += n;
        }
    }
}

void GTableBase::UpdateIteratorsAfterRemove(int32_t index, int32_t n)
{
    const int32_t last = index + n - 1;
    for (GTableIterator* it = mIterators; it; it = it->mNext) {
        if (it->mState == GTableIterator::cInvalid)
            continue;
        if (it->mIndex > last) {
            it->mIndex -= n;
        } else if (it->mIndex >= index) {
            // An iterator on a removed element moves so that its next step reaches the first
            // element after the removed ones. Example: forward at 3, remove 2 to 4: index becomes
            // 1, and Next lands on 2, the old element 5.
            it->mState = GTableIterator::cRemoved;
            it->mIndex = it->mBackward ? index : index - 1;
        }
    }
}

void GTableBase::InvalidateIterators()
{
    GTableIterator* it = mIterators;
    mIterators = nullptr;
    while (it) {
        GTableIterator* next = it->mNext;
        // An invalidated iterator is no longer in the list, so its destructor must not unlink it.
        it->mIndex = -1;
        it->mState = GTableIterator::cInvalid;
        it->mNext = nullptr;
        it = next;
    }
}
