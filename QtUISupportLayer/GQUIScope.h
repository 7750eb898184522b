#pragma once
#include "GString.h"

// Which pages of a document an operation applies to: the kind (1 current
// page, 2 user selection, 4 pages, 8 complete document), the page filter
// (0 odd only, 1 even only, 2 all), the range mode (0 a number of pages
// from the current page, 1 the range text), the range text as typed, and
// the page count.
class GQUIScope {
public:
    GQUIScope(int kind, int pageFilter, int rangeMode, const GString& rangeText, int pageCount);
    virtual ~GQUIScope() = default;

    void Get(int& kind, int& pageFilter, int& rangeMode, GString& rangeText, int& pageCount) const;
    void Set(int kind, int pageFilter, int rangeMode, const GString& rangeText, int pageCount);

    int GetKind() const { return mKind; }
    int GetPageFilter() const { return mPageFilter; }
    int GetRangeMode() const { return mRangeMode; }
    const GString& GetRangeText() const { return mRangeText; }
    int GetPageCount() const { return mPageCount; }
    void SetKind(int kind) { mKind = kind; }
    void SetPageFilter(int filter) { mPageFilter = filter; }
    void SetRangeMode(int mode) { mRangeMode = mode; }
    void SetRangeText(const GString& text) { mRangeText = text; }
    void SetPageCount(int count) { mPageCount = count; }

private:
    int mKind;
    int mPageFilter;
    int mRangeMode;
    GString mRangeText;
    int mPageCount;
};
