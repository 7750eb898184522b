/*
 * Resamples an image to a new size row by row, by 3x3 mean, nearest neighbour, Catmull-Rom
 * bicubic, bilinear, B-spline or block averaging. When a filtered method would shrink by more than
 * its threshold, Initialize inserts an inner block-averaging resampler as the source, so the
 * filter sees only a moderate reduction. The source column and fraction for each output column are
 * computed once. For each output row the scales give the source row and vertical fraction, and the
 * scanline cache supplies neighbouring rows with edge pixels. Block averaging sums rows into
 * column totals, then divides per block.
 */
#include "GImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GScanline.h"

namespace {

// Truncation of a value already within [0, largest sample].
inline uint32_t ToSample(double v)
{
    return static_cast<uint32_t>(v);
}

inline double Clamp(double v, double high)
{
    return v < 0 ? 0 : (v > high ? high : v);
}

inline double Cube(double v)
{
    return v * v * v;
}

}  // namespace

// Borrows the source: the base is told it does not own it.
GImageResampler::GImageResampler(GInStream& source, const GSizeBase<int32_t>& sourceSize, int32_t components,
                                 int32_t bitsPerComponent, const GSizeBase<int32_t>& outputSize,
                                 ResampleMethod method)
    : GImageRowFilter(&source, false, sourceSize, components, bitsPerComponent, outputSize), mMethod(method),
      mXScale(1), mYScale(1), mXOffset(0), mYOffset(0), mBlockWidth(0), mBlockHeight(0), mHasStage(false)
{
    Initialize(int32_t(method));
}

// Takes ownership of the source.
GImageResampler::GImageResampler(GInStream* source, const GSizeBase<int32_t>& sourceSize, int32_t components,
                                 int32_t bitsPerComponent, const GSizeBase<int32_t>& outputSize,
                                 ResampleMethod method)
    : GImageRowFilter(source, true, sourceSize, components, bitsPerComponent, outputSize), mMethod(method),
      mXScale(1), mYScale(1), mXOffset(0), mYOffset(0), mBlockWidth(0), mBlockHeight(0), mHasStage(false)
{
    Initialize(int32_t(method));
}

GImageResampler::GImageResampler(const GImageResampler& other)
    : GImageRowFilter(other), mMethod(other.mMethod), mXScale(other.mXScale), mYScale(other.mYScale),
      mXOffset(other.mXOffset), mYOffset(other.mYOffset), mBlockWidth(other.mBlockWidth),
      mBlockHeight(other.mBlockHeight), mHasStage(other.mHasStage), mCache(other.mCache),
      mColumns(other.mColumns), mFractions(other.mFractions), mBlockRowsRead(other.mBlockRowsRead),
      mLastBlockRow(other.mLastBlockRow)
{
    // The block-row buffers are copied one by one, and the cache is repointed at this object's
    // source.
    for (int32_t i = 0; i < cBlockRowGroup; ++i)
        mBlockRows[i] = other.mBlockRows[i];
    mCache.SetSource(mSource);
}

GImageResampler::~GImageResampler() = default;

GInStream* GImageResampler::CreateClone() const
{
    GImageResampler* clone = new GImageResampler(*this);
    if (!clone->mSource) {
        delete clone;
        return nullptr;
    }
    return clone;
}

double GImageResampler::CatMull(double t, double p0, double p1, double p2, double p3)
{
    // Catmull-Rom interpolation between p1 and p2: t = 0 gives p1 and t = 1 gives p2, while p0 and
    // p3 shape the slope and can cause overshoot.
    return -0.5 * ((p0 - 3 * p1 + 3 * p2 - p3) * (t * t * t) - (2 * p0 - 5 * p1 + 4 * p2 - p3) * (t * t) +
                   (p0 - p2) * t - 2 * p1);
}

double GImageResampler::BSplineWeighingFunction(double x)
{
    // Cubic B-spline weight for offset x, formed from the cubes of PositiveRamp at x + 2, x + 1, x
    // and x - 1.
    return (Cube(PositiveRamp(x + 2)) - 4 * Cube(PositiveRamp(x + 1)) + 6 * Cube(PositiveRamp(x)) -
            4 * Cube(PositiveRamp(x - 1))) /
        6;
}

double GImageResampler::GetLowThreshold(ResampleMethod method)
{
    // The largest source-to-output ratio each filtered method handles alone; a larger reduction
    // gets an in-between stage. Any other method gets a bound so large that no stage is made.
    switch (method) {
    case cMean3x3:
        return 2.0;
    case cBicubic:
    case cBilinear:
    case cBSpline:
        return 1.5;
    default:
        return 1e37;
    }
}

