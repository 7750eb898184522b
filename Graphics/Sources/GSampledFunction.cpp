/*
 * Represents a function by a grid of output vectors sampled over its input domain, and evaluates
 * it by linear or cubic interpolation between grid points. Tabulate fills the grid by stepping
 * through the domain and passing each point through a chain of functions; BuildCache then sizes
 * the per-input scratch tables that evaluation reuses. GetOutputValues maps each input through the
 * domain and encode pairs to a fractional grid index. Interpolate then recurses from the last
 * input down to the first, fixing one grid coordinate per level in mCurrentSampleIndex until
 * GetSample reads a stored vector, and DecodeAndClip maps the result onto the decode pairs and
 * clamps it to the range. Each evaluation writes the shared scratch members mEncodedInput,
 * mCurrentSampleIndex and mNeighbours, so two evaluations on one object must not run at the same
 * time.
 */
#include "GSampledFunction.h"

#include <cmath>

#include "GAreEqual.h"
#include "GDomainStepper.h"
#include "GGeometryFunctions.h"
#include "GLocalPrecisionSetter.h"
#include "GTableCount.h"

namespace {

// Deep-copies an owned table so that copies of the function never share encode or decode arrays; a
// null pointer stays null, which lets GetEncode and GetDecode build their defaults on demand.
std::unique_ptr<GTable<double>> CopyOf(const std::unique_ptr<GTable<double>>& table)
{
    return table ? std::make_unique<GTable<double>>(*table) : nullptr;
}

// Order 3 reads the samples at j + these offsets, kept in this order in the
// neighbour cache: S[j], S[j+1], S[j-1], S[j+2], S[j-2], S[j+3].
const int32_t cCubicOffsets[6] = {0, 1, -1, 2, -2, 3};

// The curve parameter t of the Bezier whose x coordinate (control abscissae
// 0, 0.2686, 0.7314, 1) equals the fraction of p.
double CubicParameter(double p)
{
    const double whole = std::floor(p);
    double roots[3] = {0, 0, 0};
    // Solves the cubic in t whose constant term is minus the fraction of p; the returned count
    // says how many of the three slots hold roots.
    const int32_t n = SolveThirdDegreeFunction(-0.3884, 0.5826, 0.8058, whole - p, roots[0], roots[1], roots[2]);
    const double tolerance = GLocalPrecisionSetter::GetPrecision();
    const GLocalPrecisionSetter::Precision kind = GLocalPrecisionSetter::GetPrecisionType();
    // If no root lands in [0, 1], the plain fraction of p serves as t.
    double t = p - whole;
    for (int32_t i = 0; i < n && i < 3; ++i) {
        double root = roots[i];
        // Roots within the current precision of 0 or 1 are snapped onto them, so rounding error
        // cannot push an endpoint root just outside [0, 1] and lose it.
        if (AreEqual(root, 0.0, tolerance, kind))
            root = 0;
        if (AreEqual(root, 1.0, tolerance, kind))
            root = 1;
        // When several roots lie in [0, 1], the last one found wins.
        if (root >= 0 && root <= 1)
            t = root;
    }
    return t;
}

}  // namespace

// Order 1 is linear; with no inputs or outputs, nothing can be evaluated until Tabulate or the
// setters fill the tables.
GSampledFunction::GSampledFunction() : mOrder(1), mInputs(0), mOutputs(0)
{
}

GSampledFunction::GSampledFunction(const GFunction& f, int32_t samplesPerDimension) : GSampledFunction()
{
    GTable<int32_t> sizes;
    // The domain holds a min,max pair per input, so each of count / 2 inputs gets the same number
    // of samples.
    for (int32_t i = 0; i < f.GetDomain().GetCount() / 2; ++i)
        sizes.Append(samplesPerDimension);
    const GFunction* chain[1] = {&f};
    Tabulate(chain, 1, sizes);
}

GSampledFunction::GSampledFunction(const GFunction& f, const GTable<int32_t>& samplesPerInputDimension)
    : GSampledFunction()
{
    const GFunction* chain[1] = {&f};
    Tabulate(chain, 1, samplesPerInputDimension);
}

GSampledFunction::GSampledFunction(GTable<const GFunction*>& chain, const GTable<int32_t>& samplesPerInputDimension)
    : GSampledFunction()
{
    Tabulate(chain.GetData(), chain.GetCount(), samplesPerInputDimension);
}

