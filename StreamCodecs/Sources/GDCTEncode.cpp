#include "GDCTEncode.h"

#include <algorithm>
#include <exception>

#include "DCTGuard.h"
#include "GSimpleException.h"

namespace {

const int32_t cUnexpectedEnd = 2453;
const int32_t cJPEGProblem = 2456;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

int32_t ClampQuality(int32_t quality)
{
    return std::min<int32_t>(std::max<int32_t>(quality, 0), 95);
}

struct DestinationManager {
    jpeg_destination_mgr pub;
    GBuffer* chunk;
    GBuffer* pending;
    // An allocation failure inside libjpeg's callback, rethrown after cleanup.
    std::exception_ptr failure;
};

DestinationManager& Destination(j_compress_ptr info)
{
    return *reinterpret_cast<DestinationManager*>(info->dest);
}

// Moves the chunk's first n bytes to the pending output; false when that
// failed (no exception crosses libjpeg).
bool Keep(DestinationManager& dest, int32_t n) noexcept
{
    try {
        dest.pending->AppendByteArray(dest.chunk->GetPtr(), n);
    } catch (...) {
        dest.failure = std::current_exception();
        return false;
    }
    return true;
}

void InitDestination(j_compress_ptr info)
{
    DestinationManager& dest = Destination(info);
    dest.pub.next_output_byte = dest.chunk->GetWritePtr();
    dest.pub.free_in_buffer = size_t(GDCTEncode::cChunkSize);
}

boolean ChunkFull(j_compress_ptr info)
{
    if (!Keep(Destination(info), GDCTEncode::cChunkSize))
        DCTAbort(reinterpret_cast<j_common_ptr>(info));
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    DestinationManager& dest = Destination(info);
    if (!Keep(dest, GDCTEncode::cChunkSize - int32_t(dest.pub.free_in_buffer)))
        DCTAbort(reinterpret_cast<j_common_ptr>(info));
}

// The guarded steps.
void CreateStep(j_common_ptr info, void*)
{
    jpeg_create_compress(reinterpret_cast<j_compress_ptr>(info));
}

struct Parameters {
    int transform;  // resolved: 0 or 1
    int quality;
};

void StartStep(j_common_ptr common, void* arg)
{
    const auto* p = static_cast<const Parameters*>(arg);
    auto* info = reinterpret_cast<j_compress_ptr>(common);
    const bool transform = p->transform == GDCTEnums::eTransform;
    if (transform && info->input_components == 3) {
        info->in_color_space = JCS_RGB;
        jpeg_set_defaults(info);
        jpeg_set_colorspace(info, JCS_YCbCr);
    } else if (transform && info->input_components == 4) {
        info->in_color_space = JCS_CMYK;
        jpeg_set_defaults(info);
        jpeg_set_colorspace(info, JCS_YCCK);
    } else {
        info->in_color_space = JCS_UNKNOWN;
        jpeg_set_defaults(info);
    }
    // Set after the colour space, which chooses markers of its own.
    info->write_Adobe_marker = TRUE;
    info->write_JFIF_header = FALSE;
    jpeg_set_quality(info, p->quality, TRUE);
    jpeg_start_compress(info, TRUE);
}

void RowStep(j_common_ptr info, void* row)
{
    JSAMPROW rows[1] = {static_cast<JSAMPROW>(row)};
    jpeg_write_scanlines(reinterpret_cast<j_compress_ptr>(info), rows, 1);
}

void FinishStep(j_common_ptr info, void*)
{
    jpeg_finish_compress(reinterpret_cast<j_compress_ptr>(info));
}

void DestroyStep(j_common_ptr info, void*)
{
    jpeg_destroy(info);
}

}  // namespace

struct GDCTEncode::Context {
    jpeg_compress_struct info;
    DCTErrorManager err;
    DestinationManager dest;
    bool finished = false;

    j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&info); }
};

// Points the destination at a request's buffer while the request lasts; the
// context may be gone by the end of it (a failure tears it down).
class GDCTEncode::OutputTo {
public:
    OutputTo(Context*& context, GBuffer& out) : mContext(context), mKept(context ? context->dest.pending : nullptr)
    {
        if (mContext)
            mContext->dest.pending = &out;
    }
    ~OutputTo()
    {
        if (mContext)
            mContext->dest.pending = mKept;
    }
    OutputTo(const OutputTo&) = delete;
    OutputTo& operator=(const OutputTo&) = delete;

private:
    Context*& mContext;
    GBuffer* mKept;
};