uint32_t GImageResampler::CalculateBlockSize(uint32_t a, uint32_t b)
{
    // Ceiling of a / b in 64 bits, so a + b - 1 cannot wrap: 10 and 3 give 4. b must be nonzero.
    return uint32_t((uint64_t(a) + b - 1) / b);
}

bool GImageResampler::IsValidBlockSize(uint32_t block, uint32_t total, uint32_t count)
{
    // True when count blocks cover total and the last block is not empty. Total 10 and count 3
    // accept block 4 (12 and 8) but not 5 (10 is not below 10).
    return uint64_t(block) * count >= total && uint64_t(block) * (uint64_t(count) - 1) < total;
}

uint32_t GImageResampler::GetInBetweenSize(uint32_t source, uint32_t output, double threshold)
{
    // Enlargements, and reductions within the threshold, keep the source size.
    if (source < output || double(source) <= threshold * double(output))
        return source;
    // Otherwise the source is divided by the whole factor c that leaves the ratio at or above the
    // threshold: 1000 to 100 at 1.5 gives c = 6 and an in-between size of 167.
    const uint32_t c = uint32_t(double(source) / (threshold * double(output)));
    return CalculateBlockSize(source, c);
}

void GImageResampler::CalculateScales()
{
    mXScale = double(mSize.GetWidth()) / double(mOutputSize.GetWidth());
    // When reducing, the offset centres each output pixel on the source pixels it covers: scale 2
    // gives offset 0.5, so output x reads at 2x + 0.5. Enlarging keeps output 0 on source 0.
    mXOffset = mXScale < 1 ? 0 : mXScale * 0.5 - 0.5;
    mYScale = double(mSize.GetHeight()) / double(mOutputSize.GetHeight());
    mYOffset = mYScale < 1 ? 0 : mYScale * 0.5 - 0.5;
}

void GImageResampler::Initialize(int32_t method)
{
    // The method must lie in the enumeration's range, and an output with pixels needs a source
    // with pixels.
    if (method < cMean3x3 || method > cBlockAverage)
        ThrowInvalid();
    const bool outputPixels = mOutputSize.GetWidth() > 0 && mOutputSize.GetHeight() > 0;
    const bool sourcePixels = mSize.GetWidth() > 0 && mSize.GetHeight() > 0;
    if (outputPixels && !sourcePixels)
        ThrowInvalid();
    // The widest cached row: the source row with its edges.
    if (RowBytes(int64_t(mSize.GetWidth()) + 3, mComponents, mBytesPerSample) < 0)
        ThrowInvalid();
    // Returning before CalculateScales avoids dividing by a zero output size.
    if (!outputPixels)
        return;  // nothing to deliver: Read ends at once
    CalculateScales();
    const double threshold = GetLowThreshold(mMethod);
    const GSizeBase<int32_t> between(
        int32_t(GetInBetweenSize(uint32_t(mSize.GetWidth()), uint32_t(mOutputSize.GetWidth()), threshold)),
        int32_t(GetInBetweenSize(uint32_t(mSize.GetHeight()), uint32_t(mOutputSize.GetHeight()), threshold)));
    if (between != mSize) {
        // The inner stage reads the (expanded) source and owns it when this
        // resampler did; this one owns the inner stage.
        const int32_t bits = std::max<int32_t>(mBitsPerComponent, 8);
        GInStream* given = mSource;
        const bool owned = mOwnsSource;
        // While the inner stage is built, this object holds no source. If construction throws, a
        // borrowed source is put back before rethrowing.
        mSource = nullptr;
        mOwnsSource = false;
        try {
            mSource = owned ? new GImageResampler(given, mSize, mComponents, bits, between, cBlockAverage)
                            : new GImageResampler(*given, mSize, mComponents, bits, between, cBlockAverage);
        } catch (...) {
            if (!owned) {
                mSource = given;
            }
            throw;
        }
        mOwnsSource = true;
        // From here the inner stage's output size is the source size, and the scales are
        // recomputed against it.
        mSize = between;
        mHasStage = true;
        CalculateScales();
    }
    mCache.Initialize(mSource, mSize, mComponents, mBytesPerSample);
    // The cache adds edge pixels to fit each method's neighbourhood: one on each side for the
    // mean, and one left and two right for the 4-tap filters. Nearest and bilinear need none.
    switch (mMethod) {
    case cMean3x3:
        mCache.SetEdgeSizes(1, 1);
        break;
    case cBicubic:
    case cBSpline:
        mCache.SetEdgeSizes(1, 2);
        break;
    case cBlockAverage:
        // Block sizes round up, so the last block may be short or, for some sizes, start past the
        // image.
        mBlockWidth = int32_t(CalculateBlockSize(uint32_t(mSize.GetWidth()), uint32_t(mOutputSize.GetWidth())));
        mBlockHeight =
            int32_t(CalculateBlockSize(uint32_t(mSize.GetHeight()), uint32_t(mOutputSize.GetHeight())));
        break;
    default:
        break;
    }
    PrepareColumns();
}

