#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GJPXEnums.h"
#include "GRelocatable.h"
#include "GSmartPtr.h"
#include "GTable.h"

// The description of a JPEG 2000 image as the JP2 boxes give it: size,
// components, bit depth, colour specifications, palette, component mapping,
// channel definitions and resolution data. A copy shares the parts held by
// shared pointers and copies the two tables.
struct GJPXImageInfo {
    // One colour specification: the content of a "colr" box.
    struct ColourSpaceInfo {
        ColourSpaceInfo() : mMethod(0), mPrecedence(0), mApproximation(0), mEnumeratedSpace(0) {}

        // 1 enumerated, 2 restricted ICC, 3 any ICC, 4 vendor.
        uint8_t mMethod;
        int8_t mPrecedence;
        uint8_t mApproximation;
        // 0 unless the method is 1.
        uint32_t mEnumeratedSpace;
        // Empty when the method is 1.
        GBuffer mICCProfile;
    };

    // One channel definition of a "cdef" box.
    struct ChannelDefinition {
        uint16_t mChannel;
        uint16_t mType;
        uint16_t mAssociation;
    };

    using ColourSpaceTable = GTable<ColourSpaceInfo>;

    // All numbers 0, an empty colour-specification table, an empty palette,
    // empty tables and no resolution data.
    GJPXImageInfo();
    GJPXImageInfo(uint16_t numComponents, uint32_t width, uint32_t height, uint8_t bitsPerComponent,
                  const GSmartPtr<ColourSpaceTable>& colourSpaces);
    GJPXImageInfo(const GJPXImageInfo& other) = default;
    GJPXImageInfo& operator=(const GJPXImageInfo& other) = default;
    ~GJPXImageInfo() = default;

    // From the first colour specification: its enumerated space for method 1
    // when that is CMYK, CIELab, sRGB or greyscale, eICCProfile for methods 2
    // and 3; eNoColourSpace otherwise and without any specification.
    GJPXEnums::ColourSpace GetColourSpaceType() const;
    // The profile of the first specification when it is an ICC one, else
    // empty.
    GBuffer GetICCProfileData() const;
    // eNoColourSpace drops the specifications. eICCProfile and the four
    // enumerated spaces overwrite the first specification (made when there is
    // none) with precedence 0 and approximation 1; the profile is kept only
    // for eICCProfile. Any other value changes nothing.
    void SetColourSpace(GJPXEnums::ColourSpace space, const GBuffer& profile);

    uint16_t mNumComponents;
    uint32_t mHeight;
    uint32_t mWidth;
    // 0 when the depth varies between components.
    uint8_t mBitsPerComponent;
    // Null when there are none.
    GSmartPtr<ColourSpaceTable> mColourSpaces;
    // 0: no palette.
    uint16_t mPaletteEntryCount;
    uint8_t mPaletteColumnCount;
    // The entry bytes as stored in the file.
    GSmartPtr<GBuffer> mPaletteEntries;
    // Component index in bits 0-15, mapping type in bits 16-23, palette
    // column in bits 24-31.
    GTable<uint32_t> mComponentMapping;
    GTable<ChannelDefinition> mChannelDefinitions;
    // The raw content of the "res " box.
    GSmartPtr<GBuffer> mResolution;
};

template <>
struct GIsRelocatable<GJPXImageInfo::ColourSpaceInfo> : std::true_type {};
