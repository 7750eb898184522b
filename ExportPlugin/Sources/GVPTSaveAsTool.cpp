/*
 * Lets the UI pick an entry, adjust its settings and start an export, then reacts to the outcome.
 * SetOstrane builds the properties. Send broadcasts them on the save-as signal that the action
 * subscribes to. The action later notifies this tool through Update, which either sends the PDF as
 * a job or shows the action's error text.
 */
#include "GVPTSaveAsTool.h"

#include "GSignal.h"
#include "GStringPool.h"
#include "GUserMessage.h"
#include "GVPTSaveAsAction.h"
#include "GVPTSaveAsProperties.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTStringIDs.h"

GVPTSaveAsTool::GVPTSaveAsTool(GVPTSaveAsAction* action, GVPTSaveAsOptions* options)
    : mProperties(nullptr), mAction(action), mOptions(options)
{
    // The tool observes the action; the destructor detaches it again.
    if (mAction)
        mAction->Attach(this, 0);
}

GVPTSaveAsTool::~GVPTSaveAsTool()
{
    if (mAction)
        mAction->Detach(this);
    delete mProperties;
}

void GVPTSaveAsTool::SetOstrane(const GString& name)
{
    // Built before the old properties are deleted, so a constructor that throws leaves the
    // previous entry in place.
    GVPTSaveAsProperties* properties = new GVPTSaveAsProperties(name);
    delete mProperties;
    mProperties = properties;
}

void GVPTSaveAsTool::SetPageRange(const GString& text)
{
    // Without chosen properties the range is dropped.
    if (mProperties)
        mProperties->SetPageRange(text);
}

GZUSPDFSettings* GVPTSaveAsTool::GetSettings() const
{
    return mProperties ? mProperties->GetSettings() : nullptr;
}

void GVPTSaveAsTool::Send()
{
    if (!mProperties)
        return;
    // The signal carries a reference, and the action keeps its own copy in Receive.
    GSignal<GVPTSaveAsProperties>::GetOrCreateSignal(GVPTSaveAsAction::cSaveAsSignal)->Send(*mProperties);
}

void GVPTSaveAsTool::Update(GSubject* subject, int32_t aspect)
{
    // Notifications from any subject other than the tool's own action are ignored.
    if (!mAction || subject != static_cast<GSubject*>(mAction))
        return;
    const GString& title = GStringPool::GetString(cVPTExportToOstraneError);
    if (aspect == GVPTSaveAsAction::cExportSucceeded) {
        // The job takes the tool's entry name and the action's output path.
        const GString ostrane = mProperties ? mProperties->GetOstraneName() : GString();
        if (!GVPTSaveAsSupport::SendJob(ostrane, mAction->GetOutputPath()))
            GUserMessage::GetInstance().ShowErrorMessage(title, GStringPool::GetString(cVPTUnableToLaunchOstrane));
    } else if (aspect == GVPTSaveAsAction::cExportFailed) {
        GUserMessage::GetInstance().ShowErrorMessage(title, mAction->GetErrorText());
    }
}