GDCTEncode::GDCTEncode(GInStream& source, int32_t width, int32_t height, int32_t components,
                       GDCTEnums::ColorTransform transform, int32_t quality)
    : mSource(Borrowed(source)), mWidth(width), mHeight(height), mComponents(components),
      mColorTransform(transform), mQuality(ClampQuality(quality)), mInitialized(false), mContext(nullptr)
{
    DCTCheckTransform(transform);
}

GDCTEncode::GDCTEncode(GInStream* source, int32_t width, int32_t height, int32_t components,
                       GDCTEnums::ColorTransform transform, int32_t quality)
    : mSource(source), mWidth(width), mHeight(height), mComponents(components),
      mColorTransform(transform), mQuality(ClampQuality(quality)), mInitialized(false), mContext(nullptr)
{
    // Throwing here deletes an owned source with the member that holds it.
    DCTCheckTransform(transform);
}

GDCTEncode::~GDCTEncode()
{
    Teardown();
}

GInStream* GDCTEncode::CreateClone() const
{
    return nullptr;
}

void GDCTEncode::Teardown()
{
    if (!mContext)
        return;
    DCTGuarded(mContext->Common(), DestroyStep);
    delete mContext;
    mContext = nullptr;
}

void GDCTEncode::Fail()
{
    const std::exception_ptr failure = mContext ? mContext->dest.failure : std::exception_ptr();
    Teardown();
    if (failure)
        std::rethrow_exception(failure);
    throw GSimpleException(cJPEGProblem);
}

void GDCTEncode::Start()
{
    if (mInitialized)
        return;
    mInitialized = true;
    mChunk.SetLength(cChunkSize);
    mContext = new Context();
    Context& c = *mContext;
    DCTInitErrorManager(c.err);
    c.info.err = &c.err.pub;
    if (!DCTGuarded(c.Common(), CreateStep))
        Fail();
    c.dest.pub.init_destination = InitDestination;
    c.dest.pub.empty_output_buffer = ChunkFull;
    c.dest.pub.term_destination = TermDestination;
    c.dest.chunk = &mChunk;
    c.dest.pending = &mPending;
    c.info.dest = &c.dest.pub;
    // libjpeg checks the dimensions and the component count itself.
    c.info.image_width = JDIMENSION(mWidth);
    c.info.image_height = JDIMENSION(mHeight);
    c.info.input_components = mComponents;
    Parameters p;
    p.transform = mColorTransform;
    if (p.transform == GDCTEnums::eDefaultTransform)
        p.transform = mComponents == 3 ? GDCTEnums::eTransform : GDCTEnums::eNoTransform;
    p.quality = mQuality;
    if (!DCTGuarded(c.Common(), StartStep, &p))
        Fail();
}

bool GDCTEncode::Step()
{
    jpeg_compress_struct& info = mContext->info;
    if (info.next_scanline < info.image_height) {
        // Bounded by libjpeg's own checks at the start.
        const int32_t rowSize = mComponents * mWidth;
        if (mSource->Read(mRow, rowSize) < rowSize)
            throw GSimpleException(cUnexpectedEnd);
        // libjpeg only reads the row, which may be memory the source lent.
        if (!DCTGuarded(mContext->Common(), RowStep, const_cast<unsigned char*>(mRow.GetPtr())))
            Fail();
        return true;
    }
    if (mContext->finished)
        return false;
    if (!DCTGuarded(mContext->Common(), FinishStep))
        Fail();
    mContext->finished = true;
    return true;
}

int32_t GDCTEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    Start();
    // What the last request left over comes first; the caller's buffer keeps
    // its room, and libjpeg's output goes straight to it while this request
    // lasts.
    out.AppendByteArray(mPending.GetPtr(), mPending.GetLength());
    mPending.Clear();
    {
        const OutputTo into(mContext, out);
        while (out.GetLength() < max && mContext) {
            const int32_t before = out.GetLength();
            try {
                if (!Step())
                    break;
            } catch (...) {
                // What the failed step wrote waits for the next request.
                mPending.Set(out.GetPtr() + before, out.GetLength() - before);
                out.SetLength(before);
                throw;
            }
        }
    }
    const int32_t n = std::min(out.GetLength(), std::max<int32_t>(max, 0));
    if (n < out.GetLength()) {
        mPending.Set(out.GetPtr() + n, out.GetLength() - n);
        out.SetLength(n);
    }
    return n > 0 ? n : -1;
}

void GDCTEncode::Reset()
{
    Teardown();
    mSource->Reset();
    mPending.Clear();
    mInitialized = false;
}
