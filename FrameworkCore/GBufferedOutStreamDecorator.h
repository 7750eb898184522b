#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GOutStream.h"

// Collects small writes and passes them to the target in one write once they
// reach the threshold. The reference form borrows the target, the pointer form
// owns it. Destruction passes on what is pending and flushes the target. Not
// copyable.
class GBufferedOutStreamDecorator : public GOutStream {
public:
    enum : int32_t { cDefaultBufferSize = 0x100000 };

    GBufferedOutStreamDecorator(GOutStream& target, int32_t threshold);
    GBufferedOutStreamDecorator(GOutStream* target, int32_t threshold);
    ~GBufferedOutStreamDecorator() override;
    GBufferedOutStreamDecorator(const GBufferedOutStreamDecorator&) = delete;
    GBufferedOutStreamDecorator& operator=(const GBufferedOutStreamDecorator&) = delete;

    int32_t Write(const GBuffer& data) override;
    void Flush() override;

private:
    int32_t mThreshold;
    GOutStream* mTarget;
    bool mOwnsTarget;
    GBuffer mPending;
};