// Every member is copied, including the scratch tables, and the owned encode and decode tables are
// cloned through CopyOf, so the copy can evaluate without a BuildCache call.
GSampledFunction::GSampledFunction(const GSampledFunction& other)
    : GFunction(other),
      mOrder(other.mOrder),
      mDomain(other.mDomain),
      mEncode(CopyOf(other.mEncode)),
      mRange(other.mRange),
      mDecode(CopyOf(other.mDecode)),
      mSamples(other.mSamples),
      mSamplesPerInputDimension(other.mSamplesPerInputDimension),
      mSampleRange(other.mSampleRange),
      mEncodedInput(other.mEncodedInput),
      mCurrentSampleIndex(other.mCurrentSampleIndex),
      mNeighbours(other.mNeighbours),
      mInputs(other.mInputs),
      mOutputs(other.mOutputs)
{
}

GSampledFunction& GSampledFunction::operator=(const GSampledFunction& other)
{
    if (this == &other)
        return *this;
    mOrder = other.mOrder;
    mDomain = other.mDomain;
    // A fresh copy replaces the owned table rather than writing through it, so a null source table
    // leaves this one null and its default is rebuilt on demand.
    mEncode = CopyOf(other.mEncode);
    mRange = other.mRange;
    mDecode = CopyOf(other.mDecode);
    mSamples = other.mSamples;
    mSamplesPerInputDimension = other.mSamplesPerInputDimension;
    mSampleRange = other.mSampleRange;
    mEncodedInput = other.mEncodedInput;
    mCurrentSampleIndex = other.mCurrentSampleIndex;
    mNeighbours = other.mNeighbours;
    mInputs = other.mInputs;
    mOutputs = other.mOutputs;
    return *this;
}

GSampledFunction::~GSampledFunction() = default;

void GSampledFunction::Tabulate(const GFunction* const* chain, int32_t count,
                                const GTable<int32_t>& samplesPerInputDimension)
{
    // With no functions nothing is sampled; the scratch tables are still sized to whatever domain
    // and range are already set.
    if (count <= 0) {
        BuildCache();
        return;
    }
    const GFunction& first = *chain[0];
    const GFunction& last = *chain[count - 1];
    mDomain = first.GetDomain();
    mSamplesPerInputDimension = samplesPerInputDimension;
    GTable<uint32_t> steps;
    // The counts are stored as given, but negative counts reach the stepper as zero.
    for (int32_t i = 0; i < samplesPerInputDimension.GetCount(); ++i)
        steps.Append(samplesPerInputDimension[i] > 0 ? uint32_t(samplesPerInputDimension[i]) : 0u);
    GDomainStepper stepper(mDomain, steps);
    GTable<double> point;
    GTable<double> work[2];
    while (stepper.GetNextValue(point)) {
        // Two work tables take the input and output roles in turn.
        const GTable<double>* in = &point;
        for (int32_t i = 0; i < count; ++i) {
            // With a chain of three, f0 writes work[0], f1 reads work[0] and writes work[1], and
            // f2 reads work[1] and writes work[0], so no function reads the table it is writing.
            GTable<double>& out = work[i % 2];
            chain[i]->GetOutputValues(*in, out);
            in = &out;
        }
        // Each point's final output vector is appended, so mSamples holds one block of output
        // values per grid point, in the order the stepper produced the points.
        mSamples.Append(in->GetData(), in->GetCount());
    }
    // A range given by the last function is taken as it is, and its pair count fixes the number of
    // outputs.
    if (const GTable<double>* range = last.GetRange()) {
        mRange = *range;
    } else {
        // No range given: the tabulated values span it.
        const int32_t n = last.GetNumberOfOutputValues();
        for (int32_t k = 0; k < n; ++k) {
            double lo = 0;
            double hi = 0;
            // The values of output k sit at k, k+n, k+2n and so on, and the first one seeds both
            // lo and hi. With n = 2 and samples 3, 7, 1, 9, output 0 gets [1, 3] and output 1 gets
            // [7, 9].
            for (int32_t at = k; at < mSamples.GetCount(); at += n) {
                if (at == k || mSamples[at] < lo)
                    lo = mSamples[at];
                if (at == k || mSamples[at] > hi)
                    hi = mSamples[at];
            }
            mRange.Append(lo);
            mRange.Append(hi);
        }
    }
    // The default decode is also copied from the range, so by default decoding maps sample values
    // onto themselves.
    mSampleRange = mRange;
    BuildCache();
}

