/*
 * Holds the process-wide message presenter and supplies a default one whose dialogs show nothing:
 * choices come back as cancel, and output arguments are cleared or left as they were. GetInstance
 * creates the default on first use, and SetInstance replaces whatever is installed.
 */
#include "GUserMessage.h"

#include "GBuffer.h"
#include "GPathName.h"
#include "GString.h"

const GUserMessage* GUserMessage::sInstance = nullptr;
bool GUserMessage::sHasDefaultInstance = true;

const GUserMessage& GUserMessage::GetInstance()
{
    if (!sInstance)
        sInstance = new GUserMessage;
    return *sInstance;
}

void GUserMessage::SetInstance(const GUserMessage* instance)
{
    // Any call marks the instance as replaced, even one that passes the current instance or null.
    sHasDefaultInstance = false;
    // Passing the installed instance returns here, so it is not deleted while still in use.
    if (instance == sInstance)
        return;
    // The previous presenter, default or not, is deleted, and the one passed in is owned from now
    // on.
    delete sInstance;
    sInstance = instance;
}

bool GUserMessage::HasDefaultInstance()
{
    return sHasDefaultInstance;
}

GUserMessage::Result GUserMessage::ShowMessage(const GString&, const GString&) const
{
    return cCancel;
}

void GUserMessage::ShowInfoMessage(const GString&, const GString&) const {}

void GUserMessage::ShowErrorMessage(const GString&, const GString&) const {}

GUserMessage::Result GUserMessage::ShowWarningMessage(const GString&, const GString&) const
{
    return cCancel;
}

GUserMessage::Result GUserMessage::ShowYesNoMessage(const GString&, const GString&) const
{
    return cCancel;
}

GUserMessage::Result GUserMessage::ShowFileChooserDialog(const GString&, const GTable<const GFileType*>&,
                                                         GTable<GPathName>& paths) const
{
    // The list forms empty paths so that callers see no chosen files; the single-path forms below
    // leave their path as given.
    paths.RemoveAll();
    return cCancel;
}

GUserMessage::Result GUserMessage::ShowFileChooserDialog(const GString&, const GFileType*,
                                                         GTable<GPathName>& paths) const
{
    paths.RemoveAll();
    return cCancel;
}

GUserMessage::Result GUserMessage::ShowFileChooserDialog(const GString&, const GTable<const GFileType*>&,
                                                         GPathName&) const
{
    return cCancel;
}

GUserMessage::Result GUserMessage::ShowFileChooserDialog(const GString&, const GFileType*, GPathName&) const
{
    return cCancel;
}

bool GUserMessage::ShowOpenFolder(const GString&, GPathName&) const
{
    return false;
}

bool GUserMessage::ChooseSave(const GString&, const GString&, const GFileType*, GPathName&) const
{
    return false;
}

GUserMessage::Result GUserMessage::ShowPreferenceMessage(const GString&, const GString&, bool&, bool) const
{
    // Unlike the other dialogs, the default preference message answers cOK and leaves the flag
    // untouched.
    return cOK;
}

bool GUserMessage::ShowPasswordDialog(const GString&, const GString&, GBuffer& password) const
{
    // The password outputs are cleared before false is returned, so no earlier contents remain.
    password.Clear();
    return false;
}

bool GUserMessage::CreatePasswordDialog(const GString&, const GString&, GString& password) const
{
    password.Clear();
    return false;
}
