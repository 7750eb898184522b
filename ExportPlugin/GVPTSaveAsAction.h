#pragma once
#include <cstdint>

#include "GPathName.h"
#include "GReceiver.h"
#include "GString.h"
#include "GSubject.h"
#include "GVPTAbstractAction.h"
#include "GVPTSaveAsProperties.h"

// The export action: receives the export properties chosen in the dialog on
// signal 106, checks once more that the Ostrane's package yields its job
// options, lets the host-specific subclass write the PDF (SaveAs) into
// <temporary folder>/<logon name>/<Ostrane name>, and tells its observers
// the outcome: aspect 11 when the export succeeded, 12 when it failed (the
// error text then says why).
//
// Nothing is thrown out of Receive: an exception of the export becomes the
// error text and aspect 12, like any failed export.
class GVPTSaveAsAction : public GVPTAbstractAction,
                         public GReceiver<GVPTSaveAsProperties>,
                         public GSubject {
public:
    enum : int32_t { cSaveAsSignal = 106, cExportSucceeded = 11, cExportFailed = 12 };

    // Menu text "Export to Ostrane...", name "Export to Ostrane" (translated
    // in the context "QObject"); subscribes to signal 106.
    GVPTSaveAsAction();
    ~GVPTSaveAsAction() override;

    const GString& GetErrorText() const override;
    bool Execute() override;
    // Writes the PDF of the held properties into the folder; sets the output
    // path on success and the error text on failure.
    virtual bool SaveAs(const GVPTSaveAsProperties& properties, const GPathName& outputFolder) = 0;

    // Keeps a copy of the properties for every signal; for 106 and a named
    // Ostrane, runs the export and notifies 11 or 12.
    void Receive(int32_t signalID, const GVPTSaveAsProperties& properties) override;

    // Observers attach to the subject (the receiver's bookkeeping has
    // functions of these names too).
    using GSubject::Attach;
    using GSubject::Detach;

    const GPathName& GetOutputPath() const { return mOutputPath; }
    const GString& GetOstraneName() const { return mOstraneName; }
    // The copy of the last properties received; null before any.
    const GVPTSaveAsProperties* GetProperties() const { return mProperties; }

protected:
    void SetOutputPath(const GPathName& path);
    void SetErrorText(const GString& text) { mErrorText = text; }

private:
    // Execute, with whatever it throws turned into the error text.
    bool ExecuteReporting();

    GString mErrorText;
    GString mOstraneName;
    GPathName mOutputPath;
    GVPTSaveAsProperties* mProperties;
};
