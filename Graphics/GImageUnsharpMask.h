#pragma once
#include <cstdint>

#include "GImageRowFilter.h"

class GImageGaussianBlur;

// Sharpens its source image: each sample o moves away from its blurred value
// b (a GImageGaussianBlur of the given radius) by amount percent of their
// difference, once the difference exceeds half the threshold (which is taken
// off it), and stays within the sample range. The blur reads a clone of the
// source; over a source that cannot be cloned it reads the source itself and
// the sharp rows come from the blur's row cache. The image keeps its size and
// format (GImageRowFilter).
class GImageUnsharpMask : public GImageRowFilter {
public:
    // Owns the source (deleted also when the parameters are refused).
    GImageUnsharpMask(GInStream* source, const GSizeBase<int32_t>& size, int32_t components,
                      int32_t bitsPerComponent, int32_t amount, double radius, int32_t threshold);
    ~GImageUnsharpMask() override;

    GInStream* CreateClone() const override;

    // Whether the sharp rows come from the blur (the source cannot be cloned).
    bool SharesSourceWithBlur() const { return mSource == nullptr; }

protected:
    bool MakeRow(int32_t row, GBuffer& unpacked) override;

private:
    GImageUnsharpMask(const GImageUnsharpMask& other);

    void Initialize();
    void UnsharpMask(int32_t row, GBuffer& out);
    // One read of a row from stream, completed with zero bytes.
    void ReadRow(GInStream& stream, GBuffer& row) const;

    int32_t mAmount;
    double mRadius;
    int32_t mThreshold;
    GImageGaussianBlur* mBlur;
    GBuffer mSharp;
    GBuffer mBlurred;
};
