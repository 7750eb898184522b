/*
 * Reference-counted start and stop for the support layer that the UI layer rests on. The first
 * Initialize starts the core framework layer, then the messaging layer, builds the translators and
 * registers the built-in English texts. If a layer or the translators fail to start, or throw,
 * whatever was already started is stopped in reverse order. Later Initialize calls, and every
 * Finalize except the last, only change the count. Between the first start and the last stop, the
 * translators object lives in a static pointer.
 */
#include "GVPTSupportLayer.h"

#include <exception>
#include <iterator>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GCSPUTranslators.h"
#include "GPPIPCLayer.h"
#include "GStringPoolDataStruct.h"
#include "GStopSteps.h"
#include "GStringPoolSupport.h"
#include "GVPTStringIDs.h"

// Count of unmatched Initialize calls; zero means the layer is stopped and sTranslators is null.
int32_t GVPTSupportLayer::sInitialized = 0;
GCSPUTranslators* GVPTSupportLayer::sTranslators = nullptr;

namespace {

// Built-in texts registered under enUS. Each entry pairs a string ID with the fallback text used
// for it.
const GStringPoolDataStruct cTexts[] = {
    {cVPTCantAcquirePlugIn, "Can't acquire plug-in"},
    {cVPTNoCurrentDocument, "No current document"},
    {cVPTExportAsVeridocPDFError, "Export as Veridoc PDF error"},
    {cVPTUnableToLaunchOstrane,
     "Unable to automatically launch Ostrane. Launch the Ostrane manually and try again."},
    {cVPTUnableToRetrievePDFSetting, "Unable to retrieve PDF setting: %1"},
    {cVPTPlugInError, "Plug-in Error: %1"},
    {cVPTPDFExportCommandNotFound, "PDF Export command not found"},
    {cVPTUnableToExecutePDFExport, "Unable to execute PDF Export command"},
    {cVPTUnableToRetrievePDFExportPrefs, "Unable to retrieve PDF Export preferences"},
    {cVPTUnableToReadJobOptions,
     "Unable to read job options. Reselect the job options setting under the Printer tab and recreate "
     "the Ostrane again."},
    {cVPTUnableToRetrieveSystemFileData, "Unable to retrieve system file data"},
    {cVPTFontIsMissing, "Font is Missing! Correct the following font and try again:"},
    {cVPTFontsAreMissing, "Fonts are Missing! Correct the following fonts and try again:"},
    {cVPTCantRetrieveAllFonts, "Can't retrieve all fonts used in the document."},
    {cVPTExportToOstraneError, "Export to Ostrane error"},
};

}  // namespace

bool GVPTSupportLayer::Initialize()
{
    if (sInitialized > 0) {
        ++sInitialized;
        return true;
    }
    if (!GBasicFrameworkCoreLayer::Initialize())
        return false;
    try {
        if (!GPPIPCLayer::Initialize()) {
            GBasicFrameworkCoreLayer::Finalize();
            return false;
        }
    } catch (...) {
        GBasicFrameworkCoreLayer::Finalize();
        throw;
    }
    try {
        // Before the built-in texts, so that the string files override them.
        sTranslators = new GCSPUTranslators();
    } catch (...) {
        GPPIPCLayer::Finalize();
        GBasicFrameworkCoreLayer::Finalize();
        throw;
    }
    RegisterTexts();
    sInitialized = 1;
    return true;
}

void GVPTSupportLayer::Finalize()
{
    if (sInitialized <= 0 || --sInitialized > 0)
        return;
    // The translators are deleted first, the reverse of their creation, so their catalogues leave
    // the application while the core still runs.
    delete sTranslators;
    sTranslators = nullptr;
    // The core stops even when the messaging's end fails.
    std::exception_ptr failure;
    GRunStopStep(&GPPIPCLayer::Finalize, failure);
    GBasicFrameworkCoreLayer::Finalize();
    // A failure saved from the messaging step is rethrown only after the core has stopped.
    if (failure)
        std::rethrow_exception(failure);
}

int32_t GVPTSupportLayer::GetInitializeCount()
{
    return sInitialized;
}

void GVPTSupportLayer::RegisterTexts()
{
    // The count comes from the array itself, so a new entry in cTexts needs no other change.
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cTexts,
                                          int32_t(std::size(cTexts)), false);
}
