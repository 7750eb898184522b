/*
 * Blurs an image row by row with a separable Gaussian. The scanline cache widens each source row
 * by mEdge pixels per side, and each row is filtered horizontally into a ring of K rows; the
 * output row is the weighted sum of that ring. Rows must come in order, since after the first call
 * only the newest row is filtered, over the oldest slot. Sums are snapped, clamped and truncated
 * to the sample range.
 */
#include "GImageGaussianBlur.h"

#include <cmath>
#include <limits>

#include "GScanline.h"

const double GImageGaussianBlur::cRadiusToPixels = 3.0;

namespace {

const double cE = 2.718281828459045;
const double cPi = 3.14159265358979323846;
// Sums of normalised weights land a few ulps off the integer a constant
// image should give; below the integer they would truncate to the one under.
const double cIntegerNoise = 1e-12;
// The pixel radius beyond which the kernel would not fit a table.
const double cMaxPixelRadius = double(1 << 29);

}  // namespace

GImageGaussianBlur::GImageGaussianBlur(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                                       int32_t bitsPerComponent, double radius)
    : GImageRowFilter(source, true, size, components, bitsPerComponent, size), mPixelRadius(0), mKernelWidth(1),
      mEdge(0), mOldest(0), mFilteredReady(false)
{
    Initialize(radius);
}

GImageGaussianBlur::GImageGaussianBlur(const GImageGaussianBlur& other)
    : GImageRowFilter(other), mPixelRadius(other.mPixelRadius), mKernelWidth(other.mKernelWidth),
      mEdge(other.mEdge), mCache(other.mCache), mFiltered(other.mFiltered), mOldest(other.mOldest),
      mFilteredReady(other.mFilteredReady), mKernel(other.mKernel)
{
    // The copied cache is pointed at this object's source rather than the original's.
    mCache.SetSource(mSource);
}

GImageGaussianBlur::~GImageGaussianBlur() = default;

GInStream* GImageGaussianBlur::CreateClone() const
{
    GImageGaussianBlur* clone = new GImageGaussianBlur(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

void GImageGaussianBlur::Initialize(double radius)
{
    // The radius becomes sigma, and the kernel reaches three sigma on each side.
    const double R = radius * cRadiusToPixels;
    if (R > cMaxPixelRadius)
        ThrowInvalid();
    if (R > 0) {
        mPixelRadius = R;
        // Example: radius 0.5 gives R = 1.5, mEdge = 2 and five weights; below, the outer two are
        // scaled by f = 0.5.
        mEdge = int32_t(std::ceil(R));
        mKernelWidth = 2 * mEdge + 1;
    }
    // Checks that the widened row size does not overflow before the cache allocates it.
    if (RowBytes(int64_t(mSize.GetWidth()) + 2 * int64_t(mEdge), mComponents, mBytesPerSample) < 0)
        ThrowInvalid();
    if (R > 0) {
        const double sigma = R / 3.0;
        for (int32_t i = 0; i < mKernelWidth; ++i) {
            const double d = i - mEdge;
            mKernel.Append(std::pow(cE, -(d * d) / (2 * sigma * sigma)) / (std::sqrt(2 * cPi) * sigma));
        }
        const double f = R - std::floor(R);
        // A fractional radius shrinks the two outer weights in proportion to its fractional part.
        if (f > 0) {
            mKernel[0] *= f;
            mKernel[mKernelWidth - 1] *= f;
        }
        // Normalising makes the weights sum to 1, so a constant image stays constant.
        double sum = 0;
        for (int32_t i = 0; i < mKernelWidth; ++i)
            sum += mKernel[i];
        for (int32_t i = 0; i < mKernelWidth; ++i)
            mKernel[i] /= sum;
    } else {
        mKernel.Append(1.0);  // the image passes through
    }
    mCache.Initialize(mSource, mSize, mComponents, mBytesPerSample);
    mCache.SetEdgeSizes(mEdge, mEdge);
}

void GImageGaussianBlur::HBlurScanline(const GScanline& line, double* out)
{
    // Per sample the sum runs over k = 0 to K - 1 in order; the loops are
    // turned so that each pass over k walks a row.
    const int32_t C = mComponents;
    // The widened line must hold n + (K - 1) * C samples: output sample p reads input samples p, p
    // + C and so on up to p + (K - 1) * C.
    const int32_t n = mSize.GetWidth() * C;
    const int32_t widened = line.GetSampleCount();
    mWidened.resize(size_t(widened));
    const uint32_t* s = line.GetSamples();
    for (int32_t p = 0; p < widened; ++p)
        mWidened[size_t(p)] = double(s[p]);
    const double* w = mKernel.GetData();
    for (int32_t p = 0; p < n; ++p)
        out[p] = 0;
    for (int32_t k = 0; k < mKernelWidth; ++k) {
        const double wk = w[k];
        const double* in = mWidened.data() + size_t(k) * size_t(C);
        for (int32_t p = 0; p < n; ++p)
            out[p] += wk * in[p];
    }
}

const GScanline& GImageGaussianBlur::GetCentreLine() const
{
    // Row mEdge of the window is the unblurred source row for the current output row.
    return mCache.Get(mEdge);
}

bool GImageGaussianBlur::MakeRow(int32_t row, GBuffer& unpacked)
{
    unpacked.SetLength(mOutputRowBytes);
    GaussianBlur(row, unpacked);
    return true;
}

void GImageGaussianBlur::GaussianBlur(int32_t row, GBuffer& out)
{
    const int32_t K = mKernelWidth;
    const size_t n = size_t(mSize.GetWidth()) * size_t(mComponents);
    // The window spans mEdge rows on each side of the output row.
    mCache.BuildCache(row - mEdge, row + mEdge);
    if (!mFilteredReady) {
        mFiltered.assign(n * size_t(K), 0.0);
        for (int32_t k = 0; k < K; ++k)
            HBlurScanline(mCache.Get(k), mFiltered.data() + size_t(k) * n);
        mOldest = 0;
        mFilteredReady = true;
    } else {
        // The oldest filtered row becomes the newest.
        HBlurScanline(mCache.Get(K - 1), mFiltered.data() + size_t(mOldest) * n);
        // Slot (mOldest + k) % K now holds window row k. With K = 3 the first call fills slots 0,
        // 1, 2; the next writes the new last row into slot 0, and the order becomes 1, 2, 0.
        mOldest = (mOldest + 1) % K;
    }
    mSums.assign(n, 0.0);
    const double* w = mKernel.GetData();
    for (int32_t k = 0; k < K; ++k) {
        const double wk = w[k];
        const double* h = mFiltered.data() + size_t((mOldest + k) % K) * n;
        for (size_t p = 0; p < n; ++p)
            mSums[p] += wk * h[p];
    }
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const double high = mMaxSampleValue;
    const double* sum = mSums.data();
    for (int32_t x = 0; x < mSize.GetWidth(); ++x) {
        for (int32_t c = 0; c < C; ++c) {
            double v = *sum++;
            const double up = std::ceil(v);
            // A value within a relative 1e-12 below an integer is raised to it before truncation,
            // e.g. 199.99999999999997 becomes 200.
            if (up - v <= up * cIntegerNoise)
                v = up;
            // The weights are positive and sum to 1: only noise leaves the range.
            if (v > high)
                v = high;
            else if (!(v >= 0))
                v = 0;
            // Truncation after the clamp; the negated test above also sends NaN to 0.
            target.Set(x, c, static_cast<uint32_t>(v));
        }
    }
}
