#pragma once

#include "GTable.h"

class GBuffer;
class GFileType;
class GPathName;
class GString;

// The framework's one way of talking to the user: message boxes, an alert
// whose answer can be remembered, file and folder choosers and password entry.
// This class is also the silent default, answering as a user who declines; a
// user-interface layer installs its own implementation with SetInstance.
//
// The installed instance is owned by the framework. GetInstance and
// SetInstance take no lock: installation belongs to a layer's start and
// shut-down.
class GUserMessage {
public:
    // 0 affirmative (OK, Yes, a file chosen), 1 negative (Cancel, No, nothing
    // chosen).
    enum Result { cOK = 0, cCancel = 1 };

    GUserMessage() = default;
    GUserMessage(const GUserMessage&) = delete;
    GUserMessage& operator=(const GUserMessage&) = delete;

    // The installed instance; a default one is made and installed when none is.
    static const GUserMessage& GetInstance();
    // Deletes the installed instance and installs the given one (null: the
    // next GetInstance makes a default one).
    static void SetInstance(const GUserMessage* instance);
    // True until the first SetInstance, false ever after.
    static bool HasDefaultInstance();

    // The first two texts of each box are its title and its text.
    virtual Result ShowMessage(const GString& title, const GString& text) const;
    virtual void ShowInfoMessage(const GString& title, const GString& text) const;
    virtual void ShowErrorMessage(const GString& title, const GString& text) const;
    virtual Result ShowWarningMessage(const GString& title, const GString& text) const;
    virtual Result ShowYesNoMessage(const GString& title, const GString& text) const;
    // Several files of any of several types.
    virtual Result ShowFileChooserDialog(const GString& title, const GTable<const GFileType*>& types,
                                         GTable<GPathName>& paths) const;
    // Several files of one type.
    virtual Result ShowFileChooserDialog(const GString& title, const GFileType* type,
                                         GTable<GPathName>& paths) const;
    // One file of any of several types.
    virtual Result ShowFileChooserDialog(const GString& title, const GTable<const GFileType*>& types,
                                         GPathName& path) const;
    // One file of one type.
    virtual Result ShowFileChooserDialog(const GString& title, const GFileType* type, GPathName& path) const;
    virtual bool ShowOpenFolder(const GString& title, GPathName& path) const;
    // A file to save to; `name` goes to the implementation unchanged.
    virtual bool ChooseSave(const GString& title, const GString& name, const GFileType* type,
                            GPathName& path) const;
    // An alert the user may ask not to see again: `dontShowAgain` carries the
    // remembered choice in and out; `withCancel` goes to the implementation
    // unchanged.
    virtual Result ShowPreferenceMessage(const GString& title, const GString& text, bool& dontShowAgain,
                                         bool withCancel) const;
    virtual bool ShowPasswordDialog(const GString& title, const GString& text, GBuffer& password) const;
    // Entry of a new password.
    virtual bool CreatePasswordDialog(const GString& title, const GString& text, GString& password) const;

protected:
    virtual ~GUserMessage() = default;

private:
    static const GUserMessage* sInstance;
    static bool sHasDefaultInstance;
};
