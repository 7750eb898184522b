/*
 * Reads a JP2/JPX file box by box through GJPXBoxReader, filling a GJPXImageInfo and taking the
 * content of the codestream box as a memory stream. The constructor requires the signature box
 * first; if it is missing, mValid is cleared and nothing else is read. Init then calls ParseBox
 * until it returns false, either at a zero box type or at a box that a parser rejects, and the
 * remaining boxes are not read. After that, the colour specifications are sorted so that the entry
 * GJPXImageInfo treats as the colour space comes first. Box types it does not know are skipped.
 */
#include "GJPXParser.h"

#include <algorithm>
#include <memory>

#include "GMemoryInStream.h"

namespace {
// Packs four characters big-endian into the 32-bit box type. For example, "ftyp" gives 0x66747970.
constexpr uint32_t BoxType(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

const uint32_t cSignatureBox = BoxType("jP  ");
const uint32_t cSignature = 0x0D0A870Au;
const uint32_t cFileTypeBox = BoxType("ftyp");
const uint32_t cJP2Brand = BoxType("jp2 ");
const uint32_t cJPXBaselineBrand = BoxType("jpxb");
const uint32_t cHeaderBox = BoxType("jp2h");
const uint32_t cImageHeaderBox = BoxType("ihdr");
const uint32_t cColourSpecBox = BoxType("colr");
const uint32_t cPaletteBox = BoxType("pclr");
const uint32_t cCompMappingBox = BoxType("cmap");
const uint32_t cChannelDefBox = BoxType("cdef");
const uint32_t cResolutionBox = BoxType("res ");
const uint32_t cLabelBox = BoxType("lbl ");
const uint32_t cBitsPerCompBox = BoxType("bpcc");
const uint32_t cCodestreamBox = BoxType("jp2c");
const uint32_t cRequirementsBox = BoxType("rreq");

const uint8_t cJPEG2000Compression = 7;
const uint16_t cMaxPaletteEntries = 256;
}  // namespace

GJPXParser::GJPXParser(GInStream& source, GSmartPtr<GInStream>& codeStream)
    : GJPXBoxReader(source), mValid(true), mImageInfo(new GJPXImageInfo)
{
    // codeStream is assigned only when the signature is good. Otherwise the caller's pointer keeps
    // its value.
    if (!ParseSignatureBox()) {
        mValid = false;
        return;
    }
    Init();
    codeStream = mCodeStream;
}

void GJPXParser::Init()
{
    while (ParseBox()) {
    }
    GJPXImageInfo::ColourSpaceTable* specs = mImageInfo->mColourSpaces.Get();
    if (specs) {
        using Info = GJPXImageInfo::ColourSpaceInfo;
        // Highest precedence comes first, and lower approximation wins among equal precedence.
        // stable_sort keeps file order for entries with equal keys.
        std::stable_sort(specs->GetData(), specs->GetData() + specs->GetCount(), [](const Info& a, const Info& b) {
            if (a.mPrecedence != b.mPrecedence)
                return a.mPrecedence > b.mPrecedence;
            return a.mApproximation < b.mApproximation;
        });
    }
}

bool GJPXParser::ParseBox()
{
    const uint32_t type = ReadBox();
    // A false result from any handler below ends Init's loop, so a rejected header box stops the
    // parse before a later codestream box is read.
    if (type == 0)
        return false;
    if (type == cFileTypeBox)
        return ParseProfileBox();
    if (type == cHeaderBox)
        return ParseJP2HeaderBox();
    if (type == cCodestreamBox)
        return ParseContCodestreamBox();
    if (type == cRequirementsBox)
        return ParseRequirementsBox();
    return true;
}

bool GJPXParser::ParseSignatureBox()
{
    if (ReadBox() != cSignatureBox || GetBoxLength() < 4)
        return false;
    return GetLongValue() == cSignature;
}

bool GJPXParser::ParseProfileBox()
{
    // A major brand of jp2 is accepted at once. Otherwise one of the compatibility entries must be
    // jpxb or jp2.
    if (GetLongValue() == cJP2Brand)
        return true;
    Skip(4);  // the minor version
    const uint32_t length = GetBoxLength();
    // The box content is the brand, the minor version and then 4-byte entries. A length of 20
    // gives (20 - 8) / 4 = 3 entries, and a length below 8 gives none.
    const uint32_t entries = length >= 8 ? (length - 8) / 4 : 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t compatible = GetLongValue();
        if (compatible == cJPXBaselineBrand || compatible == cJP2Brand)
            return true;
    }
    return false;
}

bool GJPXParser::ParseJP2HeaderBox()
{
    for (;;) {
        // A zero type ends the header box. Sub-boxes not listed below keep accepted true and are
        // passed over.
        const uint32_t type = NextSubBox();
        if (type == 0)
            return true;
        bool accepted = true;
        if (type == cImageHeaderBox)
            accepted = ParseImageHeaderBox();
        else if (type == cColourSpecBox)
            accepted = ParseColourSpecBox();
        else if (type == cPaletteBox)
            accepted = ParsePaletteBox();
        else if (type == cCompMappingBox)
            accepted = ParseCompMappingBox();
        else if (type == cChannelDefBox)
            accepted = ParseChannelDefBox();
        else if (type == cResolutionBox)
            accepted = ParseResolutionBox();
        else if (type == cLabelBox)
            accepted = ParseLabelBox();
        else if (type == cBitsPerCompBox)
            accepted = false;  // per-component depths are not supported
        if (!accepted)
            return false;
    }
}

