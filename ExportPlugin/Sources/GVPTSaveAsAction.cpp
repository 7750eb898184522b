/*
 * Runs an export when the save-as signal arrives and tells its observers how it went. Receive
 * keeps its own copy of the sent properties. ExecuteReporting turns any exception from Execute
 * into error text and false. Notify passes cExportSucceeded or cExportFailed to observers such as
 * the tool, which then read GetErrorText or the output path.
 */
#include "GVPTSaveAsAction.h"

#include <QObject>

#include <exception>

#include "GException.h"
#include "GLngString.h"
#include "GQStringSupport.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTStringIDs.h"

GVPTSaveAsAction::GVPTSaveAsAction()
    : GVPTAbstractAction(GQStringSupport::ToGString(QObject::tr("Export to Ostrane..."), true),
                         GQStringSupport::ToGString(QObject::tr("Export to Ostrane"), true)),
      mProperties(nullptr)
{
    // Paired with the UnSubscribe in the destructor, so no signal reaches a destroyed action.
    Subscribe(cSaveAsSignal);
}

GVPTSaveAsAction::~GVPTSaveAsAction()
{
    UnSubscribe(cSaveAsSignal);
    delete mProperties;
}

const GString& GVPTSaveAsAction::GetErrorText() const
{
    return mErrorText;
}

void GVPTSaveAsAction::SetOutputPath(const GPathName& path)
{
    if (mOutputPath != path)
        mOutputPath = path;
}

void GVPTSaveAsAction::Receive(int32_t signalID, const GVPTSaveAsProperties& properties)
{
    // The copy is made before the old one is deleted, so a copy that throws leaves mProperties as
    // it was. The properties are kept even for another signal or an empty name; only the export is
    // skipped.
    GVPTSaveAsProperties* copy = new GVPTSaveAsProperties(properties);
    delete mProperties;
    mProperties = copy;
    mOstraneName = mProperties->GetOstraneName();
    if (signalID != cSaveAsSignal || mOstraneName.IsEmpty())
        return;
    Notify(ExecuteReporting() ? cExportSucceeded : cExportFailed);
}

// Every exception becomes error text and false, so Receive always notifies an outcome.
bool GVPTSaveAsAction::ExecuteReporting()
{
    try {
        return Execute();
    } catch (const GException& exception) {
        mErrorText = exception.GetDescription();
    } catch (const std::exception& exception) {
        mErrorText = GString(exception.what());
    } catch (...) {
        GLngString message(cVPTPlugInError);
        message.AddString(GString("unknown exception"));
        mErrorText = message.GetReadableString();
    }
    return false;
}

bool GVPTSaveAsAction::Execute()
{
    // mOstraneName is set only in Receive, together with mProperties, so past this check
    // mProperties is not null.
    if (mOstraneName.IsEmpty())
        return false;
    const GPathName folder =
        GVPTSaveAsSupport::GetUserTempFolder() / GPathName(GVPTSaveAsSupport::MakeSafePathComponent(mOstraneName));
    GPathName jobOptions;
    // The job options here only show that the package yields them; if it does not, the export
    // stops with a message naming the entry.
    if (!GVPTSaveAsSupport::ExtractJobOptionsFor(mOstraneName, jobOptions)) {
        GLngString message(cVPTUnableToRetrievePDFSetting);
        message.AddString(mOstraneName);
        mErrorText = message.GetReadableString();
        return false;
    }
    return SaveAs(*mProperties, folder);
}
