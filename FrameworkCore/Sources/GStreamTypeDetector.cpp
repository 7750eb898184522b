/*
 * Tells the kind of a stream's content (PDF, PostScript and EPS, images, font formats, ICC
 * profiles, font metrics, XML) from its measured length and a prefix of its first bytes, both read
 * through a clone. Detect runs the tests in a fixed order and returns the first that passes, so
 * narrower kinds win: CMap and Type 1 fonts come before plain PostScript, and EPS before
 * PostScript. IsOfType runs only the test for the one kind asked. Font tests read the sfnt table
 * directory inside the prefix and check table offsets against the length.
 */
#include "GStreamTypeDetector.h"

#include <algorithm>
#include <cstring>

#include "GInStream.h"
#include "GMacResourceForkCheck.h"
#include "GStreamSupport.h"

namespace {

// Tables that every OpenType kind needs; the outline tables then decide which kind it is.
const char* const cOpenTypeTables[] = {"cmap", "head", "hhea", "hmtx", "maxp", "post"};
const char* const cTrueTypeOutlineTables[] = {"glyf", "loca"};
const char* const cCFFOutlineTables[] = {"CFF "};
// The nine tables a 'true' font needs; DirectoryFits(9) asks for at least that many entries.
const char* const cTrueFontTables[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
const char* const cEmbeddableCFFTables[] = {"cmap", "CFF "};
const char* const cEmbeddableTrueTypeTables[] = {"head", "hhea", "loca", "maxp", "glyf", "hmtx", "cmap"};

// Type 1 headers that contain this text are rejected by IsType1.
const char cType1PlaceHolder[] = "%This file serves as a place holder in the Windows font registry";

// The number of entries in a tag array, taken from its type at compile time.
template <size_t N>
int32_t Count(const char* const (&)[N])
{
    return int32_t(N);
}

// Byte search; -1 when absent.
int32_t FindIn(const GBuffer& text, const char* what, int32_t from)
{
    const int32_t n = int32_t(std::strlen(what));
    // The bytes from from onward must hold the whole text; a negative from finds nothing.
    if (from < 0 || text.GetLength() - from < n)
        return -1;
    const unsigned char* begin = text.GetRawData();
    const unsigned char* end = begin + text.GetLength();
    // Compares as unsigned bytes so that a byte above 0x7F in what matches the same byte in the
    // buffer.
    const unsigned char* at = std::search(begin + from, end, what, what + n,
                                          [](unsigned char a, char b) { return a == (unsigned char)b; });
    return at == end ? -1 : int32_t(at - begin);
}

}  // namespace

GStreamTypeDetector::GStreamTypeDetector(const GInStream& stream)
    : mClone(stream.CreateClone()), mLength(-1), mPrefixAtEnd(false)
{
    // The prefix is read at once; the length is measured only when a test first asks for it.
    FillPrefix(cPrefixSize);
}

GStreamTypeDetector::~GStreamTypeDetector() = default;

int64_t GStreamTypeDetector::Length()
{
    // Measured once: mLength stays -1 until the first call, and a stream with no clone measures 0.
    if (mLength < 0) {
        mLength = 0;
        if (mClone) {
            // From the start of the data, like the prefix: a clone continues
            // where the caller's stream was.
            mClone->Reset();
            // GetStreamLength resets the clone again after measuring it.
            mLength = int64_t(GStreamSupport::GetStreamLength(*mClone));
        }
    }
    return mLength;
}

void GStreamTypeDetector::FillPrefix(int32_t n)
{
    // Nothing to do without a clone, after the data has ended, or when the prefix already holds n
    // bytes.
    if (!mClone || mPrefixAtEnd || mPrefix.GetLength() >= n)
        return;
    mClone->Reset();
    // The read resumes after the bytes already held, so a later, larger n appends to the prefix
    // instead of rereading it.
    mClone->Skip(mPrefix.GetLength());
    GBuffer chunk;
    while (mPrefix.GetLength() < n) {
        // Only the missing bytes are asked for. A read that gets nothing marks the end, so later
        // calls return at once.
        if (mClone->Read(chunk, n - mPrefix.GetLength()) < 1) {
            mPrefixAtEnd = true;
            return;
        }
        mPrefix += chunk;
    }
}

int32_t GStreamTypeDetector::Find(const char* text, int32_t from) const
{
    return FindIn(mPrefix, text, from);
}

bool GStreamTypeDetector::StartsWith(const char* bytes, int32_t n) const
{
    // False when the prefix is shorter than n; for example, a 3-byte stream never starts with a
    // 4-byte signature.
    return mPrefix.GetLength() >= n && std::memcmp(mPrefix.GetRawData(), bytes, size_t(n)) == 0;
}

uint32_t GStreamTypeDetector::BigEndian16(int32_t offset) const
{
    // An offset out of the prefix reads as 0 instead of reading past it.
    if (offset < 0 || mPrefix.GetLength() - offset < 2)
        return 0;
    const unsigned char* p = mPrefix.GetRawData() + offset;
    // For example, bytes 00 0C at offset 4 give a table count of 12.
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t GStreamTypeDetector::BigEndian32(int32_t offset) const
{
    if (offset < 0 || mPrefix.GetLength() - offset < 4)
        return 0;
    const unsigned char* p = mPrefix.GetRawData() + offset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t GStreamTypeDetector::LittleEndian32(int32_t offset) const
{
    if (offset < 0 || mPrefix.GetLength() - offset < 4)
        return 0;
    const unsigned char* p = mPrefix.GetRawData() + offset;
    // Least significant byte first: the bytes 36 10 00 00 give 0x1036, which is 4150.
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

GTypeEnums::Types GStreamTypeDetector::Detect()
{
    using T = GTypeEnums;
    // A stream that could not be cloned gets no test.
    if (!mClone)
        return T::cNotImplemented;
    // An empty stream is its own kind, ahead of every signature test.
    if (Length() == 0)
        return T::cEmpty;
    if (IsMacResourceFork())
        return T::cMacResourceFork;
    if (IsPDF())
        return T::cPDF;
    if (IsCMap())
        return T::cCMap;
    if (IsMultipleMasterType1())
        return T::cMMType1;
    if (IsType1(true))
        return T::cWinType1;
    if (IsType1(false))
        return T::cPSType1;
    if (IsTyp1Font())
        return T::cType1MacSFNT;
    if (IsFontCollection())
        return T::cTrueTypeCollection;
    // OpenTypeKind gives cNotImplemented when the tables fit no OpenType kind, and the tests go
    // on.
    const T::Types openType = OpenTypeKind();
    if (openType != T::cNotImplemented)
        return openType;
    if (IsTrueFont())
        return T::cTrueTypeMac;
    // EPS comes before PostScript because every header IsEPS accepts also holds the text
    // IsPostScript looks for.
    if (IsEPS())
        return T::cEPS;
    if (IsPostScript())
        return T::cPostScript;
    if (IsJPEG())
        return T::cJPEG;
    if (IsGIF())
        return T::cGIF;
    if (IsTIFF())
        return T::cTIFF;
    if (IsBitmap())
        return T::cBitmap;
    if (IsICCProfile())
        return T::cICCProfile;
    if (IsFontMetrics())
        return T::cFontMetrics;
    if (IsXML())
        return T::cXML;
    return T::cNotImplemented;
}

bool GStreamTypeDetector::IsOfType(GTypeEnums::Types kind)
{
    using T = GTypeEnums;
    switch (kind) {
    case T::cPDF: return IsPDF();
    case T::cPostScript: return IsPostScript();
    case T::cEPS: return IsEPS();
    case T::cJPEG: return IsJPEG();
    case T::cGIF: return IsGIF();
    case T::cTIFF: return IsTIFF();
    case T::cBitmap: return IsBitmap();
    case T::cCMap: return IsCMap();
    case T::cMMType1: return IsMultipleMasterType1();
    case T::cWinType1: return IsType1(true);
    case T::cPSType1: return IsType1(false);
    case T::cOpenTypeCFF:
    case T::cTrueType:
    // The three OpenType kinds share one test, and the kind it finds must be the one asked for.
    case T::cOpenTypeCFFTrueType: return OpenTypeKind() == kind;
    case T::cTrueTypeCollection: return IsFontCollection();
    case T::cType1MacSFNT: return IsTyp1Font();
    case T::cTrueTypeMac: return IsTrueFont();
    case T::cMacResourceFork: return IsMacResourceFork();
    case T::cICCProfile: return IsICCProfile();
    case T::cFontMetrics: return IsFontMetrics();
    case T::cXML: return IsXML();
    default: return false;  // no kind, empty, or no kind at all
    }
}

bool GStreamTypeDetector::IsEPS()
{
    // A binary EPS file holds its PostScript section at the offset in bytes 4
    // to 7; the test reads 4,096 bytes there.
    GBuffer section;
    const GBuffer* text = &mPrefix;
    // The first four bytes are the binary signature, and more than 8 bytes are needed to read the
    // offset after it.
    if (mPrefix.GetLength() > 8 && StartsWith("\xC5\xD0\xD3\xC6", 4)) {
        text = &section;
        mClone->Reset();
        const int64_t offset = LittleEndian32(4);
        // If the skip falls short or the read gets nothing, section stays empty and the header
        // search below fails.
        if (mClone->Skip(offset) == offset && mClone->Read(section, cPrefixSize) < 1)
            section.Clear();
    }
    const int32_t header = FindIn(*text, "%!PS-Adobe", 0);
    if (header < 0)
        return false;
    const int32_t lineFeed = FindIn(*text, "\n", header);
    const int32_t carriageReturn = FindIn(*text, "\r", header);
    // The header line ends at whichever of LF or CR comes first; for example, LF at 30 and CR at
    // 29 gives 29.
    const int32_t lineEnd = lineFeed < 0 ? carriageReturn
                          : carriageReturn < 0 ? lineFeed
                                               : std::min(lineFeed, carriageReturn);
    if (lineEnd < 0)
        return false;
    const int32_t epsf = FindIn(*text, "EPSF", header);
    // EPSF must lie wholly on the header line. With the line ending at 29, EPSF starting at 25
    // ends at 29 and passes; starting at 26 it fails.
    return epsf >= 0 && epsf + 4 <= lineEnd;
}

bool GStreamTypeDetector::IsJPEG() const
{
    return StartsWith("\xFF\xD8\xFF\xE0", 4) || StartsWith("\xFF\xD9\xFF\xE0", 4);
}

bool GStreamTypeDetector::IsBitmap()
{
    // Bytes 2 to 5, read little-endian, must equal the measured length of the data.
    return mPrefix.GetLength() >= 6 && int64_t(LittleEndian32(2)) == Length();
}

bool GStreamTypeDetector::IsCMap() const
{
    const int32_t header = Find("%!PS-Adobe-");
    // Resource-CMap is looked for only after the 11-byte '%!PS-Adobe-' header it follows.
    return header >= 0 && Find("Resource-CMap", header + 11) >= 0;
}

bool GStreamTypeDetector::IsType1(bool firstByte80) const
{
    if (!HasType1Header() || Has(cType1PlaceHolder))
        return false;
    // The header has matched, so the prefix is not empty; firstByte80 picks whether a first byte
    // of 0x80 is required or forbidden.
    return (mPrefix[0] == 0x80) == firstByte80;
}

bool GStreamTypeDetector::DirectoryFits(int32_t minimum)
{
    const int32_t count = TableCount();
    // Each directory entry takes 16 bytes; for example, 9 tables need data longer than 144 bytes.
    return count >= minimum && int64_t(count) * 16 < Length();
}

bool GStreamTypeDetector::HasTable(const char* tag)
{
    const int32_t count = TableCount();
    for (int32_t i = 0; i < count; ++i) {
        // Entries follow the 12-byte header at 16 bytes each: the tag first and the offset at
        // bytes 8 to 11. The third entry (i = 2) starts at 44.
        const int32_t entry = 12 + 16 * i;
        // An entry not wholly inside the prefix ends the search with false, even if a later entry
        // would match.
        if (mPrefix.GetLength() - entry < 16)
            return false;
        if (std::memcmp(mPrefix.GetRawData() + entry, tag, 4) == 0 && int64_t(BigEndian32(entry + 8)) < Length())
            return true;
    }
    return false;
}

bool GStreamTypeDetector::HasTables(const char* const* tags, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (!HasTable(tags[i]))
            return false;
    return true;
}

bool GStreamTypeDetector::IsTyp1Font()
{
    // The data must be longer than 6 bytes, begin with 'typ1', and have at least one directory
    // entry that fits.
    return Length() > 6 && StartsWith("typ1", 4) && DirectoryFits(1);
}

bool GStreamTypeDetector::IsFontCollection()
{
    // The value in bytes 8 to 11, read big-endian, must be below the length.
    return Length() > 16 && StartsWith("ttcf", 4) && int64_t(BigEndian32(8)) < Length();
}

GStreamTypeDetector::Outlines GStreamTypeDetector::OutlinesOf() const
{
    // Leading bytes 00 01 mean TrueType outlines, and 'OTTO' means CFF outlines.
    if (StartsWith("\x00\x01", 2))
        return cTrueTypeOutlines;
    if (StartsWith("OTTO", 4))
        return cCFFOutlines;
    return cNoOutlines;
}

GTypeEnums::Types GStreamTypeDetector::OpenTypeKind()
{
    const Outlines outlines = OutlinesOf();
    if (Length() <= 12 || outlines == cNoOutlines || !DirectoryFits(8))
        return GTypeEnums::cNotImplemented;
    if (!HasTables(cOpenTypeTables, Count(cOpenTypeTables)))
        return GTypeEnums::cNotImplemented;
    const bool cff = HasTables(cCFFOutlineTables, Count(cCFFOutlineTables));
    const bool trueType = HasTables(cTrueTypeOutlineTables, Count(cTrueTypeOutlineTables));
    // The outlines the header announces must have their tables; the other outline tables are
    // optional.
    if (outlines == cCFFOutlines ? !cff : !trueType)
        return GTypeEnums::cNotImplemented;
    // A font with both CFF and glyf/loca tables is given the combined kind, whatever its header
    // says.
    if (cff && trueType)
        return GTypeEnums::cOpenTypeCFFTrueType;
    return outlines == cCFFOutlines ? GTypeEnums::cOpenTypeCFF : GTypeEnums::cTrueType;
}

bool GStreamTypeDetector::IsTrueFont()
{
    return Length() > 12 && StartsWith("true", 4) && DirectoryFits(9) &&
           HasTables(cTrueFontTables, Count(cTrueFontTables));
}

bool GStreamTypeDetector::IsMacResourceFork()
{
    return mClone && GMacResourceForkCheck::IsResourceFork(*mClone, Length());
}

bool GStreamTypeDetector::IsICCProfile()
{
    // The data must be at least 127 bytes long, and bytes 0 to 3, read big-endian, must equal its
    // length.
    return Length() >= 127 && int64_t(BigEndian32(0)) == Length();
}

bool GStreamTypeDetector::IsOpenTypeEmbeddable()
{
    if (mPrefix.GetLength() < 13)
        return false;
    const Outlines outlines = OutlinesOf();
    // Uses the same directory-size rule as DirectoryFits, with the minimum count checked per
    // outline kind below.
    if (outlines == cNoOutlines || int64_t(TableCount()) * 16 >= Length())
        return false;
    if (outlines == cCFFOutlines)
        return TableCount() >= 2 && HasTables(cEmbeddableCFFTables, Count(cEmbeddableCFFTables));
    return TableCount() >= 7 && HasTables(cEmbeddableTrueTypeTables, Count(cEmbeddableTrueTypeTables));
}
