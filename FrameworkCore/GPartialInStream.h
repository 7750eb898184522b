#pragma once
#include <cstdint>

#include "GInStream.h"

// A window on a source: length bytes from start, or to the source's end for a
// length of -1. It always owns its source: the reference form clones the
// given stream. A window that starts beyond the source's end delivers nothing.
// Not copyable.
class GPartialInStream : public GInStream {
public:
    GPartialInStream(GInStream& source, int64_t start, int64_t length);
    GPartialInStream(GInStream* source, int64_t start, int64_t length);
    ~GPartialInStream() override;
    GPartialInStream(const GPartialInStream&) = delete;
    GPartialInStream& operator=(const GPartialInStream&) = delete;

    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    int64_t Skip(int64_t n) override;
    void Reset() override;
    // Takes effect on the next call.
    virtual void SetPartialLength(int64_t length);

protected:
    // For copyable derived streams: takes a clone of other's source where it
    // stands, with other's window and position.
    void CopyWindowFrom(const GPartialInStream& other);

private:
    // The cap on a request: n itself for an open window.
    int64_t CutToWindow(int64_t n) const;

    GInStream* mSource;
    int64_t mStart;
    int64_t mPosition;
    int64_t mLength;
};
