#pragma once
#include "GDict.h"
#include "GPathName.h"
#include "GString.h"

// A read-only copy of an Ostrane's job options in the host's own folder of
// PDF export settings, so that the host's PDF export lists them:
// <user's application data>/"Adobe"/"Adobe PDF"/"Settings", worked out once
// for the life of the module. The copy gets a new, uniquely numbered name
// from "Quorvel_Ostrane_PDF.joboptions" and is removed when the object goes.
// Nothing is thrown: a failure is kept as the error text.
class GVPTJobOptionsCopy {
public:
    // Creates the uniquely named file and copies the job options onto it.
    explicit GVPTJobOptionsCopy(const GPathName& jobOptions);
    ~GVPTJobOptionsCopy();
    GVPTJobOptionsCopy(const GVPTJobOptionsCopy&) = delete;
    GVPTJobOptionsCopy& operator=(const GVPTJobOptionsCopy&) = delete;

    // Whether a copy into the folder was started (its unique file was made).
    bool IsCopied() const { return mCopied; }
    // The copy's path; empty when its file could not be made.
    const GPathName& GetPath() const { return mPath; }
    // The description of the exception that stopped the copy, else empty.
    const GString& GetErrorText() const { return mErrorText; }
    // The copy's leaf without extension; in square brackets when the file is
    // not writable (as after a successful copy).
    GString GetDisplayName() const;

    // The host's PDF settings folder.
    static const GPathName& GetHostSettingsFolder();

private:
    // Copies onto the made file and makes it read-only (owner read only);
    // false when that failed or raised (the description kept).
    bool Copy(const GPathName& jobOptions);

    bool mCopied;
    GPathName mPath;
    GString mErrorText;
};

// Ostrane names and their copies, as SyncJobOptionsCopies keeps them.
typedef GDict<GString, GVPTJobOptionsCopy*> GVPTJobOptionsCopies;
