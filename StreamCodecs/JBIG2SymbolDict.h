#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "JBIG2Bitmap.h"
#include "JBIG2ContextStats.h"
#include "JBIG2Segment.h"

// The symbols a symbol dictionary exports, in order, and the context tables
// it retained for a later dictionary to go on from (null unless retained).
class JBIG2SymbolDict : public JBIG2Segment {
public:
    JBIG2SymbolDict(uint32_t number, std::vector<std::unique_ptr<JBIG2Bitmap>> symbols);
    int GetType() const override { return 1; }

    size_t GetCount() const { return mSymbols.size(); }
    const JBIG2Bitmap& GetSymbol(size_t i) const { return *mSymbols[i]; }

    const JBIG2ContextStats* GetGenericStats() const { return mGenericStats.get(); }
    const JBIG2ContextStats* GetRefinementStats() const { return mRefinementStats.get(); }
    void SetGenericStats(std::unique_ptr<JBIG2ContextStats> stats) { mGenericStats = std::move(stats); }
    void SetRefinementStats(std::unique_ptr<JBIG2ContextStats> stats) { mRefinementStats = std::move(stats); }

private:
    std::vector<std::unique_ptr<JBIG2Bitmap>> mSymbols;
    std::unique_ptr<JBIG2ContextStats> mGenericStats;
    std::unique_ptr<JBIG2ContextStats> mRefinementStats;
};