void GSampledFunction::BuildCache()
{
    // Inputs and outputs are counted from the min,max pairs, so every change to the domain or
    // range must rerun this before the next evaluation.
    mInputs = mDomain.GetCount() / 2;
    mOutputs = mRange.GetCount() / 2;
    GSetTableCount(mEncodedInput, mInputs);
    GSetTableCount(mCurrentSampleIndex, mInputs);
    // Linear interpolation needs two neighbour vectors per input and cubic interpolation six, one
    // per entry of cCubicOffsets.
    const int32_t perInput = mOrder == 1 ? 2 : 6;
    mNeighbours.RemoveAll();
    GTable<double> vector;
    GSetTableCount(vector, mOutputs);
    GTable<GTable<double>> vectors;
    for (int32_t k = 0; k < perInput; ++k)
        vectors.Append(vector);
    // Each input level has its own neighbour set, because Interpolate recurses and a level's
    // neighbours must stay intact while the lower levels fill theirs.
    for (int32_t i = 0; i < mInputs; ++i)
        mNeighbours.Append(vectors);
}

void GSampledFunction::SetRange(const GTable<double>& range)
{
    mRange = range;
    BuildCache();
}

void GSampledFunction::SetDomain(const GTable<double>& domain)
{
    mDomain = domain;
    BuildCache();
}

void GSampledFunction::SetEncode(const GTable<double>& encode)
{
    // Once an encode is set, GetEncode no longer derives one from the sample counts.
    if (mEncode)
        *mEncode = encode;
    else
        mEncode = std::make_unique<GTable<double>>(encode);
}

void GSampledFunction::SetDecode(const GTable<double>& decode)
{
    if (mDecode)
        *mDecode = decode;
    else
        mDecode = std::make_unique<GTable<double>>(decode);
}

void GSampledFunction::SetOrder(int32_t order)
{
    // Other orders would be evaluated as cubic from the linear neighbours.
    mOrder = order == 3 ? 3 : 1;
    // The neighbour count depends on the order, so the cache must be rebuilt.
    BuildCache();
}

void GSampledFunction::SetSamples(const GTable<double>& samples, const GTable<int32_t>& samplesPerInputDimension,
                                  const GTable<double>& sampleRange)
{
    // Each table is copied only when it is not already the member, so passing this object's own
    // tables back leaves them as they are. Consistency with the domain and range is checked only
    // at evaluation, by TablesAgree.
    if (&samples != &mSamples)
        mSamples = samples;
    if (&samplesPerInputDimension != &mSamplesPerInputDimension)
        mSamplesPerInputDimension = samplesPerInputDimension;
    if (&sampleRange != &mSampleRange)
        mSampleRange = sampleRange;
}

void GSampledFunction::SetNumberOfSamplesPerInputDimension(const GTable<int32_t>& samplesPerInputDimension)
{
    mSamplesPerInputDimension = samplesPerInputDimension;
}

const GTable<double>& GSampledFunction::GetEncode() const
{
    // Without an explicit encode, each input maps its domain onto sample indices 0 to size - 1; 5
    // samples give the pair 0, 4, and an input with no count gives 0, 0. The table is built on the
    // first request and then kept.
    if (!mEncode) {
        mEncode = std::make_unique<GTable<double>>();
        for (int32_t i = 0; i < mInputs; ++i) {
            const int32_t size = i < mSamplesPerInputDimension.GetCount() ? mSamplesPerInputDimension[i] : 1;
            mEncode->Append(0.0);
            mEncode->Append(double(size) - 1);
        }
    }
    return *mEncode;
}

const GTable<double>& GSampledFunction::GetDecode() const
{
    // The default decode is a copy of the range taken at the first request; later SetRange calls
    // do not change it.
    if (!mDecode)
        mDecode = std::make_unique<GTable<double>>(mRange);
    return *mDecode;
}

bool GSampledFunction::TablesAgree() const
{
    // Evaluation can index the tables only if there is a count for each input, a sample-range pair
    // for each output, every count is at least 1, and mSamples holds at least the product of the
    // counts times the outputs.
    if (mSamplesPerInputDimension.GetCount() < mInputs || mSampleRange.GetCount() < 2 * mOutputs)
        return false;
    int64_t needed = mOutputs;
    for (int32_t i = 0; i < mInputs; ++i) {
        const int32_t size = mSamplesPerInputDimension[i];
        if (size < 1)
            return false;
        // The product is checked inside the loop, so it stops as soon as it exceeds the samples
        // present. With 2 outputs and counts 3 and 4, 24 samples are needed.
        needed *= size;
        if (needed > mSamples.GetCount())
            return false;
    }
    return needed <= mSamples.GetCount();
}

