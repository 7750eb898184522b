#pragma once
// The PDF the stand-in's export command writes: one page per listed page,
// with the boxes the bleed, slug and marks settings give (README), the page's
// number and the document's name in Helvetica, and the settings in the Info
// dictionary.
#include <string>
#include <vector>

#include "JobOptions.h"

namespace HostSdk {

struct PdfExportJob {
    std::string title;   // UTF-8
    double width = 0;    // the trim size
    double height = 0;
    std::vector<int32_t> pages;  // page numbers, from 1, in order
    JobOptions options;          // the effective settings
    double bleed[4] = {0, 0, 0, 0};  // effective: top, bottom, inside, outside
    double slug[4] = {0, 0, 0, 0};   // the document's
    bool pageListSpreads = false;
};

class PdfExportWriter {
public:
    // The file's bytes in the pieces it is written in.
    static std::vector<std::string> Build(const PdfExportJob& job);
    // Writes the pieces to a temporary file in the target's folder, then
    // renames it to the target, which must not exist; nothing is left behind
    // when it fails (false, with the reason). The switch "PDFExport::Write"
    // fails the writing of a piece; an ExportHold holds the whole file
    // before its rename.
    static bool Write(const std::string& target, const std::vector<std::string>& pieces,
                      std::string& reason);
};

}  // namespace HostSdk
