#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

// The adaptive probability state of 2^n contexts: one byte each, (state
// index << 1) | MPS. New and reset tables are all 0.
class JBIG2ContextStats {
public:
    explicit JBIG2ContextStats(int bits = 0) : mBits(bits), mStats(size_t(1) << bits, 0) {}

    int GetBits() const { return mBits; }
    size_t GetSize() const { return mStats.size(); }
    uint8_t* GetData() { return mStats.data(); }
    const uint8_t* GetData() const { return mStats.data(); }

    // All 0 again, made anew when the size changes.
    void Reset(int bits)
    {
        if (bits != mBits) {
            mBits = bits;
            mStats.assign(size_t(1) << bits, 0);
        } else {
            std::memset(mStats.data(), 0, mStats.size());
        }
    }
    // Takes the other table's contents (and size).
    void CopyFrom(const JBIG2ContextStats& other)
    {
        mBits = other.mBits;
        mStats = other.mStats;
    }

private:
    int mBits;
    std::vector<uint8_t> mStats;
};
