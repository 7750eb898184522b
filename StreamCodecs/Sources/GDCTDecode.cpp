#include "GDCTDecode.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "DCTGuard.h"
#include "GSimpleException.h"

namespace {

const int32_t cJPEGProblem = 2456;
const unsigned char cEndOfImage[2] = {0xFF, 0xD9};
// Rows decoded straight into the caller's buffer by one guarded call.
const int32_t cRowsPerCall = 16;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

struct SourceManager {
    jpeg_source_mgr pub;
    GInStream* stream;
    GBuffer* input;
    // What the source threw inside libjpeg's callback, rethrown after cleanup.
    std::exception_ptr failure;
};

// The source's next chunk in the input buffer, or the end-of-image pair when
// it has run dry. False when the source threw (no exception crosses libjpeg).
bool ReadChunk(SourceManager& src) noexcept
{
    try {
        if (src.stream->Read(*src.input, GDCTDecode::cChunkSize) < 1) {
            GDCTDecode::sEnoughData = false;
            src.input->Set(cEndOfImage, 2);
        }
    } catch (...) {
        src.failure = std::current_exception();
        return false;
    }
    src.pub.next_input_byte = src.input->GetPtr();
    src.pub.bytes_in_buffer = size_t(src.input->GetLength());
    return true;
}

void NoAction(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    if (!ReadChunk(*reinterpret_cast<SourceManager*>(info->src)))
        DCTAbort(reinterpret_cast<j_common_ptr>(info));
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = info->src;
    while (size_t(count) > src->bytes_in_buffer) {
        count -= long(src->bytes_in_buffer);
        FillInput(info);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

// Ends decoding of a file that starts too many scans: thousands of tiny
// progressive scans would otherwise run for minutes.
void WatchScans(j_common_ptr info)
{
    const auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > GDCTDecode::sMaxScans.load())
        DCTAbort(info);
}

// The guarded steps.
void CreateStep(j_common_ptr info, void*)
{
    jpeg_create_decompress(reinterpret_cast<j_decompress_ptr>(info));
}

void HeaderStep(j_common_ptr info, void*)
{
    jpeg_read_header(reinterpret_cast<j_decompress_ptr>(info), TRUE);
}

void MultipleScansStep(j_common_ptr info, void* multiple)
{
    *static_cast<bool*>(multiple) = jpeg_has_multiple_scans(reinterpret_cast<j_decompress_ptr>(info));
}

void StartStep(j_common_ptr info, void*)
{
    jpeg_start_decompress(reinterpret_cast<j_decompress_ptr>(info));
}

struct RowsRequest {
    JSAMPROW rows[cRowsPerCall];
    JDIMENSION count;
};

void RowsStep(j_common_ptr info, void* arg)
{
    auto* request = static_cast<RowsRequest*>(arg);
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    for (JDIMENSION done = 0; done < request->count;)
        done += jpeg_read_scanlines(d, request->rows + done, request->count - done);
}

void FinishStep(j_common_ptr info, void*)
{
    jpeg_finish_decompress(reinterpret_cast<j_decompress_ptr>(info));
}

void DestroyStep(j_common_ptr info, void*)
{
    jpeg_destroy(info);
}

}  // namespace

std::atomic<bool> GDCTDecode::sEnoughData{true};
std::atomic<int64_t> GDCTDecode::sMaxCoefficientBytes{int64_t(2) << 30};
std::atomic<int32_t> GDCTDecode::sMaxScans{1000};

struct GDCTDecode::Context {
    jpeg_decompress_struct info;
    DCTErrorManager err;
    SourceManager src;
    jpeg_progress_mgr progress;

    j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&info); }
};

GDCTDecode::GDCTDecode(GInStream& source, GDCTEnums::ColorTransform transform)
    : mSource(Borrowed(source)), mColorTransform(transform), mInitialized(false), mContext(nullptr),
      mPending(0), mPendingBytes(nullptr), mDelivered(0)
{
    DCTCheckTransform(transform);
}

GDCTDecode::GDCTDecode(GInStream* source, GDCTEnums::ColorTransform transform)
    : mSource(source), mColorTransform(transform), mInitialized(false), mContext(nullptr),
      mPending(0), mPendingBytes(nullptr), mDelivered(0)
{
    // Throwing here deletes an owned source with the member that holds it.
    DCTCheckTransform(transform);
}

GDCTDecode::~GDCTDecode()
{
    Teardown(true);
}

void GDCTDecode::Fail()
{
    const std::exception_ptr failure = mContext ? mContext->src.failure : std::exception_ptr();
    Teardown(false);
    if (failure)
        std::rethrow_exception(failure);
    throw GSimpleException(cJPEGProblem);
}

void GDCTDecode::Teardown(bool finish)
{
    if (!mContext)
        return;
    if (finish && !RowsRemain())
        DCTGuarded(mContext->Common(), FinishStep);
    DCTGuarded(mContext->Common(), DestroyStep);
    delete mContext;
    mContext = nullptr;
}

