#include "GJPXEncode.h"

#include "GBuffer.h"
#include "GJPXImageInfo.h"
#include "GOutStream.h"

namespace {
// Appends the low n bytes of value, big-endian.
void Put(GBuffer& to, uint64_t value, int32_t n)
{
    for (int32_t shift = 8 * (n - 1); shift >= 0; shift -= 8)
        to += uint8_t(value >> shift);
}

void PutType(GBuffer& to, const char* type)
{
    to.AppendByteArray(reinterpret_cast<const unsigned char*>(type), 4);
}

// A box: its length (header included), its type and the content.
GBuffer Box(const char* type, const GBuffer& content)
{
    GBuffer box;
    box.Allocate(content.GetLength() + 8);
    Put(box, uint64_t(content.GetLength()) + 8, 4);
    PutType(box, type);
    box += content;
    return box;
}

GBuffer SignatureBox()
{
    GBuffer content;
    Put(content, 0x0D0A870Au, 4);
    return Box("jP  ", content);
}

GBuffer FileTypeBox()
{
    GBuffer content;
    PutType(content, "jp2 ");
    Put(content, 0, 4);  // minor version
    PutType(content, "jp2 ");
    PutType(content, "jpxb");
    PutType(content, "jpx ");
    return Box("ftyp", content);
}

// Reader requirements: one mask byte, every listed feature needed both to
// understand the file fully and to decode it completely.
GBuffer RequirementsBox()
{
    static const struct {
        uint16_t feature;
        uint8_t mask;
    } cFeatures[] = {{1, 0x80}, {5, 0x40}, {12, 0x20}, {18, 0x10}, {44, 0x08}};
    GBuffer content;
    Put(content, 1, 1);     // mask length
    Put(content, 0xF8, 1);  // fully understand
    Put(content, 0xF8, 1);  // decode completely
    Put(content, 5, 2);
    for (const auto& f : cFeatures) {
        Put(content, f.feature, 2);
        Put(content, f.mask, 1);
    }
    Put(content, 0, 2);  // no vendor features
    return Box("rreq", content);
}

GBuffer ImageHeaderBox(const GJPXImageInfo& info)
{
    GBuffer content;
    Put(content, info.mHeight, 4);
    Put(content, info.mWidth, 4);
    Put(content, info.mNumComponents, 2);
    Put(content, uint8_t(info.mBitsPerComponent - 1) & 0x7F, 1);  // unsigned samples
    Put(content, 7, 1);  // JPEG 2000 compression
    Put(content, 0, 1);  // colour space known
    Put(content, 0, 1);  // no intellectual-property box
    return Box("ihdr", content);
}

GBuffer ColourSpecBox(const GJPXImageInfo::ColourSpaceInfo& spec, uint8_t bitsPerComponent)
{
    GBuffer content;
    Put(content, spec.mMethod, 1);
    Put(content, uint8_t(spec.mPrecedence), 1);
    Put(content, spec.mApproximation, 1);
    if (spec.mMethod != 1) {
        content += spec.mICCProfile;
        return Box("colr", content);
    }
    Put(content, spec.mEnumeratedSpace, 4);
    if (spec.mEnumeratedSpace == GJPXEnums::eCIELab && bitsPerComponent < 3) {
        // Ranges and offsets of L, a and b, and the illuminant D50.
        static const uint32_t cLabParameters[] = {100, 0, 170, 1, 200, 1, 0x00443530u};
        for (uint32_t value : cLabParameters)
            Put(content, value, 4);
    }
    return Box("colr", content);
}

// Without colour specifications the component count chooses one: grey, RGB,
// CMYK, or the vendor method naming only the count.
GBuffer DefaultColourSpecBox(uint16_t numComponents)
{
    GBuffer content;
    uint32_t space = 0;
    switch (numComponents) {
    case 1:
        space = GJPXEnums::eGreyscale;
        break;
    case 3:
        space = GJPXEnums::esRGB;
        break;
    case 4:
        space = GJPXEnums::eCMYK;
        break;
    default:
        break;
    }
    Put(content, space != 0 ? 1 : 4, 1);
    Put(content, 0, 1);  // precedence
    Put(content, 1, 1);  // approximation
    if (space != 0) {
        Put(content, space, 4);
    } else {
        Put(content, 0, 8);
        Put(content, 0, 8);
        Put(content, numComponents, 4);
    }
    return Box("colr", content);
}

GBuffer PaletteBox(const GJPXImageInfo& info)
{
    GBuffer content;
    Put(content, info.mPaletteEntryCount, 2);
    Put(content, info.mPaletteColumnCount, 1);
    for (int32_t c = 0; c < info.mPaletteColumnCount; ++c)
        Put(content, uint8_t(info.mBitsPerComponent - 1), 1);
    if (!info.mPaletteEntries.IsNull())
        content += *info.mPaletteEntries;
    return Box("pclr", content);
}

GBuffer CompMappingBox(const GTable<uint32_t>& mapping)
{
    GBuffer content;
    for (int32_t i = 0; i < mapping.GetCount(); ++i) {
        Put(content, mapping[i] & 0xFFFF, 2);
        Put(content, (mapping[i] >> 16) & 0xFF, 1);
        Put(content, mapping[i] >> 24, 1);
    }
    return Box("cmap", content);
}

GBuffer ChannelDefBox(const GTable<GJPXImageInfo::ChannelDefinition>& definitions)
{
    GBuffer content;
    Put(content, uint16_t(definitions.GetCount()), 2);
    for (int32_t i = 0; i < definitions.GetCount(); ++i) {
        Put(content, definitions[i].mChannel, 2);
        Put(content, definitions[i].mType, 2);
        Put(content, definitions[i].mAssociation, 2);
    }
    return Box("cdef", content);
}

GBuffer HeaderBox(const GJPXImageInfo& info)
{
    GBuffer content = ImageHeaderBox(info);
    // An empty table is no specification either: a JP2 header needs one.
    if (!info.mColourSpaces.IsNull() && info.mColourSpaces->GetCount() > 0) {
        const GJPXImageInfo::ColourSpaceTable& specs = *info.mColourSpaces;
        for (int32_t i = 0; i < specs.GetCount(); ++i)
            content += ColourSpecBox(specs[i], info.mBitsPerComponent);
    } else {
        content += DefaultColourSpecBox(info.mNumComponents);
    }
    if (info.mPaletteEntryCount != 0)
        content += PaletteBox(info);
    if (info.mComponentMapping.GetCount() > 0)
        content += CompMappingBox(info.mComponentMapping);
    if (info.mChannelDefinitions.GetCount() > 0)
        content += ChannelDefBox(info.mChannelDefinitions);
    return Box("jp2h", content);
}

// The code-stream box's header: length 0, running to the end of the file.
GBuffer CodestreamBoxHeader()
{
    GBuffer header;
    Put(header, 0, 4);
    PutType(header, "jp2c");
    return header;
}
}  // namespace

void GJPXEncode::WriteJP2Header(const GJPXImageInfo& info, GOutStream& out)
{
    out.Write(SignatureBox());
    out.Write(FileTypeBox());
    out.Write(RequirementsBox());
    out.Write(HeaderBox(info));
    out.Write(CodestreamBoxHeader());
}
