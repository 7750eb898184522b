#pragma once
#include "GPathName.h"
#include "GString.h"

class GPrefMemoryModule;
class GPrefModule;
class GZUSPDFSettings;

// Everything one export needs besides the host's document: the chosen
// Ostrane, the job options unpacked from its package, the package's project
// settings (with their bleed and marks accessor) and the page range. Also the
// message of signal 106, with which the export dialog hands it to the export
// action.
class GVPTSaveAsProperties {
public:
    // Unpacks the Ostrane's package at once; a failed unpacking leaves what
    // it got (possibly no job options and default settings).
    explicit GVPTSaveAsProperties(const GString& ostraneName);
    // Its own settings module, filled with the other's groups.
    GVPTSaveAsProperties(const GVPTSaveAsProperties& other);
    GVPTSaveAsProperties& operator=(const GVPTSaveAsProperties&) = delete;
    ~GVPTSaveAsProperties();

    const GString& GetOstraneName() const { return mOstraneName; }
    // Empty when no job options were extracted.
    const GPathName& GetJobOptionsPath() const { return mJobOptionsPath; }
    GPrefModule* GetProjectSettings() const;
    GZUSPDFSettings* GetSettings() const { return mSettings; }

    // When set, only the pages the text names are exported.
    bool HasPageRange() const { return mHasPageRange; }
    GString GetPageRange() const { return mPageRange; }
    void SetPageRange(const GString& text);

private:
    GString mOstraneName;
    GPathName mJobOptionsPath;
    GPrefMemoryModule* mProjectSettings;
    GZUSPDFSettings* mSettings;
    bool mHasPageRange;
    GString mPageRange;
};
