#pragma once
#include <cstdint>

#include "GVPTSaveAsAction.h"

class GString;
class IUsedFontList;

// The host's export action: writes the PDF of an export by running the host's
// own PDF export command on the front document, with the Ostrane's job
// options, the bleed and printer's-marks overrides of the package settings,
// the chosen pages and an output file in the Ostrane's folder, once no font
// of the document is missing. Every failure becomes one error text,
// "Plug-in Error: <what failed>", which the export tool shows. Every host
// interface it obtains is given back on every path. Host user-interface
// thread only.
class GIDCSPSaveAsAction : public GVPTSaveAsAction {
public:
    // The host's class of the PDF export command and the interfaces used.
    enum : uint32_t {
        cPDFExportCommandClass = 9477,
        cExportPrefsInterface = 9479,
        cOutputFileInterface = 3587,
        cPageListInterface = 90904,
        cDocumentUtilsInterface = 118846,
        cPagesInterface = 1324,
        cFontsInterface = 44804
    };
    // The widget kit's text "Pages", the message of an empty page selection.
    enum : int32_t { cPagesTextID = 11010032 };

    GIDCSPSaveAsAction();
    ~GIDCSPSaveAsAction() override;

    // True when the PDF was written; the output path is then the PDF's path.
    // On false the error text says why; nothing after the failing step was
    // asked of the host.
    bool SaveAs(const GVPTSaveAsProperties& properties, const GPathName& folder) override;

    // Error text = "Plug-in Error: %1" with the text of `id` for %1, followed
    // directly by `detail`.
    void SetError(int32_t id, const GString& detail);
    // Empty when the interface counts no missing font; otherwise "\n", then
    // for each missing font i from 1 "    i. " with its name and "\n".
    static void FormatFontList(IUsedFontList* fonts, GString& out);
};
