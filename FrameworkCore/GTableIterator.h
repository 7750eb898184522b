#pragma once
#include <cstdint>

#include "GTableBase.h"

// A live iterator over a GTable. It stays correct while elements are inserted
// and removed under it: a removed current element leaves it just before the
// next element in its direction, and elements inserted at a removed position
// are not visited. The table's destruction leaves it invalid; its next step
// then ends the walk.
//
//     GTableIterator it(table);
//     while (it.Next())
//         Use(table[it.GetIndex()]);
class GTableIterator {
public:
    enum State : int32_t { cNormal = 0, cInvalid = 1, cRemoved = 2 };

    explicit GTableIterator(const GTableBase& table, bool backward = false);
    ~GTableIterator();
    GTableIterator(const GTableIterator&) = delete;
    GTableIterator& operator=(const GTableIterator&) = delete;

    // Steps to the next element; false when the walk has ended.
    bool Next();
    int32_t GetIndex() const { return mIndex; }
    State GetState() const { return State(mState); }
    bool IsBackward() const { return mBackward; }

private:
    friend class GTableBase;

    GTableBase* mTable;
    bool mBackward;
    int32_t mIndex;
    int32_t mState;
    GTableIterator* mNext;
};

template <class Match>
int32_t GTableBase::FindAtIterators(Match matches) const
{
    for (const GTableIterator* it = mIterators; it; it = it->mNext)
        if (it->mState == GTableIterator::cNormal && it->mIndex >= 0 && it->mIndex < mCount &&
            matches(it->mIndex))
            return it->mIndex;
    return -1;
}
