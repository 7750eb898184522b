#pragma once
#include "IPMUnknown.h"

class IDFile;

// The export preferences of the PDF export command (CmdUtils.h): the values
// of a job-options file (JobOptions.h), which the other operations override.
// Lengths are in points. A setter answers kFailure, keeping the value, for a
// null pointer or a length outside 0 to 15552 (a weight outside 0 exclusive
// to 100); the switch of an op fails it the same way.
class HOSTSDK_API IPDFExportPrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 9479 };

    // op 5: export spreads (non-zero on).
    virtual ErrorCode SetPDFExReaderSpreads(int32_t on) = 0;
    // op 29 to op 33: the printer's marks (non-zero on).
    virtual ErrorCode SetPDFExBleedMarks(int32_t on) = 0;
    virtual ErrorCode SetPDFExCropMarks(int32_t on) = 0;
    virtual ErrorCode SetPDFExRegistrationMarks(int32_t on) = 0;
    virtual ErrorCode SetPDFExColorBars(int32_t on) = 0;
    virtual ErrorCode SetPDFExPageInformationMarks(int32_t on) = 0;
    // op 34: the marks' offset from the page.
    virtual ErrorCode SetPDFExMarksOffset(double offset) = 0;
    // op 42: 1 while spreads are on, else 0.
    virtual int32_t GetPDFExReaderSpreads() const = 0;
    // op 88: the marks' line weight.
    virtual ErrorCode SetPDFExMarkLineWeight(const double* weight) = 0;
    // op 91, op 93, op 95, op 97: the bleed at the top, inside, bottom and
    // outside.
    virtual ErrorCode SetPDFExBleedTop(const double* bleed) = 0;
    virtual ErrorCode SetPDFExBleedInside(const double* bleed) = 0;
    virtual ErrorCode SetPDFExBleedBottom(const double* bleed) = 0;
    virtual ErrorCode SetPDFExBleedOutside(const double* bleed) = 0;
    // op 141: non-zero takes the document's bleed instead of the four values.
    virtual ErrorCode SetPDFExUseDocumentBleed(int32_t on) = 0;
    // op 143: non-zero includes the document's slug area.
    virtual ErrorCode SetPDFExIncludeSlug(int32_t on) = 0;
    // op 157: replaces every value with those of the job-options file, named
    // by its Windows path. kSuccess, or a non-zero code (the values kept) for
    // a file that is missing, unreadable, a folder, over 1 MiB or outside the
    // format: 2 missing, 3 unreadable or a folder, 4 too large, 5 malformed.
    virtual ErrorCode ReadJobOptions(const IDFile& file) = 0;
};
