/*
 * Holds a binary registry value: the base gets type code 3, and GetData returns the stored bytes.
 */
#pragma once
#include "GBuffer.h"
#include "PRegistryData.h"

// A binary value (3): its bytes.
class PRegistryDataBinary : public PRegistryData {
public:
    explicit PRegistryDataBinary(const GBuffer& data) : PRegistryData(3), mData(data) {}
    const GBuffer& GetData() const { return mData; }

private:
    GBuffer mData;
};
