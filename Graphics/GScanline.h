#pragma once
#include <cstddef>
#include <cstdint>

#include "GFastAllocatable.h"

class GBuffer;

// One image row decoded into integers: samples of 1 byte, or big-endian 2 or 4
// bytes, zero-extended to 32 bits and addressed by pixel and component.
// A scanline may also write samples of its own width into an output row
// (the write target), leaving its decoded samples as they are. The samples
// come from GAllocator; copies own copies of them and share the target.
class GScanline : public GFastAllocatable {
public:
    // Writes into the bytes the buffer holds now: the caller has given it its
    // final length.
    GScanline(GBuffer& target, int32_t bytesPerSample, int32_t components);
    GScanline(int32_t bytesPerSample, int32_t components);
    GScanline(const GScanline& other);
    GScanline& operator=(const GScanline& other);
    ~GScanline();

    // Decodes the row: one sample per bytesPerSample bytes (a partial last
    // sample is dropped).
    void SetData(const GBuffer& row);

    uint32_t Get(int32_t pixel, int32_t component) const { return mSamples[component + pixel * mComponents]; }
    // The low 8, the low 16 or all 32 bits of value, by the sample width.
    void Set(int32_t pixel, int32_t component, uint32_t value)
    {
        unsigned char* p = mTarget + size_t(component + pixel * mComponents) * size_t(mBytesPerSample);
        switch (mBytesPerSample) {
        case 1:
            p[0] = static_cast<unsigned char>(value);
            break;
        case 2:
            p[0] = static_cast<unsigned char>(value >> 8);
            p[1] = static_cast<unsigned char>(value);
            break;
        default:
            p[0] = static_cast<unsigned char>(value >> 24);
            p[1] = static_cast<unsigned char>(value >> 16);
            p[2] = static_cast<unsigned char>(value >> 8);
            p[3] = static_cast<unsigned char>(value);
            break;
        }
    }

    int32_t GetSampleCount() const { return mCount; }
    const uint32_t* GetSamples() const { return mSamples; }
    int32_t GetComponents() const { return mComponents; }
    int32_t GetBytesPerSample() const { return mBytesPerSample; }

private:
    void Resize(int32_t count);

    unsigned char* mTarget;
    int32_t mBytesPerSample;
    int32_t mComponents;
    int32_t mCount;
    uint32_t* mSamples;
};
