/*
 * Holds one export's settings: the name, the extracted job-options path, an owned preference
 * module filled from the package, settings built over that module, and an optional page range.
 */
#include "GVPTSaveAsProperties.h"

#include "GPrefMemoryModule.h"
#include "GVPTSaveAsSupport.h"
#include "GZUSPDFSettings.h"

GVPTSaveAsProperties::GVPTSaveAsProperties(const GString& ostraneName)
    : mOstraneName(ostraneName),
      mProjectSettings(new GPrefMemoryModule),
      mSettings(new GZUSPDFSettings(mProjectSettings)),
      mHasPageRange(false)
{
    // A throwing constructor runs no destructor, so the two owned objects are freed here before
    // the exception goes on.
    try {
        GVPTSaveAsSupport::UnpackPackageFor(mOstraneName, mJobOptionsPath, mProjectSettings);
    } catch (...) {
        delete mSettings;
        delete mProjectSettings;
        throw;
    }
}

// Copies deeply. The copy gets a fresh module and settings and takes the other's preferences
// through UpdateWith, so two objects never share a module.
GVPTSaveAsProperties::GVPTSaveAsProperties(const GVPTSaveAsProperties& other)
    : mOstraneName(other.mOstraneName),
      mJobOptionsPath(other.mJobOptionsPath),
      mProjectSettings(new GPrefMemoryModule),
      mSettings(new GZUSPDFSettings(mProjectSettings)),
      mHasPageRange(other.mHasPageRange),
      mPageRange(other.mPageRange)
{
    mProjectSettings->UpdateWith(other.mProjectSettings);
}

GVPTSaveAsProperties::~GVPTSaveAsProperties()
{
    try {
        mProjectSettings->FlushPrefs();
    } catch (...) {
        // A memory module's flush only copies; nothing may leave a destructor.
    }
    // The settings are built over the module, so they go first.
    delete mSettings;
    delete mProjectSettings;
}

GPrefModule* GVPTSaveAsProperties::GetProjectSettings() const
{
    return mProjectSettings;
}

void GVPTSaveAsProperties::SetPageRange(const GString& text)
{
    // The flag separates a range that was set, even an empty text, from no range at all.
    mHasPageRange = true;
    mPageRange = text;
}