bool GJPXParser::ParseImageHeaderBox()
{
    // The content is 14 bytes: height 4, width 4, components 2, depth 1, compression 1, and two
    // bytes skipped at the end.
    if (GetBoxLength() != 14)
        return false;
    GJPXImageInfo& info = *mImageInfo;
    info.mHeight = GetLongValue();
    info.mWidth = GetLongValue();
    info.mNumComponents = GetWordValue();
    // The depth less one, the top bit telling signed samples; 0xFF says that
    // the depth varies.
    const uint8_t bpc = GetByteValue();
    // For example, 0x07 gives 8 bits, and 0x87 also gives 8 because the sign bit is masked off.
    // 0xFE and 0xFF give 0, which the encoder rejects.
    info.mBitsPerComponent = bpc >= 0xFE ? 0 : uint8_t((bpc & 0x7F) + 1);
    if (GetByteValue() != cJPEG2000Compression)
        return false;
    Skip(2);
    return true;
}

bool GJPXParser::ParseColourSpecBox()
{
    GJPXImageInfo::ColourSpaceInfo spec;
    spec.mMethod = GetByteValue();
    spec.mPrecedence = int8_t(GetByteValue());
    spec.mApproximation = GetByteValue();
    // Method 1 carries a 4-byte enumerated space. Every other method takes the rest of the box as
    // profile bytes.
    if (spec.mMethod == 1)
        spec.mEnumeratedSpace = GetLongValue();
    else
        spec.mICCProfile = *GetBoxData(GetBytesLeft());
    GSmartPtr<GJPXImageInfo::ColourSpaceTable>& specs = mImageInfo->mColourSpaces;
    if (specs.IsNull())
        specs = GSmartPtr<GJPXImageInfo::ColourSpaceTable>(new GJPXImageInfo::ColourSpaceTable);
    specs->Append(spec);
    return true;
}

bool GJPXParser::ParsePaletteBox()
{
    GJPXImageInfo& info = *mImageInfo;
    const uint16_t entries = GetWordValue();
    if (entries > cMaxPaletteEntries)
        return false;
    const uint8_t columns = GetByteValue();
    // Every column has the image's depth, so an entry takes the same bytes
    // in each; the box must hold exactly the depths and the entries.
    const int32_t sampleBytes = (info.mBitsPerComponent + 7) / 8;
    const int64_t dataLength = int64_t(GetBytesLeft()) - columns;
    if (dataLength != int64_t(entries) * columns * sampleBytes)
        return false;
    const int8_t depth = int8_t(info.mBitsPerComponent - 1);
    for (uint8_t c = 0; c < columns; ++c) {
        const int8_t columnDepth = int8_t(GetByteValue());
        // Each depth byte, read as signed, must equal the image depth less one, so no column can
        // differ from the image's own depth.
        if (columnDepth != depth || columnDepth < -1)
            return false;
    }
    info.mPaletteEntries = GetBoxData(int32_t(dataLength));
    info.mPaletteEntryCount = entries;
    info.mPaletteColumnCount = columns;
    return true;
}

bool GJPXParser::ParseCompMappingBox()
{
    // Each 4-byte entry is packed with the component in the low 16 bits, the mapping type in bits
    // 16 to 23 and the palette column in bits 24 to 31.
    const uint32_t entries = GetBoxLength() / 4;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t component = GetWordValue();
        const uint32_t type = GetByteValue();
        const uint32_t column = GetByteValue();
        mImageInfo->mComponentMapping.Append(component | type << 16 | column << 24);
    }
    return true;
}

bool GJPXParser::ParseChannelDefBox()
{
    // The count is read from the box, and each definition is three 16-bit words. Definitions are
    // appended to whatever is already there.
    const uint16_t count = GetWordValue();
    for (uint16_t i = 0; i < count; ++i) {
        GJPXImageInfo::ChannelDefinition definition;
        definition.mChannel = GetWordValue();
        definition.mType = GetWordValue();
        definition.mAssociation = GetWordValue();
        mImageInfo->mChannelDefinitions.Append(definition);
    }
    return true;
}

bool GJPXParser::ParseResolutionBox()
{
    // The resolution box is kept as raw bytes, without being interpreted.
    mImageInfo->mResolution = GetBoxData(GetBytesLeft());
    return true;
}

bool GJPXParser::ParseContCodestreamBox()
{
    // The unique_ptr frees the buffer if TakeContent or the stream's construction throws. After
    // that it is released so it is not freed here. A later codestream box replaces mCodeStream.
    std::unique_ptr<GBuffer> codeStream(new GBuffer);
    TakeContent(*codeStream);
    GInStream* stream = new GMemoryInStream(codeStream.get());
    codeStream.release();
    mCodeStream = GSmartPtr<GInStream>(stream);
    return true;
}
