#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

// A fixed number of zero bytes after every line of a fixed length, the short
// last line included. The reference form borrows the source, the pointer form
// owns it.
class GLinePadder : public GInStream {
public:
    GLinePadder(GInStream& source, int32_t lineLength, int32_t padCount);
    GLinePadder(GInStream* source, int32_t lineLength, int32_t padCount);
    // Takes over the other padder's source together with its ownership.
    GLinePadder& operator=(GLinePadder& other);
    ~GLinePadder() override = default;

    // A copy over a clone of the source, with the bytes not yet delivered;
    // null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

protected:
    // Clones the source and owns the clone.
    GLinePadder(const GLinePadder& other);

private:
    GAutoPtr<GInStream> mSource;
    int32_t mLineLength;
    GBuffer mPadding;
    GBuffer mLeftover;
};
