#include "GIDCSPSaveAsAction.h"

#include "CmdUtils.h"
#include "GIDCSPHostRef.h"
#include "GIDStringSupport.h"
#include "GLngString.h"
#include "GPathName.h"
#include "GString.h"
#include "GVPTSaveAsProperties.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTStringIDs.h"
#include "GZUSPDFSettings.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IOutputPages.h"
#include "IPDFExportPrefs.h"
#include "IPageList.h"
#include "ISysFileData.h"
#include "IUsedFontList.h"
#include "PMString.h"
#include "UIDList.h"
#include "UtilsBoss.h"

namespace {

// Mark line weights of the settings' codes, in points.
double MarkLineWeight(int32_t code)
{
    switch (code) {
    case GZUSPDFSettings::cMarkWeight0125:
        return 0.125;
    case GZUSPDFSettings::cMarkWeight050:
        return 0.5;
    default:
        return 0.25;
    }
}

// The bleed, marks, offset and weight overrides of the package settings;
// a setting that is off leaves the job options' value.
void ApplySettings(IPDFExportPrefs* prefs, const GZUSPDFSettings& settings)
{
    switch (settings.GetBleedChoice()) {
    case GZUSPDFSettings::cBleedValueSet: {
        prefs->SetPDFExUseDocumentBleed(0);
        const double top = settings.GetBleedTopValue();
        const double inside = settings.GetBleedInsideValue();
        const double outside = settings.GetBleedOutsideValue();
        const double bottom = settings.GetBleedBottomValue();
        prefs->SetPDFExBleedTop(&top);
        prefs->SetPDFExBleedInside(&inside);
        prefs->SetPDFExBleedOutside(&outside);
        prefs->SetPDFExBleedBottom(&bottom);
        break;
    }
    case GZUSPDFSettings::cBleedUseDocSettingsSet:
        prefs->SetPDFExUseDocumentBleed(1);
        break;
    default:
        break;
    }
    if (settings.GetBleedSlugArea())
        prefs->SetPDFExIncludeSlug(1);
    if (settings.GetPrintSpreads())
        prefs->SetPDFExReaderSpreads(1);
    if (settings.GetTrim())
        prefs->SetPDFExCropMarks(1);
    if (settings.GetBleed())
        prefs->SetPDFExBleedMarks(1);
    if (settings.GetPrinterRegistration())
        prefs->SetPDFExRegistrationMarks(1);
    if (settings.GetColorBars())
        prefs->SetPDFExColorBars(1);
    if (settings.GetPageInfo())
        prefs->SetPDFExPageInformationMarks(1);
    const double offset = settings.GetMarkOffset();
    if (offset > 0)
        prefs->SetPDFExMarksOffset(offset);
    const double weight = MarkLineWeight(settings.GetMarkWeight());
    prefs->SetPDFExMarkLineWeight(&weight);
}

// The document's pages for the export: those the range text names, or every
// page; false when the selection is not good.
bool SelectPages(const GVPTSaveAsProperties& properties, IPageList* pages, UIDList& list)
{
    if (pages == nullptr)
        return false;
    if (properties.HasPageRange()) {
        PMString range;
        GIDStringSupport::ToPMString(properties.GetPageRange(), range);
        return pages->GetPageUIDListFromRange(range, &list, 0) == 0;
    }
    const int32_t count = pages->GetPageCount();
    for (int32_t i = 0; i < count; ++i)
        list.Append(pages->GetNthPageUID(i));
    return count > 0;
}

// Runs the command. The output's name was free when it was chosen, but the
// host writes the file only now and never replaces one: another export of the
// same document may have taken the name in between. That is a unique name
// found taken, not a failure: the command runs once more, told a file in a new
// subfolder of this export's own.
bool ProcessExport(ICommand* command, ISysFileData* outputFile, const GPathName& folder, const GString& leaf,
                   GPathName& output)
{
    if (CmdUtils::ProcessCommand(command) == 0)
        return true;
    if (!GVPTSaveAsSupport::MakeOutputPathAfterClash(folder, leaf, output))
        return false;
    outputFile->Set(GIDStringSupport::ToIDFile(output));
    return CmdUtils::ProcessCommand(command) == 0;
}

}  // namespace

GIDCSPSaveAsAction::GIDCSPSaveAsAction() = default;

