// The built-in texts and kinds of the file-type registry. Of the table's kinds
// only those that name no product of the maker are registered here; nothing
// looks the others up.
#include "GFileType.h"
#include "GStringPoolDataStruct.h"
#include "GStringPoolSupport.h"

namespace {

// Descriptors of the built-in kinds, then the names of the content kinds
// that stream recognition reports.
const GStringPoolDataStruct cTexts[] = {
    {7000, "PDF Files"},
    {7005, "ICC Profile"},
    {7006, "Temporary File"},
    {7007, "Text Document"},
    {7008, "PostScript Document"},
    {7009, "QuarkXPress PDF Export Options"},
    {7010, "Adobe PDF Settings"},
    {7011, "QuarkXPress Print Styles"},
    {7012, "InDesign PDF Styles"},
    {7013, "InDesign Printer Styles"},
    {7015, "PostScript Printer Definition"},
    {7016, "Executable Files"},
    {7019, "Adobe Print Settings"},
    {7023, "XML File"},
    {7024, "QuarkXPress PDF Output Style"},
    {7025, "QuarkXPress PS Output Style"},
    {7200, "Undefined"},
    {-1, "Not Implemented"},
    {-1, "Empty"},
    {-1, "Portable Document Format (PDF)"},
    {-1, "PostScript"},
    {-1, "Extended PostScript"},
    {-1, "JPG"},
    {-1, "GIF"},
    {-1, "TIFF"},
    {-1, "Bitmap"},
    {-1, "CMap"},
    {-1, "MMType1"},
    {-1, "WinType1"},
    {-1, "PS Type1"},
    {-1, "OpenType CFF"},
    {-1, "TrueType"},
    {-1, "OpenType CFF TrueType"},
    {-1, "TrueType Collection"},
    {-1, "Type1 Mac SFNT"},
    {-1, "TrueType Mac"},
    {-1, "Mac Resource Fork"},
    {-1, "ICC Profile"},
    {7222, "FontMetrics"},
    {7231, "Comma Separated Values"},
    {-1, "Adobe Color Table"},
    {-1, "Adobe Photoshop Swatch"},
    {-1, "Adobe Swatch Exchange"},
};

struct BuiltInKind {
    int32_t userID;
    int32_t descriptorID;
    const char* extension;
    const char* creator;
    const char* type;
};

// In the order of the table's user ids: 1 to 9, 12, 14 to 21, 10, 13, 22 to
// 41, 43, 42, 44, 45.
const BuiltInKind cKinds[] = {
    {1, 7000, "pdf", "CARO", "PDF "},
    {6, 7005, "icc", "sync", "prof"},
    {7, 7005, "icm", "sync", "prof"},
    {8, 7005, "pf", "KCMM", "prof"},
    {9, 7006, "tmp", "????", "TEXT"},
    {12, 7010, "joboptions", "DSTL", "JOpt"},
    {14, 7007, "txt", "????", "TEXT"},
    {15, 7008, "ps", "LMAN", "TEXT"},
    {16, 7009, "qpo", "LMAN", "XQPO"},
    {17, 7011, "qpj", "XPR3", "XQPJ"},
    {18, 7012, "pdfs", "LMAN", "TEXT"},
    {19, 7013, "prst", "LMAN", "TEXT"},
    {21, 7015, "ppd", "ALD5", "TEXT"},
    {10, 7016, "exe", "????", "APPL"},
    {23, 7019, "printsettings", "????", "????"},
    {26, 7023, "xml", "????", "????"},
    {27, 7024, "xml", "XPR3", "XML "},
    {28, 7025, "xml", "XPR3", "XML "},
    {36, 7231, "csv", "????", "TEXT"},
    {37, 7232, "act", "8BIM", "8BCT"},
    {38, 7233, "aco", "8BIM", "8BCO"},
    {39, 7234, "ase", "ART5", "ASE "},
};

}  // namespace

void GFileType::Initialize()
{
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cTexts,
                                          int32_t(sizeof cTexts / sizeof cTexts[0]), false);
    for (const BuiltInKind& kind : cKinds)
        AddFileType(kind.descriptorID, GString(kind.extension), GBuffer(kind.creator), GBuffer(kind.type),
                    kind.userID);
}
