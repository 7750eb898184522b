#include "GDictUtil.h"

namespace {

const int32_t cCapacities[] = {
    7,     13,    23,    41,    67,    89,     127,    173,    263,     307,
    389,   467,   587,   751,   937,   1091,   1367,   1709,   2131,    2663,
    3329,  4177,  5471,  8219,  10949, 13691,  16433,  19181,  21911,   27407,
    32887, 38371, 43853, 87701, 175433, 350843, 701653, 1403309, 2806597, 5613217,
};

}  // namespace

int32_t GDictUtil::GetAllocation(int32_t n)
{
    for (int32_t capacity : cCapacities)
        if (capacity >= n)
            return capacity;
    int64_t capacity = cCapacities[sizeof cCapacities / sizeof cCapacities[0] - 1];
    while (capacity < n)
        capacity *= 2;
    // No slot array that large can be allocated; the allocation fails later.
    return capacity > INT32_MAX ? INT32_MAX : int32_t(capacity);
}
