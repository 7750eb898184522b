#pragma once
#include <atomic>
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GDCTEnums.h"
#include "GInStream.h"

// Decodes JPEG data (PDF's DCTDecode) into rows of 8-bit interleaved samples
// with libjpeg. The source is read in chunks of 1,024 bytes; a source that
// ends before the image does is completed as libjpeg completes it (end-of-
// image markers are fed) and clears sEnoughData. Every fatal libjpeg error
// throws GSimpleException 2456; an exception of the source passes on as it
// is. Nothing is read before the first Read. The reference form borrows the
// source, the pointer form owns it.
class GDCTDecode : public GInStream {
public:
    static const int32_t cChunkSize = 1024;

    // True until a decoder's source runs dry before libjpeg has finished;
    // nothing sets it back. Shared by every decoder of the process.
    static std::atomic<bool> sEnoughData;
    // A file that needs whole-image coefficient buffers (several scans) is
    // refused with 2456 when width x height x components x 2 bytes pass this.
    static std::atomic<int64_t> sMaxCoefficientBytes;
    // Decoding ends with 2456 once a file starts more scans than this.
    static std::atomic<int32_t> sMaxScans;

    // The transform must be one of the enum's values (else 40017; an owned
    // source is deleted then).
    GDCTDecode(GInStream& source, GDCTEnums::ColorTransform transform);
    GDCTDecode(GInStream* source, GDCTEnums::ColorTransform transform);
    ~GDCTDecode() override;
    GDCTDecode(const GDCTDecode&) = delete;
    GDCTDecode& operator=(const GDCTDecode&) = delete;

    // A new decoder over the source's clone that decodes again from the
    // start and drops what this one has delivered. Null when the source
    // cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes reads nothing and gives 0 (-1 once every
    // row has been read).
    int32_t Read(GBuffer& out, int32_t max) override;
    // Before the first Read it does nothing at all; afterwards the source
    // and the decoding start again.
    void Reset() override;

private:
    struct Context;

    void Start();
    // Ends decompression (finishing it first when `finish` and every row was
    // read) and frees libjpeg's structures.
    void Teardown(bool finish);
    [[noreturn]] void Fail();
    void ApplyColorTransform();
    bool RowsRemain() const;
    int32_t RowSize() const;
    // Decodes `count` rows to `to`; throws on a fatal error.
    void DecodeRows(unsigned char* to, int32_t count);
    int32_t TakePending(unsigned char* to, int32_t max);

    GAutoPtr<GInStream, GDeletePtr> mSource;
    GDCTEnums::ColorTransform mColorTransform;
    bool mInitialized;
    Context* mContext;
    GBuffer mInput;
    GBuffer mRow;
    int32_t mPending;
    const unsigned char* mPendingBytes;
    int64_t mDelivered;
};