GIDCSPSaveAsAction::~GIDCSPSaveAsAction() = default;

bool GIDCSPSaveAsAction::SaveAs(const GVPTSaveAsProperties& properties, const GPathName& folder)
{
    const GString none;
    GIDCSPHostRef<ICommand> command(CmdUtils::CreateCommand(cPDFExportCommandClass));
    if (!command) {
        SetError(cVPTPDFExportCommandNotFound, none);
        return false;
    }
    GIDCSPHostRef<IPDFExportPrefs> prefs(command->QueryInterface(cExportPrefsInterface));
    if (!prefs) {
        SetError(cVPTUnableToRetrievePDFExportPrefs, none);
        return false;
    }
    if (prefs->ReadJobOptions(GIDStringSupport::ToIDFile(properties.GetJobOptionsPath())) != 0) {
        SetError(cVPTUnableToReadJobOptions, none);
        return false;
    }
    ApplySettings(prefs.Get(), *properties.GetSettings());

    GIDCSPHostRef<ISysFileData> outputFile(command->QueryInterface(cOutputFileInterface));
    if (!outputFile) {
        SetError(cVPTUnableToRetrieveSystemFileData, none);
        return false;
    }
    GIDCSPHostRef<IDocumentUtils> documentUtils(UtilsBoss::QueryUtils(cDocumentUtilsInterface));
    GIDCSPHostRef<IDocument> document(documentUtils ? documentUtils->QueryFrontDocument() : nullptr);
    if (!document) {
        SetError(cVPTNoCurrentDocument, none);
        return false;
    }

    PMString documentName;
    document->GetName(documentName);
    GString name;
    GIDStringSupport::ToGString(documentName, name);
    // Only the last extension goes: "Brochure.final.indd" gives "Brochure.final".
    const GString leaf = GPathName(name).GetLeafWithoutExtension();
    GPathName output;
    GVPTSaveAsSupport::MakeOutputPath(folder, leaf, output);
    outputFile->Set(GIDStringSupport::ToIDFile(output));

    UIDList pageIDs(GetDataBase(document.Get()));
    GIDCSPHostRef<IPageList> pages(document->QueryInterface(cPagesInterface));
    if (!SelectPages(properties, pages.Get(), pageIDs) || pageIDs.Length() == 0) {
        SetError(cPagesTextID, none);
        return false;
    }
    // A host may hand out a command without a page list; the command cannot
    // run without one.
    GIDCSPHostRef<IOutputPages> outputPages(command->QueryInterface(cPageListInterface));
    if (!outputPages) {
        SetError(cVPTUnableToExecutePDFExport, none);
        return false;
    }
    outputPages->InitializeFrom(pageIDs, prefs->GetPDFExReaderSpreads() == 1 ? kTrue : kFalse);
    outputPages->SetName(documentName);

    GIDCSPHostRef<IUsedFontList> fonts(document->QueryInterface(cFontsInterface));
    if (!fonts) {
        SetError(cVPTCantRetrieveAllFonts, none);
        return false;
    }
    fonts->CollectFonts();
    const int32_t missing = fonts->GetMissingFontCount();
    if (missing > 0) {
        GString list;
        FormatFontList(fonts.Get(), list);
        SetError(missing == 1 ? cVPTFontIsMissing : cVPTFontsAreMissing, list);
        return false;
    }

    if (!ProcessExport(command.Get(), outputFile.Get(), folder, leaf, output)) {
        SetError(cVPTUnableToExecutePDFExport, none);
        return false;
    }
    SetOutputPath(output);
    return true;
}

void GIDCSPSaveAsAction::SetError(int32_t id, const GString& detail)
{
    GLngString message(cVPTPlugInError);
    message.AddStringID(id);
    GString text = message.GetReadableString();
    text += detail;
    SetErrorText(text);
}

void GIDCSPSaveAsAction::FormatFontList(IUsedFontList* fonts, GString& out)
{
    out = GString();
    const int32_t count = fonts->GetMissingFontCount();
    if (count <= 0)
        return;
    out = GString("\n");
    for (int32_t i = 1; i <= count; ++i) {
        GLngString item(GString("    %1. "));
        item.AddInt32(i);
        GString name;
        GIDStringSupport::ToGString(fonts->GetNthMissingFontName(i - 1), name);
        out += item.GetReadableString();
        out += name;
        out += GString("\n");
    }
}
