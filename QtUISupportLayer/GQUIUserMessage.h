#pragma once
#include "GUserMessage.h"

// The kit's user-message service, which the kit's start installs while no
// other service has been installed: Qt message boxes over the host's wrapper
// (none without a host provider), each centred on the cursor's screen and run
// between the host's modal hooks with the box's handle; the kit's file
// choosers from the home folder, preference alert and password windows. The
// choosers of several files and of a folder stay the base's: they choose
// nothing.
//
// User-interface thread only.
class GQUIUserMessage : public GUserMessage {
public:
    GQUIUserMessage();

    // The warning of whatever service is installed at the time of the call.
    Result ShowMessage(const GString& title, const GString& text) const override;
    // OK and the information icon.
    void ShowInfoMessage(const GString& title, const GString& text) const override;
    // OK and the critical icon.
    void ShowErrorMessage(const GString& title, const GString& text) const override;
    // OK (the default) and Cancel, the warning icon.
    Result ShowWarningMessage(const GString& title, const GString& text) const override;
    // Yes (the default) and No, the question icon.
    Result ShowYesNoMessage(const GString& title, const GString& text) const override;
    using GUserMessage::ShowFileChooserDialog;
    // One existing file, from the home folder.
    Result ShowFileChooserDialog(const GString& title, const GTable<const GFileType*>& types,
                                 GPathName& path) const override;
    Result ShowFileChooserDialog(const GString& title, const GFileType* type,
                                 GPathName& path) const override;
    // A file to save to, proposing name in the home folder.
    bool ChooseSave(const GString& title, const GString& name, const GFileType* type,
                    GPathName& path) const override;
    // An alert with text 1100 on its check box: a checked box and OK set
    // dontShowAgain, after which nothing is shown and 0 is answered.
    Result ShowPreferenceMessage(const GString& title, const GString& text, bool& dontShowAgain,
                                 bool withCancel) const override;
    // The password in the framework's ASCII encoding; empty when cancelled.
    bool ShowPasswordDialog(const GString& title, const GString& text,
                            GBuffer& password) const override;
    bool CreatePasswordDialog(const GString& title, const GString& text,
                              GString& password) const override;

    // An alert with the artwork image and the buttons Yes and No (texts 15
    // and 16): 0 for Yes, else 1.
    Result ShowYesNoMessageWithImage(const GString& title, const GString& text,
                                     const GString& imageName) const;

protected:
    ~GQUIUserMessage() override;
};
