#pragma once
#include <cstdint>

#include "GInStream.h"

// A source followed by up to a fixed number of digit-zero bytes (0x30) in
// all. The reference form borrows the source, the pointer form owns it. A copy
// takes over the ownership of the source from the stream it copies.
class GAddZeroes : public GInStream {
public:
    // zerosAdded is the count taken as already added: 0 gives zerosToAdd zeros.
    GAddZeroes(GInStream& source, int32_t zerosToAdd, int32_t zerosAdded);
    GAddZeroes(GInStream* source, int32_t zerosToAdd, int32_t zerosAdded);
    GAddZeroes(const GAddZeroes& other);
    GAddZeroes& operator=(const GAddZeroes&) = delete;
    ~GAddZeroes() override;

    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    mutable bool mOwnsSource;
    GInStream* mSource;
    int32_t mZerosAdded;
    int32_t mZerosToAdd;
};
