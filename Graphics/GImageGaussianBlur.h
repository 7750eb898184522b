#pragma once
#include <cstdint>
#include <vector>

#include "GImageRowFilter.h"
#include "GScanlineCache.h"
#include "GTable.h"

class GScanline;

// Delivers its source image blurred by a separable Gaussian kernel of
// standard deviation radius and pixel radius R = 3 x radius: every row is
// filtered horizontally once, the last K = 2 x ceil(R) + 1 of them are kept,
// and each output row is their weighted sum. Pixels beyond the image repeat
// its edge pixels. Samples are truncated, not rounded; a sum within rounding
// noise below an integer counts as that integer, so a constant image stays
// constant. A radius of 0 or below (or NaN) passes the image through. The
// image keeps its size and format (GImageRowFilter).
class GImageGaussianBlur : public GImageRowFilter {
public:
    static const double cRadiusToPixels;

    // Owns the source (deleted also when the parameters are refused).
    GImageGaussianBlur(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                       int32_t bitsPerComponent, double radius);
    ~GImageGaussianBlur() override;

    GInStream* CreateClone() const override;

    double GetPixelRadius() const { return mPixelRadius; }
    int32_t GetKernelWidth() const { return mKernelWidth; }
    const GTable<double>& GetKernel() const { return mKernel; }

protected:
    bool MakeRow(int32_t row, GBuffer& unpacked) override;

private:
    friend class GImageUnsharpMask;

    GImageGaussianBlur(const GImageGaussianBlur& other);

    void Initialize(double radius);
    void HBlurScanline(const GScanline& line, double* out);
    void GaussianBlur(int32_t row, GBuffer& out);
    // The source row of the last output row, from the row cache: its pixel x
    // is image pixel x + GetEdgeSize().
    const GScanline& GetCentreLine() const;
    int32_t GetEdgeSize() const { return mEdge; }

    double mPixelRadius;
    int32_t mKernelWidth;
    int32_t mEdge;  // ceil(R): pixels and rows beyond the image on each side
    GScanlineCache mCache;
    // K horizontally filtered rows, one sample each; row k of the window is
    // mFiltered[(mOldest + k) mod K].
    std::vector<double> mFiltered;
    int32_t mOldest;
    bool mFilteredReady;
    GTable<double> mKernel;
    std::vector<double> mWidened;  // one cached row as doubles
    std::vector<double> mSums;
};