void GImageResampler::PrepareColumns()
{
    const int32_t w = mOutputSize.GetWidth();
    mColumns.resize(size_t(w));
    mFractions.resize(size_t(w));
    for (int32_t x = 0; x < w; ++x) {
        // Example: scale 2 and offset 0.5 map output column 3 to X = 6.5, which is column 6 with
        // fraction 0.5.
        const double X = x * mXScale + mXOffset;
        mColumns[size_t(x)] = int32_t(X);
        mFractions[size_t(x)] = X - std::floor(X);
    }
}

bool GImageResampler::MakeRow(int32_t row, GBuffer& unpacked)
{
    // The buffer is sized to a full output row before the method writes it.
    unpacked.SetLength(mOutputRowBytes);
    Resample(row, unpacked);
    return true;
}

void GImageResampler::Resample(int32_t row, GBuffer& out)
{
    // Block averaging maps the output row to source rows itself; the other methods take source row
    // j and fraction fy from the scale.
    if (mMethod == cBlockAverage)
        return ResampleBlocks(row, out);
    const double Y = row * mYScale + mYOffset;
    const int32_t j = int32_t(Y);
    const double fy = Y - std::floor(Y);
    switch (mMethod) {
    case cMean3x3:
        return ResampleMean(j, out);
    case cNearest:
        return ResampleNearest(j, out);
    case cBicubic:
        return ResampleBicubic(j, fy, out);
    case cBilinear:
        return ResampleBilinear(j, fy, out);
    default:
        return ResampleBSpline(j, fy, out);
    }
}

void GImageResampler::ResampleMean(int32_t j, GBuffer& out)
{
    // Rows j - 1 to j + 1 are cached as 0 to 2.
    mCache.BuildCache(j - 1, j + 1);
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const uint32_t* rows[3] = {mCache.Get(0).GetSamples(), mCache.Get(1).GetSamples(), mCache.Get(2).GetSamples()};
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        // Columns i - 1 to i + 1 are row pixels i to i + 2 (one edge pixel).
        const int32_t first = mColumns[size_t(x)] * C;
        for (int32_t c = 0; c < C; ++c) {
            uint64_t sum = 0;
            for (const uint32_t* r : rows)
                sum += uint64_t(r[first + c]) + r[first + C + c] + r[first + 2 * C + c];
            // Adding 0.5 before truncation rounds the mean of the nine samples to the nearest
            // value.
            target.Set(x, c, ToSample(double(sum) / 9 + 0.5));
        }
    }
}

void GImageResampler::ResampleNearest(int32_t j, GBuffer& out)
{
    // Nearest neighbour ignores both fractions.
    mCache.BuildCache(j, j);
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const uint32_t* r = mCache.Get(0).GetSamples();
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        const int32_t at = mColumns[size_t(x)] * C;
        for (int32_t c = 0; c < C; ++c)
            target.Set(x, c, r[at + c]);
    }
}

void GImageResampler::ResampleBicubic(int32_t j, double fy, GBuffer& out)
{
    mCache.BuildCache(j - 1, j + 2);
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const uint32_t* rows[4];
    for (int32_t k = 0; k < 4; ++k)
        rows[k] = mCache.Get(k).GetSamples();
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        // Columns i - 1 to i + 2 are row pixels i to i + 3.
        const int32_t first = mColumns[size_t(x)] * C;
        const double fx = mFractions[size_t(x)];
        for (int32_t c = 0; c < C; ++c) {
            double h[4];
            for (int32_t k = 0; k < 4; ++k) {
                const uint32_t* s = rows[k] + first + c;
                // Each of the four rows is interpolated horizontally, then the four results
                // vertically.
                h[k] = CatMull(fx, s[0], s[C], s[2 * C], s[3 * C]);
            }
            const double v = CatMull(fy, h[0], h[1], h[2], h[3]) + 0.5;
            // The clamp is needed because Catmull-Rom can overshoot the sample range.
            target.Set(x, c, ToSample(Clamp(v, mMaxSampleValue)));
        }
    }
}

