/*
 * Reference-counting handle: constructors acquire the shared GValueImp and the destructor releases
 * it.
 */
#include "GValue.h"

#include "GValueImp.h"

GValue::GValue(GValueImp* imp) : mImp(imp)
{
    mImp->Acquire();
}

GValue::GValue(const GValue& other) : mImp(other.mImp)
{
    mImp->Acquire();
}

const GValue& GValue::operator=(const GValue& other)
{
    GValueImp* const incoming = other.mImp;
    // Acquiring before releasing keeps self-assignment from freeing the shared object.
    incoming->Acquire();
    mImp->Release();
    mImp = incoming;
    return *this;
}

GValue::~GValue()
{
    mImp->Release();
}

int32_t GValue::GetType() const
{
    return mImp->GetType();
}
