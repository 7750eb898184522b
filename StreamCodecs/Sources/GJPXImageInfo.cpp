/*
 * Holds the description of a JPX image that the parser fills and the encoder reads: size, depth,
 * component count, palette, component mapping, channel definitions, resolution and a table of
 * colour specifications. Only the first entry of the colour table decides the colour space and the
 * ICC profile. Method 1 means an enumerated space, and methods 2 and 3 mean a profile.
 * SetColourSpace writes that first entry, either appending it to an empty table or replacing it,
 * and eNoColourSpace drops the table.
 */
#include "GJPXImageInfo.h"

// The default info is all zeros with an empty but non-null colour table, so GetColourSpaceType
// gives eNoColourSpace until something is set.
GJPXImageInfo::GJPXImageInfo()
    : GJPXImageInfo(0, 0, 0, 0, GSmartPtr<ColourSpaceTable>(new ColourSpaceTable))
{
}

GJPXImageInfo::GJPXImageInfo(uint16_t numComponents, uint32_t width, uint32_t height, uint8_t bitsPerComponent,
                             const GSmartPtr<ColourSpaceTable>& colourSpaces)
    : mNumComponents(numComponents), mHeight(height), mWidth(width), mBitsPerComponent(bitsPerComponent),
      mColourSpaces(colourSpaces), mPaletteEntryCount(0), mPaletteColumnCount(0),
      mPaletteEntries(new GBuffer), mResolution(new GBuffer)
{
}

GJPXEnums::ColourSpace GJPXImageInfo::GetColourSpaceType() const
{
    if (mColourSpaces.IsNull() || mColourSpaces->GetCount() == 0)
        return GJPXEnums::eNoColourSpace;
    const ColourSpaceInfo& first = (*mColourSpaces)[0];
    // An enumerated space other than the four listed maps to eNoColourSpace, as does any method
    // other than 1, 2 or 3.
    switch (first.mMethod) {
    case 1:
        switch (first.mEnumeratedSpace) {
        case GJPXEnums::eCMYK:
        case GJPXEnums::eCIELab:
        case GJPXEnums::esRGB:
        case GJPXEnums::eGreyscale:
            return GJPXEnums::ColourSpace(first.mEnumeratedSpace);
        default:
            return GJPXEnums::eNoColourSpace;
        }
    case 2:
    case 3:
        return GJPXEnums::eICCProfile;
    default:
        return GJPXEnums::eNoColourSpace;
    }
}

GBuffer GJPXImageInfo::GetICCProfileData() const
{
    if (mColourSpaces.IsNull() || mColourSpaces->GetCount() == 0)
        return GBuffer();
    const ColourSpaceInfo& first = (*mColourSpaces)[0];
    // The profile bytes are returned only for methods 2 and 3; an enumerated first entry gives an
    // empty buffer.
    if (first.mMethod == 2 || first.mMethod == 3)
        return first.mICCProfile;
    return GBuffer();
}

void GJPXImageInfo::SetColourSpace(GJPXEnums::ColourSpace space, const GBuffer& profile)
{
    // The table becomes null, so both getters fall back to eNoColourSpace and an empty profile.
    if (space == GJPXEnums::eNoColourSpace) {
        mColourSpaces = GSmartPtr<ColourSpaceTable>();
        return;
    }
    ColourSpaceInfo info;
    info.mPrecedence = 0;
    info.mApproximation = 1;
    switch (space) {
    case GJPXEnums::eICCProfile:
        info.mMethod = 3;
        info.mICCProfile = profile;
        break;
    case GJPXEnums::eCMYK:
    case GJPXEnums::eCIELab:
    case GJPXEnums::esRGB:
    case GJPXEnums::eGreyscale:
        info.mMethod = 1;
        info.mEnumeratedSpace = uint32_t(space);
        break;
    // Any other value returns before touching the table, so the current colour space stays in
    // place.
    default:
        return;
    }
    if (mColourSpaces.IsNull())
        mColourSpaces = GSmartPtr<ColourSpaceTable>(new ColourSpaceTable);
    // Only entry 0 is replaced; any further entries, such as those read from a file, are kept
    // behind it.
    if (mColourSpaces->GetCount() == 0)
        mColourSpaces->Append(info);
    else
        (*mColourSpaces)[0] = info;
}
