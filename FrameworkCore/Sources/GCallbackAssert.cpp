/*
 * Keeps one process-wide instance that it owns. SetInstance replaces and deletes the old one,
 * while SetDefaultInstance installs p only when no instance was ever set and otherwise deletes p.
 */
#include "GCallbackAssert.h"

GCallbackAssert* GCallbackAssert::sInstance = nullptr;
bool GCallbackAssert::sInstanceSet = false;

void GCallbackAssert::SetInstance(GCallbackAssert* p)
{
    sInstanceSet = true;
    if (sInstance != p)
        delete sInstance;
    sInstance = p;
}

void GCallbackAssert::SetDefaultInstance(GCallbackAssert* p)
{
    if (!sInstanceSet)
        SetInstance(p);
    else if (p != sInstance)
        delete p;
}
