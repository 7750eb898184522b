#pragma once
#include <cstdint>
#include <memory>

#include "GFunction.h"
#include "GTable.h"

// The PDF sampled function: a table of sample vectors on a regular grid over
// the domain. An input is clipped to the domain, mapped through Encode onto
// sample-index space, interpolated between neighbouring samples (order 1
// multilinear, order 3 cubic), mapped through Decode from the sample range
// onto the output interval and clipped to the range. Samples lie grid point
// after grid point with the first input varying fastest, n values each.
//
// Without an Encode table the first request makes and keeps (0, s_i - 1) per
// input; without a Decode table it makes and keeps a copy of the range.
// Tables that disagree (fewer samples than the grid needs, a grid size below
// 1, short Encode, Decode or sample-range tables) make every output its range
// minimum; nothing outside the tables is read.
class GSampledFunction : public GFunction {
public:
    GSampledFunction();
    // Tabulates f on a grid of samplesPerDimension points in each input.
    GSampledFunction(const GFunction& f, int32_t samplesPerDimension);
    GSampledFunction(const GFunction& f, const GTable<int32_t>& samplesPerInputDimension);
    // Tabulates the chain f_last(...f_1(f_0(x))) over the first function's
    // domain with the last one's range. An empty chain gives the empty
    // function.
    GSampledFunction(GTable<const GFunction*>& chain, const GTable<int32_t>& samplesPerInputDimension);
    GSampledFunction(const GSampledFunction& other);
    GSampledFunction& operator=(const GSampledFunction& other);
    ~GSampledFunction() override;

    void GetOutputValues(const GTable<double>& in, GTable<double>& out) const override;
    int32_t GetNumberOfInputValues() const override { return mInputs; }
    int32_t GetNumberOfOutputValues() const override { return mOutputs; }
    int32_t GetNrDomainElements() const override { return mDomain.GetCount(); }
    int32_t GetNrRangeElements() const override { return mRange.GetCount(); }
    const GTable<double>& GetDomain() const override { return mDomain; }
    const GTable<double>* GetRange() const override { return &mRange; }

    virtual const GTable<int32_t>& GetNumberOfSamplesPerInputDimension() const { return mSamplesPerInputDimension; }
    virtual void SetRange(const GTable<double>& range);
    virtual void SetDomain(const GTable<double>& domain);
    virtual void SetEncode(const GTable<double>& encode);
    virtual void SetDecode(const GTable<double>& decode);
    // 1 (multilinear) or 3 (cubic); any other value sets 1.
    virtual void SetOrder(int32_t order);
    virtual int32_t GetOrder() const { return mOrder; }
    // Replaces samples, grid sizes and sample range; the evaluation caches
    // follow domain, range and order only.
    virtual void SetSamples(const GTable<double>& samples, const GTable<int32_t>& samplesPerInputDimension,
                            const GTable<double>& sampleRange);
    virtual void SetNumberOfSamplesPerInputDimension(const GTable<int32_t>& samplesPerInputDimension);

    const GTable<double>& GetSamples() const { return mSamples; }
    const GTable<double>& GetSampleRange() const { return mSampleRange; }
    const GTable<double>& GetEncode() const;
    const GTable<double>& GetDecode() const;
    // The sample at the grid indices (each truncated toward zero), decoded and
    // clipped as an evaluation's result is. Indices off the grid give the
    // range minima.
    void GetDecodedSample(const GTable<double>& indices, GTable<double>& out) const;

private:
    void Tabulate(const GFunction* const* chain, int32_t count, const GTable<int32_t>& samplesPerInputDimension);
    void BuildCache();
    bool TablesAgree() const;
    void SetRangeMinima(GTable<double>& out) const;
    void Interpolate(int32_t input, GTable<double>& target) const;
    void InterpolateCubic(int32_t input, int32_t j, GTable<double>& target) const;
    void GetSample(GTable<double>& target) const;
    void DecodeAndClip(GTable<double>& values) const;
    int32_t NeighbourIndex(int32_t k, int32_t size) const;
    void InterpolateLineair(double& value, double a, double b, double c, double d) const;

    int32_t mOrder;
    GTable<double> mDomain;
    mutable std::unique_ptr<GTable<double>> mEncode;
    GTable<double> mRange;
    mutable std::unique_ptr<GTable<double>> mDecode;
    GTable<double> mSamples;
    GTable<int32_t> mSamplesPerInputDimension;
    GTable<double> mSampleRange;
    mutable GTable<double> mEncodedInput;
    mutable GTable<int32_t> mCurrentSampleIndex;
    mutable GTable<GTable<GTable<double>>> mNeighbours;
    int32_t mInputs;
    int32_t mOutputs;
};
