/*
 * Owns the process-wide progress center and the progressor it drives. Each setter deletes the
 * previous object unless the same one is passed again.
 */
#include "GProgressCenter.h"

#include "GProgressor.h"

GProgressCenter* GProgressCenter::sTheProgressCenter = nullptr;

GProgressCenter::~GProgressCenter()
{
    delete mProgressor;
}

GProgressCenter* GProgressCenter::GetInstance()
{
    return sTheProgressCenter;
}

void GProgressCenter::SetInstance(GProgressCenter* center)
{
    if (center == sTheProgressCenter)
        return;
    delete sTheProgressCenter;
    sTheProgressCenter = center;
}

void GProgressCenter::SetProgressor(GProgressor* progressor)
{
    if (progressor == mProgressor)
        return;
    delete mProgressor;
    mProgressor = progressor;
}

// Drops the pointer without deleting, so the caller keeps ownership and the destructor will not
// delete it.
void GProgressCenter::ForgetProgressor(const GProgressor* progressor)
{
    if (progressor && progressor == mProgressor)
        mProgressor = nullptr;
}

void GProgressCenter::Reset()
{
    // Without a progressor, a reset does nothing.
    if (mProgressor)
        mProgressor->ResetValue();
}