// Gives the fallback result for input that cannot be evaluated: the minimum of each output's
// range.
void GSampledFunction::SetRangeMinima(GTable<double>& out) const
{
    GSetTableCount(out, mOutputs);
    for (int32_t k = 0; k < mOutputs; ++k)
        out[k] = mRange[2 * k];
}

void GSampledFunction::GetOutputValues(const GTable<double>& in, GTable<double>& out) const
{
    if (!TablesAgree()) {
        SetRangeMinima(out);
        return;
    }
    const GTable<double>& encode = GetEncode();
    // An encode or decode with fewer than two entries per input or output cannot be used, so the
    // range minima are returned.
    if (encode.GetCount() < 2 * mInputs || GetDecode().GetCount() < 2 * mOutputs) {
        SetRangeMinima(out);
        return;
    }
    GSetTableCount(out, mOutputs);
    for (int32_t i = 0; i < mInputs; ++i) {
        const double lo = mDomain[2 * i];
        const double hi = mDomain[2 * i + 1];
        // A NaN, like a missing input, becomes the minimum.
        double x = i < in.GetCount() ? in[i] : lo;
        if (!(x >= lo))
            x = lo;
        if (x > hi)
            x = hi;
        // Maps the clamped input linearly from [lo, hi] onto the encode pair. With domain 0..1 and
        // encode 0..4, x = 0.3 becomes 1.2.
        InterpolateLineair(x, lo, hi, encode[2 * i], encode[2 * i + 1]);
        const double top = double(mSamplesPerInputDimension[i] - 1);
        // The encoded value is clamped again to the grid, because an explicit encode pair can
        // reach past it; a NaN here fails the negated test and becomes 0.
        if (!(x > 0))
            x = 0;
        if (x > top)
            x = top;
        mEncodedInput[i] = x;
    }
    // The recursion starts at the last input, so the last input is split outermost and the first
    // input innermost.
    Interpolate(mInputs - 1, out);
    DecodeAndClip(out);
}

void GSampledFunction::GetDecodedSample(const GTable<double>& indices, GTable<double>& out) const
{
    // Reads one grid vector by integer indices, without interpolation. Each index is truncated
    // toward zero and must fall inside its dimension, so -0.5 truncates to 0 and is accepted,
    // while 4 is refused when there are 4 samples.
    bool onGrid = TablesAgree() && indices.GetCount() >= mInputs && GetDecode().GetCount() >= 2 * mOutputs;
    // The loop stops at the first index that is off the grid; any indices already stored go
    // unused, because the range minima are returned instead.
    for (int32_t i = mInputs - 1; onGrid && i >= 0; --i) {
        const double index = std::trunc(indices[i]);
        onGrid = index >= 0 && index < double(mSamplesPerInputDimension[i]);
        if (onGrid)
            mCurrentSampleIndex[i] = int32_t(index);
    }
    if (!onGrid) {
        SetRangeMinima(out);
        return;
    }
    GSetTableCount(out, mOutputs);
    GetSample(out);
    DecodeAndClip(out);
}

void GSampledFunction::DecodeAndClip(GTable<double>& values) const
{
    const GTable<double>& decode = GetDecode();
    for (int32_t k = 0; k < mOutputs; ++k) {
        double y = values[k];
        // A sample range of no width (a constant) maps onto the decode
        // minimum instead of dividing zero by zero.
        if (mSampleRange[2 * k] == mSampleRange[2 * k + 1])
            y = decode[2 * k];
        else
            InterpolateLineair(y, mSampleRange[2 * k], mSampleRange[2 * k + 1], decode[2 * k], decode[2 * k + 1]);
        // Clamping to the range comes last, so a decode pair wider than the range still yields
        // values inside it.
        if (y < mRange[2 * k])
            y = mRange[2 * k];
        if (y > mRange[2 * k + 1])
            y = mRange[2 * k + 1];
        values[k] = y;
    }
}

