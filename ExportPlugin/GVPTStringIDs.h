#pragma once
#include <cstdint>

// The plug-in's user-visible texts in the string pool. Their English forms
// are registered by the support layer (GVPTSupportLayer); string files with
// the prefix "CSP" may override them per language.
enum GVPTStringID : int32_t {
    cVPTCantAcquirePlugIn = 30060000,
    cVPTNoCurrentDocument = 30060001,
    cVPTExportAsVeridocPDFError = 30060002,
    cVPTUnableToLaunchOstrane = 30060003,
    cVPTUnableToRetrievePDFSetting = 30060004,
    cVPTPlugInError = 30060005,
    cVPTPDFExportCommandNotFound = 30060006,
    cVPTUnableToExecutePDFExport = 30060007,
    cVPTUnableToRetrievePDFExportPrefs = 30060008,
    cVPTUnableToReadJobOptions = 30060009,
    cVPTUnableToRetrieveSystemFileData = 30060010,
    cVPTFontIsMissing = 30060011,
    cVPTFontsAreMissing = 30060012,
    cVPTCantRetrieveAllFonts = 30060013,
    cVPTExportToOstraneError = 30060014,
};
