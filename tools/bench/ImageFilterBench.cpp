// The image filters on a 4000 x 3000 RGB image of 8 and 16 bits: the
// Gaussian blur (radius 1 and 5), the unsharp mask, resampling to
// 1000 x 750 and to 8000 x 6000 by each method, and the channel remap;
// against a straightforward reference (a direct 2-D convolution, per-pixel
// resampling over the whole decoded image without a row cache, a lookup loop
// over the raw samples) and against OpenCV on one thread (cv::sepFilter2D with the
// same kernel and a replicated border, cv::resize with the nearest
// interpolation, cv::LUT for 8 bits). Every benchmark reports output pixels
// per second; the direct 2-D convolutions run on a band of rows of the same
// image, which the rate makes comparable. Run with --benchmark_repetitions
// and --benchmark_filter=Image to get medians.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "GBuffer.h"
#include "GImageChannelDataRemap.h"
#include "GImageGaussianBlur.h"
#include "GImageResampler.h"
#include "GImageUnsharpMask.h"
#include "GMemoryInStream.h"

namespace {

// At 8 bits the image is 4000 * 3000 * 3 = 36,000,000 bytes; at 16 bits, 72,000,000.
const int32_t cWidth = 4000, cHeight = 3000, cComponents = 3;
// 120 of the 3000 rows, a 25th of the image; the direct benchmarks count 4000 * 120 pixels per
// pass.
const int32_t cBand = 120;  // rows of the direct convolutions

// Photograph-like samples: smooth gradients, edges and a little noise.
const GBuffer& Image(int32_t bits)
{
    // One cached image per depth, built on first use and kept for the whole run; any depth other
    // than 16 gets the 8-bit slot.
    static std::unique_ptr<GBuffer> images[2];
    std::unique_ptr<GBuffer>& image = images[bits == 16 ? 1 : 0];
    if (!image) {
        const int32_t bytes = bits / 8;
        image.reset(new GBuffer);
        image->SetLength(cWidth * cHeight * cComponents * bytes);
        unsigned char* p = image->GetWritePtr();
        // A fixed seed, so every run and both depths get the same noise.
        std::mt19937 gen(5);
        for (int32_t y = 0; y < cHeight; ++y)
            for (int32_t x = 0; x < cWidth; ++x)
                for (int32_t c = 0; c < cComponents; ++c) {
                    // A diagonal ramp that wraps every 256 steps, offset by 40 per channel.
                    uint32_t v = uint32_t((x / 16 + y / 12 + c * 40) % 256);
                    // Inverts the ramp on alternate 200 x 150 blocks, a checkerboard of hard
                    // edges.
                    if ((x / 200 + y / 150) % 2)
                        v = 255 - v;
                    // Adds noise of 0 to 4 and clamps to 255.
                    v = std::min<uint32_t>(255, v + gen() % 5);
                    // Multiplying by 257 spreads 0..255 over 0..65535, so 255 becomes 65535 and
                    // 200 becomes 51400.
                    const uint32_t s = bits == 16 ? v * 257 : v;
                    // Samples are stored high byte first; at 16 bits 51400 is written as the bytes
                    // 0xC8, 0xC8.
                    for (int32_t k = bytes - 1; k >= 0; --k)
                        *p++ = static_cast<unsigned char>(s >> (8 * k));
                }
    }
    return *image;
}

// Unpacks the image into one uint32_t per sample, reading 16-bit samples high byte first as Image
// wrote them.
std::vector<uint32_t> Decoded(int32_t bits)
{
    const GBuffer& image = Image(bits);
    const unsigned char* p = image.GetPtr();
    std::vector<uint32_t> samples(size_t(cWidth) * cHeight * cComponents);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = bits == 16 ? uint32_t(p[2 * k]) << 8 | p[2 * k + 1] : p[k];
    return samples;
}

// The Mat points at the cached buffer without copying it, which holds because the buffer lives
// until exit.
cv::Mat AsMat(int32_t bits)
{
    const GBuffer& image = Image(bits);
    return cv::Mat(cHeight, cWidth, bits == 16 ? CV_16UC3 : CV_8UC3, const_cast<unsigned char*>(image.GetPtr()));
}

// Reads the filter's output in 1 MiB requests until Read returns zero or less; a filter that
// yields no bytes at all marks the run as failed.
void Drain(GInStream& filter, benchmark::State& state)
{
    GBuffer out;
    int64_t bytes = 0;
    int32_t got;
    while ((got = filter.Read(out, 1 << 20)) > 0)
        bytes += got;
    if (bytes == 0)
        state.SkipWithError("no output");
}

// Builds a blur over an empty 1 x 1 input only to copy its kernel, so the reference and OpenCV
// convolve with the same weights as the filter.
std::vector<double> Kernel(double radius)
{
    GImageGaussianBlur blur(new GMemoryInStream(GBuffer::cEmptyBuffer), GSizeBase<int32_t>(1, 1), 1, 8, radius);
    const GTable<double>& k = blur.GetKernel();
    return std::vector<double>(k.GetData(), k.GetData() + k.GetCount());
}

int32_t Bits(const benchmark::State& state)
{
    return int32_t(state.range(0));
}

// ---------------------------------------------------------------- blur

void ImageBlurProject(benchmark::State& state)
{
    // Arguments are {bits, radius} from BlurArgs.
    const double radius = double(state.range(1));
    // Builds the image before the timed loop, so its generation is not timed.
    Image(Bits(state));
    for (auto _ : state) {
        // A new filter over a new memory stream each pass, so every pass filters the whole image
        // from the start.
        GImageGaussianBlur blur(new GMemoryInStream(Image(Bits(state))), GSizeBase<int32_t>(cWidth, cHeight),
                                cComponents, Bits(state), radius);
        Drain(blur, state);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

// Direct 2-D convolution with the outer product of the same kernel, on a
// band of rows.
std::vector<double> DirectBlurBand(const std::vector<uint32_t>& s, const std::vector<double>& k)
{
    // e is the kernel's half width; taps run from -e to e around each pixel.
    const int32_t e = int32_t(k.size() / 2);
    std::vector<double> out(size_t(cBand) * cWidth * cComponents);
    for (int32_t y = 0; y < cBand; ++y)
        for (int32_t x = 0; x < cWidth; ++x)
            for (int32_t c = 0; c < cComponents; ++c) {
                double sum = 0;
                for (int32_t dy = -e; dy <= e; ++dy) {
                    // Row and column indices are clamped to the image, which repeats the edge
                    // samples like OpenCV's BORDER_REPLICATE.
                    const int32_t yy = std::min(std::max(y + dy, 0), cHeight - 1);
                    for (int32_t dx = -e; dx <= e; ++dx) {
                        const int32_t xx = std::min(std::max(x + dx, 0), cWidth - 1);
                        // The 2-D weight is the product of the row and column taps, so each output
                        // sample costs (2e + 1)^2 multiplies instead of 2(2e + 1) for a separable
                        // pass.
                        sum += k[size_t(dy + e)] * k[size_t(dx + e)] *
                            s[(size_t(yy) * cWidth + size_t(xx)) * cComponents + size_t(c)];
                    }
                }
                // Sums are kept as unrounded doubles.
                out[(size_t(y) * cWidth + size_t(x)) * cComponents + size_t(c)] = sum;
            }
    return out;
}

void ImageBlurDirect2D(benchmark::State& state)
{
    const std::vector<uint32_t> s = Decoded(Bits(state));
    const std::vector<double> k = Kernel(double(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectBlurBand(s, k));
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cBand);
}

void ImageBlurOpenCV(benchmark::State& state)
{
    // One OpenCV thread, to compare against the single-threaded code above.
    cv::setNumThreads(1);
    const cv::Mat src = AsMat(Bits(state));
    const std::vector<double> k = Kernel(double(state.range(1)));
    // The 1-row Mat wraps k's data; k outlives it, and the same kernel serves as row and column
    // filter.
    const cv::Mat kernel(1, int(k.size()), CV_64F, const_cast<double*>(k.data()));
    for (auto _ : state) {
        cv::Mat dst;
        // Depth -1 keeps the source depth; the anchor (-1, -1) is the kernel centre.
        cv::sepFilter2D(src, dst, -1, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

// ---------------------------------------------------------------- unsharp

void ImageUnsharpProject(benchmark::State& state)
{
    // Builds the image outside the timed loop, as the blur does.
    Image(Bits(state));
    for (auto _ : state) {
        GImageUnsharpMask mask(new GMemoryInStream(Image(Bits(state))), GSizeBase<int32_t>(cWidth, cHeight),
                               cComponents, Bits(state), 150, 1.0, 4);
        Drain(mask, state);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

void ImageUnsharpDirect2D(benchmark::State& state)
{
    const std::vector<uint32_t> s = Decoded(Bits(state));
    // The reference blurs with the radius 1 kernel.
    const std::vector<double> k = Kernel(1.0);
    const double high = Bits(state) == 16 ? 65535 : 255;
    for (auto _ : state) {
        // The band covers rows 0 to 119, so its index p is also the index of the same sample in s.
        const std::vector<double> b = DirectBlurBand(s, k);
        std::vector<uint32_t> out(b.size());
        for (size_t p = 0; p < b.size(); ++p) {
            // Casting b[p] to int64_t truncates the blurred value toward zero.
            int64_t d = int64_t(s[p]) - int64_t(b[p]);
            // Shrinks the difference toward zero by 2 without crossing it: s = 100, b = 90 gives d
            // = 10, then 8, and out = 100 + 8 * 1.5 = 112; b = 99 gives d = 1, then 0, and out =
            // 100.
            d = d >= 0 ? std::max<int64_t>(d - 2, 0) : std::min<int64_t>(d + 2, 0);
            out[p] = uint32_t(std::min(high, std::max(0.0, double(s[p]) + double(d) * 150 / 100)));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cBand);
}

void ImageUnsharpOpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat src = AsMat(Bits(state));
    const std::vector<double> k = Kernel(1.0);
    const cv::Mat kernel(1, int(k.size()), CV_64F, const_cast<double*>(k.data()));
    for (auto _ : state) {
        cv::Mat blurred, dst;
        cv::sepFilter2D(src, blurred, -1, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        // 2.5 * src - 1.5 * blurred equals src + 1.5 * (src - blurred), the same amount without
        // the shrinking step, saturated to the image depth.
        cv::addWeighted(src, 2.5, blurred, -1.5, 0, dst);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

// ---------------------------------------------------------------- resampling

GSizeBase<int32_t> Target(const benchmark::State& state)
{
    // Non-zero range(2) doubles each side to 8000 x 6000; zero quarters it to 1000 x 750.
    return state.range(2) ? GSizeBase<int32_t>(8000, 6000) : GSizeBase<int32_t>(1000, 750);
}

void ImageResampleProject(benchmark::State& state)
{
    // Arguments are {bits, method, enlarge} from ResampleArgs; the method index is cast straight
    // to the resampler's enum.
    const GSizeBase<int32_t> out = Target(state);
    Image(Bits(state));
    for (auto _ : state) {
        GImageResampler r(new GMemoryInStream(Image(Bits(state))), GSizeBase<int32_t>(cWidth, cHeight),
                          cComponents, Bits(state), out, GImageResampler::ResampleMethod(state.range(1)));
        Drain(r, state);
    }
    // The rate counts output pixels, so reductions and enlargements are compared per pixel made.
    state.SetItemsProcessed(state.iterations() * int64_t(out.GetWidth()) * out.GetHeight());
}

// The same formulas per output pixel over a whole decoded image, indices
// clamped, without a row cache: the in-between stage makes a whole decoded
// image first.
struct Decoded2D {
    // Samples interleaved by channel, w * h * cComponents of them.
    std::vector<uint32_t> s;
    int32_t w, h;
    double At(int64_t i, int64_t j, int32_t c) const
    {
        // Out-of-range coordinates are clamped to the nearest edge sample.
        i = std::min<int64_t>(std::max<int64_t>(i, 0), w - 1);
        j = std::min<int64_t>(std::max<int64_t>(j, 0), h - 1);
        return double(s[(size_t(j) * size_t(w) + size_t(i)) * cComponents + size_t(c)]);
    }
};

// Mean of block (x, y) of size bw x bh, rounded half up; blocks that run past the edge are cut
// short and n counts only the samples read.
uint32_t BlockMean(const Decoded2D& d, int32_t bw, int32_t bh, int32_t x, int32_t y, int32_t c)
{
    // Top and left are clamped to the last row and column, so each block reads at least one sample
    // and n is never zero.
    const int64_t top = std::min<int64_t>(int64_t(y) * bh, d.h - 1), left = std::min<int64_t>(int64_t(x) * bw, d.w - 1);
    uint64_t sum = 0;
    int64_t n = 0;
    for (int64_t yy = top; yy < std::min<int64_t>(top + bh, d.h); ++yy)
        for (int64_t xx = left; xx < std::min<int64_t>(left + bw, d.w); ++xx, ++n)
            sum += uint64_t(d.At(xx, yy, c));
    return uint32_t(double(sum) / double(n) + 0.5);
}

uint32_t Straightforward(const Decoded2D& d, int32_t method, double X, double Y, int32_t c, double high)
{
    // X and Y are never negative here, so truncation equals floor.
    const int64_t i = int64_t(X), j = int64_t(Y);
    const double fx = X - std::floor(X), fy = Y - std::floor(Y);
    switch (method) {
    // Method 0: the rounded mean of the 3 x 3 neighbourhood around (i, j).
    case 0: {
        uint64_t sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += uint64_t(d.At(i + dx, j + dy, c));
        return uint32_t(double(sum) / 9 + 0.5);
    }
    // Method 1: the nearest sample by truncation.
    case 1:
        return uint32_t(d.At(i, j, c));
    // Method 2: four horizontal Catmull-Rom interpolations over rows j - 1 to j + 2, then one
    // vertical; clamped because the curve can overshoot the sample range.
    case 2: {
        double h[4];
        for (int k = 0; k < 4; ++k)
            h[k] = GImageResampler::CatMull(fx, d.At(i - 1, j + k - 1, c), d.At(i, j + k - 1, c),
                                            d.At(i + 1, j + k - 1, c), d.At(i + 2, j + k - 1, c));
        return uint32_t(std::min(high, std::max(0.0, GImageResampler::CatMull(fy, h[0], h[1], h[2], h[3]) + 0.5)));
    }
    // Method 4: a 4 x 4 B-spline weighted sum, clamped to the sample range.
    case 4: {
        double sum = 0;
        for (int k = -1; k <= 2; ++k)
            for (int l = -1; l <= 2; ++l)
                sum += GImageResampler::BSplineWeighingFunction(fy - k) *
                    GImageResampler::BSplineWeighingFunction(l - fx) * d.At(i + l, j + k, c);
        return uint32_t(std::min(high, std::max(0.0, sum + 0.5)));
    }
    // Bilinear from the four neighbours; the caller sends method 5 to BlockMean, so only method 3
    // reaches this case.
    default:
        return uint32_t((1 - fy) * (1 - fx) * d.At(i, j, c) + (1 - fy) * fx * d.At(i + 1, j, c) +
                        fy * (1 - fx) * d.At(i, j + 1, c) + fy * fx * d.At(i + 1, j + 1, c) + 0.5);
    }
}

void ImageResampleStraightforward(benchmark::State& state)
{
    Decoded2D source{Decoded(Bits(state)), cWidth, cHeight};
    const GSizeBase<int32_t> out = Target(state);
    const int32_t method = int32_t(state.range(1));
    const double high = Bits(state) == 16 ? 65535 : 255;
    // The threshold depends on the method and decides, with the sizes, whether an in-between image
    // is made.
    const double threshold = GImageResampler::GetLowThreshold(GImageResampler::ResampleMethod(method));
    // Allocated once outside the timed loop and overwritten for each output row.
    std::vector<uint32_t> row(size_t(out.GetWidth()) * cComponents);
    for (auto _ : state) {
        // The in-between stage, a whole image of block means.
        const int32_t iw = int32_t(GImageResampler::GetInBetweenSize(cWidth, uint32_t(out.GetWidth()), threshold));
        const int32_t ih = int32_t(GImageResampler::GetInBetweenSize(cHeight, uint32_t(out.GetHeight()), threshold));
        Decoded2D between{{}, iw, ih};
        const Decoded2D* d = &source;
        if (iw != cWidth || ih != cHeight) {
            between.s.resize(size_t(iw) * size_t(ih) * cComponents);
            // Block sizes are rounded up: an in-between width of 2000 gives bw = (4000 + 1999) /
            // 2000 = 2.
            const int32_t bw = (cWidth + iw - 1) / iw, bh = (cHeight + ih - 1) / ih;
            for (int32_t y = 0; y < ih; ++y)
                for (int32_t x = 0; x < iw; ++x)
                    for (int32_t c = 0; c < cComponents; ++c)
                        between.s[(size_t(y) * size_t(iw) + size_t(x)) * cComponents + size_t(c)] =
                            BlockMean(source, bw, bh, x, y, c);
            d = &between;
        }
        // xs and ys are source pixels per output pixel; they are below 1 when enlarging.
        const double xs = double(d->w) / out.GetWidth(), ys = double(d->h) / out.GetHeight();
        // When reducing, the offset centres each output pixel on its source span: with xs = 4,
        // output column 0 maps to X = 1.5, the middle of columns 0 to 3; when enlarging no offset
        // is added.
        const double xo = xs < 1 ? 0 : xs * 0.5 - 0.5, yo = ys < 1 ? 0 : ys * 0.5 - 0.5;
        // Block sizes for method 5, rounded up as in the in-between stage.
        const int32_t bw = (d->w + out.GetWidth() - 1) / out.GetWidth();
        const int32_t bh = (d->h + out.GetHeight() - 1) / out.GetHeight();
        for (int32_t y = 0; y < out.GetHeight(); ++y) {
            for (int32_t x = 0; x < out.GetWidth(); ++x)
                for (int32_t c = 0; c < cComponents; ++c)
                    row[size_t(x) * cComponents + size_t(c)] = method == 5
                        ? BlockMean(*d, bw, bh, x, y, c)
                        : Straightforward(*d, method, x * xs + xo, y * ys + yo, c, high);
            // Keeps each finished row from being optimised away.
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(out.GetWidth()) * out.GetHeight());
}

void ImageResampleOpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat src = AsMat(Bits(state));
    const GSizeBase<int32_t> out = Target(state);
    // The nearest OpenCV interpolation per method (none computes a 3 x 3
    // mean or a B-spline: area and cubic stand in).
    static const int cInterpolation[] = {cv::INTER_AREA, cv::INTER_NEAREST, cv::INTER_CUBIC,
                                         cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_AREA};
    for (auto _ : state) {
        cv::Mat dst;
        // range(1) holds the method, 0 to 5, which indexes the table above.
        cv::resize(src, dst, cv::Size(out.GetWidth(), out.GetHeight()), 0, 0, cInterpolation[state.range(1)]);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(out.GetWidth()) * out.GetHeight());
}

// ---------------------------------------------------------------- remap

const GTable<unsigned short>* Curve()
{
    // Built once and kept; v * v fits in 32 bits for every v below 65536 (65535 * 65535 =
    // 4294836225).
    static GTable<unsigned short> table;
    if (table.GetCount() == 0)
        for (uint32_t v = 0; v < 65536; ++v)
            table.Append((unsigned short)(v * v >> 16));
    return &table;
}

void ImageRemapProject(benchmark::State& state)
{
    // The same curve for each of the three channels.
    GTable<const GTable<unsigned short>*> tables;
    for (int c = 0; c < cComponents; ++c)
        tables.Append(Curve());
    // Builds the image outside the timed loop.
    Image(Bits(state));
    for (auto _ : state) {
        GImageChannelDataRemap m(GAutoPtr<GInStream>(new GMemoryInStream(Image(Bits(state)))),
                                 GSizeBase<int32_t>(cWidth, cHeight), cComponents, Bits(state), tables);
        Drain(m, state);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

// Each sample of the raw image decoded, looked up and written to an output
// image of the same format.
void ImageRemapStraightforward(benchmark::State& state)
{
    const GBuffer& image = Image(Bits(state));
    const unsigned char* in = image.GetPtr();
    const size_t n = size_t(image.GetLength());
    const unsigned short* t = Curve()->GetData();
    const bool wide = Bits(state) == 16;
    std::vector<unsigned char> out(n);
    for (auto _ : state) {
        if (wide) {
            // Each 16-bit sample, read high byte first, indexes the table directly and is written
            // back high byte first.
            for (size_t p = 0; p < n; p += 2) {
                const uint32_t v = t[uint32_t(in[p]) << 8 | in[p + 1]];
                out[p] = static_cast<unsigned char>(v >> 8);
                out[p + 1] = static_cast<unsigned char>(v);
            }
        } else {
            // 8-bit samples are widened by 257 into the 16-bit table and narrowed by 257 again:
            // 128 indexes 32896, the table holds 16512, and the output is 64.
            for (size_t p = 0; p < n; ++p)
                out[p] = static_cast<unsigned char>(t[in[p] * 257u] / 257u);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

void ImageRemapOpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    // Only 8 bits are measured, as cv::LUT takes a 256-entry table for 8-bit input.
    const cv::Mat src = AsMat(8);
    Curve();
    cv::Mat lut(1, 256, CV_8U);
    // Fills the LUT with the same widen, look up and narrow mapping as the 8-bit reference, so
    // both give identical output.
    for (int v = 0; v < 256; ++v)
        lut.at<unsigned char>(v) = static_cast<unsigned char>(Curve()->GetData()[v * 257] / 257);
    for (auto _ : state) {
        cv::Mat dst;
        cv::LUT(src, lut, dst);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cWidth) * cHeight);
}

void BlurArgs(benchmark::internal::Benchmark* b)
{
    // Four runs per benchmark: 8 and 16 bits, each with radius 1 and 5; the arguments arrive as
    // range(0) and range(1).
    for (int bits : {8, 16})
        for (int radius : {1, 5})
            b->Args({bits, radius});
    b->Unit(benchmark::kMillisecond);
}

void ResampleArgs(benchmark::internal::Benchmark* b)
{
    // 24 runs per benchmark: two depths, reduced or enlarged, six methods, in the order {bits,
    // method, enlarge} read back by Bits, range(1) and Target.
    for (int bits : {8, 16})
        for (int enlarge : {0, 1})
            for (int method = 0; method <= 5; ++method)
                b->Args({bits, method, enlarge});
    b->Unit(benchmark::kMillisecond);
}

void DepthArgs(benchmark::internal::Benchmark* b)
{
    b->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(ImageBlurProject)->Apply(BlurArgs);
BENCHMARK(ImageBlurDirect2D)->Apply(BlurArgs);
BENCHMARK(ImageBlurOpenCV)->Apply(BlurArgs);
BENCHMARK(ImageUnsharpProject)->Apply(DepthArgs);
BENCHMARK(ImageUnsharpDirect2D)->Apply(DepthArgs);
BENCHMARK(ImageUnsharpOpenCV)->Apply(DepthArgs);
BENCHMARK(ImageResampleProject)->Apply(ResampleArgs);
BENCHMARK(ImageResampleStraightforward)->Apply(ResampleArgs);
BENCHMARK(ImageResampleOpenCV)->Apply(ResampleArgs);
BENCHMARK(ImageRemapProject)->Apply(DepthArgs);
BENCHMARK(ImageRemapStraightforward)->Apply(DepthArgs);
// The OpenCV remap runs at 8 bits only, matching the table it builds.
BENCHMARK(ImageRemapOpenCV)->Arg(8)->Unit(benchmark::kMillisecond);