void GImageResampler::ResampleBilinear(int32_t j, double fy, GBuffer& out)
{
    // Beyond the last row and column the edge sample stands in for the
    // missing neighbour, so that an enlarged constant image stays constant.
    mCache.BuildCache(j, j + 1);
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const int32_t lastColumn = mSize.GetWidth() - 1;
    const uint32_t* r0 = mCache.Get(0).GetSamples();
    const uint32_t* r1 = mCache.Get(1).GetSamples();
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        const int32_t i = mColumns[size_t(x)];
        const int32_t a = i * C;
        const int32_t b = std::min(i + 1, lastColumn) * C;
        const double fx = mFractions[size_t(x)];
        for (int32_t c = 0; c < C; ++c) {
            const double v = (1 - fy) * (1 - fx) * r0[a + c] + (1 - fy) * fx * r0[b + c] +
                fy * (1 - fx) * r1[a + c] + fy * fx * r1[b + c] + 0.5;
            target.Set(x, c, ToSample(Clamp(v, mMaxSampleValue)));
        }
    }
}

void GImageResampler::ResampleBSpline(int32_t j, double fy, GBuffer& out)
{
    mCache.BuildCache(j - 1, j + 2);
    GScanline target(out, mBytesPerSample, mComponents);
    const int32_t C = mComponents;
    const uint32_t* rows[4];
    for (int32_t k = 0; k < 4; ++k)
        rows[k] = mCache.Get(k).GetSamples();
    // Vertical weights for cached rows 0 to 3, at distances fy + 1, fy, fy - 1 and fy - 2 from the
    // sample point.
    const double wy[4] = {BSplineWeighingFunction(fy + 1), BSplineWeighingFunction(fy),
                          BSplineWeighingFunction(fy - 1), BSplineWeighingFunction(fy - 2)};
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        const int32_t first = mColumns[size_t(x)] * C;
        const double fx = mFractions[size_t(x)];
        // The horizontal weights are recomputed for each column, since each column has its own
        // fraction.
        const double wx[4] = {BSplineWeighingFunction(-fx - 1), BSplineWeighingFunction(-fx),
                              BSplineWeighingFunction(1 - fx), BSplineWeighingFunction(2 - fx)};
        for (int32_t c = 0; c < C; ++c) {
            double sum = 0;
            for (int32_t k = 0; k < 4; ++k) {
                const uint32_t* s = rows[k] + first + c;
                for (int32_t l = 0; l < 4; ++l)
                    sum += wy[k] * wx[l] * s[l * C];
            }
            target.Set(x, c, ToSample(Clamp(sum + 0.5, mMaxSampleValue)));
        }
    }
}

void GImageResampler::ResampleBlocks(int32_t row, GBuffer& out)
{
    // A block that starts beyond the image averages its last row or column
    // (only sizes the in-between stage never makes lead there).
    const int32_t height = mSize.GetHeight();
    // Example: height 10, block height 4 and row 2 give top 8 and n = 2; a row whose top lies past
    // the image averages row 9 alone.
    int64_t top = int64_t(row) * mBlockHeight;
    int32_t n = 1;
    if (top >= height)
        top = height - 1;
    else
        n = int32_t(std::min<int64_t>(mBlockHeight, height - top));
    // Integer sums: their order does not matter, so the rows are added
    // column by column first.
    mColumnSums.assign(size_t(mSize.GetWidth()) * size_t(mComponents), 0);
    // One- and two-byte samples are summed straight from raw rows; wider samples go through the
    // cache as 32-bit values.
    if (mBytesPerSample <= 2)
        AddRawRows(int32_t(top), n);
    else
        AddCachedRows(int32_t(top), n);
    if (mBytesPerSample == 1)
        WriteBlockMeans<1>(n, out);
    else if (mBytesPerSample == 2)
        WriteBlockMeans<2>(n, out);
    else
        WriteBlockMeans<4>(n, out);
}

void GImageResampler::AddCachedRows(int32_t top, int32_t n)
{
    // Rows top to top + n - 1 are cached as 0 to n - 1 and added into the column sums.
    mCache.BuildCache(top, top + n - 1);
    const size_t rowSamples = mColumnSums.size();
    uint64_t* columns = mColumnSums.data();
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t* s = mCache.Get(k).GetSamples();
        for (size_t p = 0; p < rowSamples; ++p)
            columns[p] += s[p];
    }
}

