#include "GFileSystemIterator.h"

GFileSystemIterator::GFileSystemIterator(const GPathName& folder, int32_t kinds, int32_t descent)
{
    BeginIterate(folder, kinds, descent);
    mCurrent = new GPathName;
    mOwnsCurrent = true;
    Advance();
}

GFileSystemIterator::~GFileSystemIterator()
{
    EndIterate();
    Release();
}

GFileSystemIterator& GFileSystemIterator::operator++()
{
    if (mCurrent)
        Advance();
    return *this;
}

void GFileSystemIterator::Advance()
{
    bool found = false;
    try {
        found = GetNextFileOrFolder(*mCurrent);
    } catch (...) {
        // A failing alias check leaves the iterator at its end, not on a
        // half-made entry.
        Release();
        EndIterate();
        throw;
    }
    if (!found) {
        Release();
        EndIterate();
    }
}

void GFileSystemIterator::Release()
{
    if (mOwnsCurrent)
        delete mCurrent;
    mCurrent = nullptr;
    mOwnsCurrent = false;
}

bool GFileSystemIterator::operator==(const GFileSystemIterator& other) const
{
    if (!mCurrent || !other.mCurrent)
        return !mCurrent && !other.mCurrent;
    return *mCurrent == *other.mCurrent && GetSearchState() == other.GetSearchState();
}
