#pragma once
#include <cstdint>

#include "GBufferedInStream.h"

class GBuffer;

// An input stream over the bytes of a GBuffer, with look-back to any earlier
// position. The reference form borrows the buffer (it must outlive the
// stream); the pointer form owns it. Not copyable: CreateClone gives an
// independent stream over a copy of the buffer.
class GMemoryInStream : public GBufferedInStream {
public:
    explicit GMemoryInStream(const GBuffer& buffer);
    explicit GMemoryInStream(GBuffer* buffer);
    ~GMemoryInStream() override;
    GMemoryInStream(const GMemoryInStream&) = delete;
    GMemoryInStream& operator=(const GMemoryInStream&) = delete;

    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    int64_t Skip(int64_t n) override;
    void Reset() override;
    int32_t Unread(int32_t n) override;
    void SetRollBackPoint() override;
    int32_t RollBack() override;
    virtual int32_t GetLength() const;

private:
    // The bytes not yet delivered (0 when a borrowed buffer shrank below the
    // position).
    int32_t Remaining() const;

    const GBuffer* mBuffer;
    bool mOwnsBuffer;
    int32_t mPosition;
    int32_t mRollBackMark;
};