namespace {

// Sample p of a raw row: a byte, or two bytes big-endian.
template <int32_t bytes>
inline uint32_t RawSample(const unsigned char* row, size_t p)
{
    if (bytes == 1)
        return row[p];
    uint16_t v;
    std::memcpy(&v, row + 2 * p, 2);
    // memcpy avoids an unaligned read; the bytes of the loaded value are then swapped into the
    // sample.
    return uint32_t(uint16_t(v << 8 | v >> 8));
}

// Adds k (1 to 4) rows of raw samples to the column sums in one pass.
template <int32_t bytes, int32_t k>
void AddRows(uint64_t* columns, const unsigned char* const* rows, size_t samples)
{
    const unsigned char* r0 = rows[0];
    // Unused row pointers alias row 0 but are never read, since k is fixed at compile time.
    const unsigned char* r1 = rows[k > 1 ? 1 : 0];
    const unsigned char* r2 = rows[k > 2 ? 2 : 0];
    const unsigned char* r3 = rows[k > 3 ? 3 : 0];
    for (size_t p = 0; p < samples; ++p) {
        // A 32-bit sum suffices: four two-byte samples reach at most 4 * 65535.
        uint32_t sum = RawSample<bytes>(r0, p);
        if (k > 1)
            sum += RawSample<bytes>(r1, p);
        if (k > 2)
            sum += RawSample<bytes>(r2, p);
        if (k > 3)
            sum += RawSample<bytes>(r3, p);
        columns[p] += sum;
    }
}

template <int32_t bytes>
void AddRows(uint64_t* columns, const unsigned char* const* rows, int32_t k, size_t samples)
{
    // Callers pass k from 1 to 4; any other value takes the four-row path.
    switch (k) {
    case 1:
        return AddRows<bytes, 1>(columns, rows, samples);
    case 2:
        return AddRows<bytes, 2>(columns, rows, samples);
    case 3:
        return AddRows<bytes, 3>(columns, rows, samples);
    default:
        return AddRows<bytes, 4>(columns, rows, samples);
    }
}

}  // namespace

void GImageResampler::AddRawRows(int32_t top, int32_t n)
{
    // Rows are added four at a time, one pass over the column sums each.
    const unsigned char* group[cBlockRowGroup];
    int32_t k = 0;
    for (int32_t r = top; r < top + n; ++r) {
        // Row r goes into slot k, so the rows of a group live in distinct buffers until they are
        // added.
        group[k] = RawRow(r, k);
        // The group is flushed when it is full or at the block's last row.
        if (++k == cBlockRowGroup || r == top + n - 1) {
            if (mBytesPerSample == 1)
                AddRows<1>(mColumnSums.data(), group, k, mColumnSums.size());
            else
                AddRows<2>(mColumnSums.data(), group, k, mColumnSums.size());
            k = 0;
        }
    }
}

const unsigned char* GImageResampler::RawRow(int32_t row, int32_t slot)
{
    // The rows come in order, each read once, as the scanline cache reads
    // them; a block beyond the image averages the last row read again.
    if (mBlockRowsRead <= row) {
        // Skipped rows are read into the same slot and overwritten; only the last one read is
        // kept.
        while (mBlockRowsRead <= row) {
            mCache.EnsuredReadLine(mBlockRows[slot], mSize.GetWidth());
            ++mBlockRowsRead;
        }
        mLastBlockRow = slot;
    }
    // A row already read returns the last buffer filled, which for a clamped block is the last
    // image row.
    return mBlockRows[mLastBlockRow].GetPtr();
}

template <int32_t bytes>
void GImageResampler::WriteBlockMeans(int32_t n, GBuffer& out)
{
    const int32_t width = mSize.GetWidth();
    const int32_t C = mComponents;
    const uint64_t* columns = mColumnSums.data();
    unsigned char* to = out.GetWritePtr();
    for (int32_t x = 0; x < mOutputSize.GetWidth(); ++x) {
        // Columns are clamped like the rows in ResampleBlocks: a block starting past the width
        // averages the last column.
        int64_t left = int64_t(x) * mBlockWidth;
        int32_t m = 1;
        if (left >= width)
            left = width - 1;
        else
            m = int32_t(std::min<int64_t>(mBlockWidth, width - left));
        // Example: a block of 2 rows by 3 columns summing to 10 gives 10 / 6 + 0.5 = 2.17, written
        // as 2.
        const double count = double(int64_t(n) * m);
        for (int32_t c = 0; c < C; ++c, to += bytes) {
            const uint64_t* s = columns + left * C + c;
            uint64_t sum = 0;
            for (int32_t l = 0; l < m; ++l)
                sum += s[l * C];
            const uint32_t v = ToSample(double(sum) / count + 0.5);
            // Big-endian, the low bits of the sample width.
            for (int32_t b = 0; b < bytes; ++b)
                to[b] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - b)));
        }
    }
}
