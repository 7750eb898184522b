#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GDCTEnums.h"
#include "GInStream.h"

// Encodes rows of 8-bit interleaved samples into baseline JPEG data with
// libjpeg: an Adobe marker and no JFIF header, baseline quantisation tables
// at a quality of 0 to 95 (values outside are clamped), all tables written.
// The source must answer every request for a row (components x width bytes)
// in full, height times; a short row throws GSimpleException 2453, a fatal
// libjpeg error 2456. Nothing is read before the first Read. The reference
// form borrows the source, the pointer form owns it.
class GDCTEncode : public GInStream {
public:
    static const int32_t cChunkSize = 1024;

    // The transform must be one of the enum's values (else 40017; an owned
    // source is deleted then).
    GDCTEncode(GInStream& source, int32_t width, int32_t height, int32_t components,
               GDCTEnums::ColorTransform transform, int32_t quality);
    GDCTEncode(GInStream* source, int32_t width, int32_t height, int32_t components,
               GDCTEnums::ColorTransform transform, int32_t quality);
    ~GDCTEncode() override;
    GDCTEncode(const GDCTEncode&) = delete;
    GDCTEncode& operator=(const GDCTEncode&) = delete;

    // The encoder cannot be cloned: always null.
    GInStream* CreateClone() const override;
    // Reads one row of the source per step until the request is full; a
    // request of 0 or fewer bytes gives -1.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Starts the encoding again: the compressor goes, the source is reset,
    // pending output is dropped; the next Read delivers the same JPEG data
    // from its first byte.
    void Reset() override;

private:
    struct Context;
    class OutputTo;

    void Start();
    void Teardown();
    [[noreturn]] void Fail();
    // One unit of work: a row compressed, or the end written. False when
    // everything has been written.
    bool Step();

    GAutoPtr<GInStream, GDeletePtr> mSource;
    int32_t mWidth;
    int32_t mHeight;
    int32_t mComponents;
    GDCTEnums::ColorTransform mColorTransform;
    int32_t mQuality;
    bool mInitialized;
    Context* mContext;
    GBuffer mChunk;
    GBuffer mPending;
    GBuffer mRow;
};
