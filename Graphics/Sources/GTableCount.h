#pragma once
#include <cstdint>

#include "GTable.h"

// Gives a table exactly n entries: entries beyond n go, new ones are
// value-initialised (zero for numbers).
template <class T>
void GSetTableCount(GTable<T>& table, int32_t n)
{
    if (n < 0)
        n = 0;
    while (table.GetCount() > n)
        table.RemoveAt(table.GetCount() - 1);
    if (table.GetCount() < n)
        table.SetAllocation(n);
    while (table.GetCount() < n)
        table.Append(T());
}
