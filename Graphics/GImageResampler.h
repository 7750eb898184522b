#pragma once
#include <cstdint>
#include <vector>

#include "GImageRowFilter.h"
#include "GScanlineCache.h"

// Delivers an image at another size, row by row, by one of six methods. A
// large reduction by methods 0, 2, 3 and 4 is done in two stages: an inner
// block-average resampler first brings the source to an in-between size not
// more than the method's threshold times the output size, and the method
// works from there. Image format and stream behaviour: GImageRowFilter.
class GImageResampler : public GImageRowFilter {
public:
    enum ResampleMethod {
        cMean3x3 = 0,      // the 3 x 3 pixels around the source position
        cNearest = 1,      // the pixel at the source position
        cBicubic = 2,      // Catmull-Rom over 4 x 4 pixels
        cBilinear = 3,     // 2 x 2 pixels
        cBSpline = 4,      // cubic B-spline over 4 x 4 pixels
        cBlockAverage = 5  // the block of source pixels under the output pixel
    };

    // Borrows the source.
    GImageResampler(GInStream& source, const GSizeBase<int32_t>& sourceSize, int32_t components,
                    int32_t bitsPerComponent, const GSizeBase<int32_t>& outputSize, ResampleMethod method);
    // Owns the source (deleted also when the parameters are refused).
    GImageResampler(GInStream* source, const GSizeBase<int32_t>& sourceSize, int32_t components,
                    int32_t bitsPerComponent, const GSizeBase<int32_t>& outputSize, ResampleMethod method);
    ~GImageResampler() override;

    GInStream* CreateClone() const override;

    // The Catmull-Rom spline through p1 (t = 0) and p2 (t = 1).
    static double CatMull(double t, double p0, double p1, double p2, double p3);
    static double PositiveRamp(double x) { return x > 0 ? x : 0; }
    // The uniform cubic B-spline kernel on (-2, 2).
    static double BSplineWeighingFunction(double x);
    // The reduction beyond which a method first averages blocks.
    static double GetLowThreshold(ResampleMethod method);
    // a / b rounded up.
    static uint32_t CalculateBlockSize(uint32_t a, uint32_t b);
    // Whether count blocks of block cover total with the last one starting
    // inside it.
    static bool IsValidBlockSize(uint32_t block, uint32_t total, uint32_t count);
    // The size one dimension is first averaged down to (the source size when
    // no stage is needed).
    static uint32_t GetInBetweenSize(uint32_t source, uint32_t output, double threshold);

    ResampleMethod GetMethod() const { return mMethod; }
    // The size the method works from: the source's or the in-between size.
    const GSizeBase<int32_t>& GetWorkingSize() const { return mSize; }
    // Whether an inner block-average stage feeds this resampler.
    bool HasInBetweenStage() const { return mHasStage; }

protected:
    bool MakeRow(int32_t row, GBuffer& unpacked) override;

private:
    GImageResampler(const GImageResampler& other);

    void Initialize(int32_t method);
    void CalculateScales();
    void PrepareColumns();
    void Resample(int32_t row, GBuffer& out);
    void ResampleMean(int32_t j, GBuffer& out);
    void ResampleNearest(int32_t j, GBuffer& out);
    void ResampleBicubic(int32_t j, double fy, GBuffer& out);
    void ResampleBilinear(int32_t j, double fy, GBuffer& out);
    void ResampleBSpline(int32_t j, double fy, GBuffer& out);
    void ResampleBlocks(int32_t row, GBuffer& out);
    // Adds source rows top to top + n - 1 to the column sums: through the
    // scanline cache, or (samples of 1 and 2 bytes) straight from the raw
    // rows, read in the same order with the same requests.
    void AddCachedRows(int32_t top, int32_t n);
    void AddRawRows(int32_t top, int32_t n);
    // The bytes of source row row (read into a group slot when it is new).
    const unsigned char* RawRow(int32_t row, int32_t slot);
    // The means of the blocks of the summed rows (n rows tall), as samples of
    // `bytes` bytes.
    template <int32_t bytes>
    void WriteBlockMeans(int32_t n, GBuffer& out);

    ResampleMethod mMethod;
    double mXScale;
    double mYScale;
    double mXOffset;
    double mYOffset;
    int32_t mBlockWidth;
    int32_t mBlockHeight;
    bool mHasStage;
    GScanlineCache mCache;
    // Per output column: the source column trunc(X) and its fraction.
    std::vector<int32_t> mColumns;
    std::vector<double> mFractions;
    std::vector<uint64_t> mColumnSums;  // method 5: one block row summed per column
    // Method 5 from raw rows: the rows read so far, the rows of the group
    // being added, and the slot of the last row read.
    enum { cBlockRowGroup = 4 };
    int32_t mBlockRowsRead = 0;
    GBuffer mBlockRows[cBlockRowGroup];
    int32_t mLastBlockRow = 0;
};