void GDCTDecode::Start()
{
    if (mInitialized)
        return;
    mInitialized = true;
    mContext = new Context();
    Context& c = *mContext;
    DCTInitErrorManager(c.err);
    c.info.err = &c.err.pub;
    if (!DCTGuarded(c.Common(), CreateStep))
        Fail();
    c.src.pub.init_source = NoAction;
    c.src.pub.fill_input_buffer = FillInput;
    c.src.pub.skip_input_data = SkipInput;
    c.src.pub.resync_to_restart = jpeg_resync_to_restart;
    c.src.pub.term_source = NoAction;
    c.src.stream = mSource.Get();
    c.src.input = &mInput;
    c.info.src = &c.src.pub;
    c.progress.progress_monitor = WatchScans;
    c.info.progress = &c.progress;
    if (!DCTGuarded(c.Common(), HeaderStep))
        Fail();
    ApplyColorTransform();
    // libjpeg here ignores its memory limit and has no backing store: an
    // image whose scans must all be held refuses before allocating.
    bool multiple = false;
    if (!DCTGuarded(c.Common(), MultipleScansStep, &multiple))
        Fail();
    if (multiple && int64_t(c.info.image_width) * c.info.image_height * c.info.num_components * 2 >
                        sMaxCoefficientBytes.load())
        Fail();
    if (!DCTGuarded(c.Common(), StartStep))
        Fail();
    mRow.SetLength(RowSize());
}

void GDCTDecode::ApplyColorTransform()
{
    jpeg_decompress_struct& info = mContext->info;
    // The Adobe marker's own choice holds over the parameter.
    if (info.saw_Adobe_marker)
        return;
    int32_t transform = mColorTransform;
    if (transform == GDCTEnums::eDefaultTransform)
        transform = info.num_components == 3 ? GDCTEnums::eTransform : GDCTEnums::eNoTransform;
    J_COLOR_SPACE in = JCS_UNKNOWN, out = JCS_UNKNOWN;
    if (transform == GDCTEnums::eTransform && info.num_components == 3) {
        in = JCS_YCbCr;
        out = JCS_RGB;
    } else if (transform == GDCTEnums::eTransform && info.num_components == 4) {
        in = JCS_YCCK;
        out = JCS_CMYK;
    }
    info.jpeg_color_space = in;
    info.out_color_space = out;
}

bool GDCTDecode::RowsRemain() const
{
    return mContext && mContext->info.output_scanline < mContext->info.output_height;
}

int32_t GDCTDecode::RowSize() const
{
    return int32_t(mContext->info.output_components) * int32_t(mContext->info.output_width);
}

void GDCTDecode::DecodeRows(unsigned char* to, int32_t count)
{
    RowsRequest request;
    request.count = JDIMENSION(count);
    const int32_t rowSize = RowSize();
    for (int32_t i = 0; i < count; ++i)
        request.rows[i] = to + int64_t(i) * rowSize;
    if (!DCTGuarded(mContext->Common(), RowsStep, &request))
        Fail();
}

int32_t GDCTDecode::TakePending(unsigned char* to, int32_t max)
{
    const int32_t n = std::min(mPending, max);
    std::copy(mPendingBytes, mPendingBytes + n, to);
    mPendingBytes += n;
    mPending -= n;
    return n;
}

int32_t GDCTDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return mInitialized && !RowsRemain() && mPending == 0 ? -1 : 0;
    Start();
    if (mPending == 0 && !RowsRemain())
        return -1;
    const int32_t rowSize = RowSize();
    const int64_t left = mPending + int64_t(mContext->info.output_height - mContext->info.output_scanline) * rowSize;
    out.SetLength(int32_t(std::min<int64_t>(max, left)));
    unsigned char* to = out.GetWritePtr();
    int32_t n = TakePending(to, max);
    while (n < max && RowsRemain()) {
        const int32_t whole = std::min<int32_t>((max - n) / rowSize, cRowsPerCall);
        const int32_t rows = int32_t(std::min<int64_t>(whole, mContext->info.output_height - mContext->info.output_scanline));
        if (rows > 0) {
            // Whole rows go straight to the caller's buffer.
            DecodeRows(to + n, rows);
            n += rows * rowSize;
        } else {
            DecodeRows(mRow.GetWritePtr(), 1);
            mPending = rowSize;
            mPendingBytes = mRow.GetPtr();
            n += TakePending(to + n, max - n);
        }
    }
    out.SetLength(n);
    mDelivered += n;
    return n;
}

void GDCTDecode::Reset()
{
    if (!mInitialized)
        return;
    Teardown(true);
    mSource->Reset();
    mPending = 0;
    mPendingBytes = nullptr;
    mDelivered = 0;
    mInitialized = false;
}

GInStream* GDCTDecode::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    std::unique_ptr<GDCTDecode> clone(new GDCTDecode(source, mColorTransform));
    source->Reset();
    if (mInitialized) {
        clone->Start();
        // Decoded again from the start and dropped, in bounded requests.
        GBuffer scratch;
        for (int64_t left = mDelivered; left > 0;) {
            const int32_t got = clone->Read(scratch, int32_t(std::min<int64_t>(left, 1 << 20)));
            if (got < 1)
                break;
            left -= got;
        }
    }
    return clone.release();
}
