#pragma once
#include "GBuffer.h"
#include "PRegistryData.h"

// A value of no type (0): its bytes.
class PRegistryDataNone : public PRegistryData {
public:
    explicit PRegistryDataNone(const GBuffer& data) : PRegistryData(0), mData(data) {}
    const GBuffer& GetData() const { return mData; }

private:
    GBuffer mData;
};