// Mirrors an index off the grid back onto it; one still off (a grid of
// fewer than four samples under order 3) is clamped to the nearer end.
int32_t GSampledFunction::NeighbourIndex(int32_t k, int32_t size) const
{
    // With size 5, -2 becomes 2 and 6 becomes 2 * 4 - 6 = 2; with size 2, 3 mirrors to -1 and is
    // then clamped to 0.
    if (k < 0)
        k = -k;
    else if (k > size - 1)
        k = 2 * (size - 1) - k;
    if (k < 0)
        k = 0;
    if (k > size - 1)
        k = size - 1;
    return k;
}

// Each level fixes its own grid coordinate in mCurrentSampleIndex, lets the lower levels
// interpolate into its neighbour vectors, and blends them; below input 0 every coordinate is
// fixed, and the sample itself is read.
void GSampledFunction::Interpolate(int32_t input, GTable<double>& target) const
{
    if (input < 0) {
        GetSample(target);
        return;
    }
    const double e = mEncodedInput[input];
    const int32_t size = mSamplesPerInputDimension[input];
    // The lower grid index of the encoded input; GetOutputValues has already clamped e to [0, size
    // - 1].
    int32_t j = int32_t(std::floor(e));
    if (mOrder != 1) {
        InterpolateCubic(input, j, target);
        return;
    }
    // The top end interpolates within the last interval.
    if (j == size - 1 && j > 0)
        --j;
    GTable<GTable<double>>& neighbours = mNeighbours[input];
    for (int32_t k = 0; k < 2; ++k) {
        mCurrentSampleIndex[input] = NeighbourIndex(j + k, size);
        Interpolate(input - 1, neighbours[k]);
    }
    // The weight is the distance from the lower neighbour. e = 1.25 gives j = 1 and w = 0.25; at
    // the top, e = 3 on four samples gives j = 2 and w = 1, which is the last sample itself. A
    // single-sample grid gives w = 0.
    const double w = e - j;
    const GTable<double>& s0 = neighbours[0];
    const GTable<double>& s1 = neighbours[1];
    for (int32_t o = 0; o < mOutputs; ++o)
        target[o] = s0[o] + (s1[o] - s0[o]) * w;
}

// Gathers the six vectors j-2 to j+3 around the interval [j, j+1], builds a cubic Bezier between
// S[j] and S[j+1] whose inner control points are shifted by differences of the neighbours, and
// evaluates it at the t that CubicParameter gives for the encoded input.
void GSampledFunction::InterpolateCubic(int32_t input, int32_t j, GTable<double>& target) const
{
    const int32_t size = mSamplesPerInputDimension[input];
    GTable<GTable<double>>& neighbours = mNeighbours[input];
    for (int32_t k = 0; k < 6; ++k) {
        // Offsets off the grid are mirrored by NeighbourIndex, so near the edges some of the six
        // vectors repeat interior samples.
        mCurrentSampleIndex[input] = NeighbourIndex(j + cCubicOffsets[k], size);
        Interpolate(input - 1, neighbours[k]);
    }
    const double t = CubicParameter(mEncodedInput[input]);
    const double u = 1 - t;
    for (int32_t o = 0; o < mOutputs; ++o) {
        const double a = neighbours[0][o];
        const double b = neighbours[1][o];
        const double c = neighbours[2][o];
        const double d = neighbours[3][o];
        const double e = neighbours[4][o];
        const double f = neighbours[5][o];
        const double p1 = a + 0.2677 * (b - c) - 0.0667 * (d - e);
        const double p2 = b - 0.2677 * (d - a) + 0.0667 * (f - c);
        // In Bernstein form, t = 0 gives a, the sample at j, and t = 1 gives b, the sample at j+1.
        target[o] = u * u * u * a + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * b;
    }
}

void GSampledFunction::GetSample(GTable<double>& target) const
{
    int64_t position = 0;
    // Flattens the coordinates with the first input varying fastest. With counts 3 and 4, 2
    // outputs and indices (2, 1), the position is (1 * 3 + 2) * 2 = 10, so the vector is samples
    // 10 and 11.
    for (int32_t i = mInputs - 1; i >= 0; --i)
        position = position * mSamplesPerInputDimension[i] + mCurrentSampleIndex[i];
    position *= mOutputs;
    for (int32_t o = 0; o < mOutputs; ++o)
        target[o] = mSamples[int32_t(position + o)];
}

void GSampledFunction::InterpolateLineair(double& value, double a, double b, double c, double d) const
{
    // Maps value linearly from [a, b] onto [c, d] in place, so a becomes c and b becomes d.
    value = c + (value - a) * (d - c) / (b - a);
}
