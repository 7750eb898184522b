#include "GQUIScope.h"

GQUIScope::GQUIScope(int kind, int pageFilter, int rangeMode, const GString& rangeText,
                     int pageCount)
    : mKind(kind),
      mPageFilter(pageFilter),
      mRangeMode(rangeMode),
      mRangeText(rangeText),
      mPageCount(pageCount)
{
}

void GQUIScope::Get(int& kind, int& pageFilter, int& rangeMode, GString& rangeText,
                    int& pageCount) const
{
    kind = mKind;
    pageFilter = mPageFilter;
    rangeMode = mRangeMode;
    rangeText = mRangeText;
    pageCount = mPageCount;
}

void GQUIScope::Set(int kind, int pageFilter, int rangeMode, const GString& rangeText,
                    int pageCount)
{
    mKind = kind;
    mPageFilter = pageFilter;
    mRangeMode = rangeMode;
    mRangeText = rangeText;
    mPageCount = pageCount;
}
