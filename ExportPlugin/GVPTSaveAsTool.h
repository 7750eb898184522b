#pragma once
#include <cstdint>

#include "GObserver.h"
#include "GString.h"

class GSubject;
class GVPTSaveAsAction;
class GVPTSaveAsOptions;
class GVPTSaveAsProperties;
class GZUSPDFSettings;

// Stands between the export dialog and the export action for one run of the
// dialog: holds the properties being edited, sends them on signal 106, and
// reports the action's outcome: after a successful export it hands the PDF to
// the printer processor (an error box when none took it), after a failed one
// it shows the action's error text.
class GVPTSaveAsTool : public GObserver {
public:
    // Neither the action nor the options are owned; the tool observes the
    // action while it lives.
    GVPTSaveAsTool(GVPTSaveAsAction* action, GVPTSaveAsOptions* options);
    ~GVPTSaveAsTool() override;
    GVPTSaveAsTool(const GVPTSaveAsTool&) = delete;
    GVPTSaveAsTool& operator=(const GVPTSaveAsTool&) = delete;

    // New properties for the Ostrane, which unpack its package at once; the
    // previous ones are deleted.
    void SetOstrane(const GString& name);
    void SetPageRange(const GString& text);
    // Null before the first SetOstrane.
    GVPTSaveAsProperties* GetProperties() const { return mProperties; }
    GZUSPDFSettings* GetSettings() const;
    GVPTSaveAsOptions* GetOptions() const { return mOptions; }
    GVPTSaveAsAction* GetAction() const { return mAction; }

    // Signal 106 with the edited properties, synchronously: the export runs
    // inside this call. Only after an Ostrane was set.
    void Send();

    // Aspect 11: the job to the printer processor; 12: the error box.
    void Update(GSubject* subject, int32_t aspect) override;
    using GObserver::Update;

private:
    GVPTSaveAsProperties* mProperties;
    GVPTSaveAsAction* mAction;
    GVPTSaveAsOptions* mOptions;
};
