#include "GQUIUserMessage.h"

#include <QMessageBox>

#include "GBuffer.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUICreatePasswordDialog.h"
#include "GQUIFileChooser.h"
#include "GQUILayer.h"
#include "GQUIMessageBoxRun.h"
#include "GQUIPasswordWindow.h"
#include "GQUIPrefAlertDialogTemplate.h"
#include "GQUIShowAlert.h"
#include "GString.h"
#include "GStringPool.h"
#include "GTriState.h"

namespace {

// A message box of the service: the host's wrapper as parent, closing it
// never ends the application. The button pressed.
QMessageBox::StandardButton RunBox(const GString& title, const GString& text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton,
                                   QMessageBox::Icon icon)
{
    QMessageBox box(GQUILayer::GetHostParentWidget());
    box.setWindowTitle(GQStringSupport::ToQString(title));
    box.setText(GQStringSupport::ToQString(text));
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    box.setIcon(icon);
    box.setAttribute(Qt::WA_QuitOnClose, false);
    GQUIMessageBoxRun::Run(box);
    return box.standardButton(box.clickedButton());
}

}  // namespace

GQUIUserMessage::GQUIUserMessage() = default;

GQUIUserMessage::~GQUIUserMessage() = default;

GUserMessage::Result GQUIUserMessage::ShowMessage(const GString& title, const GString& text) const
{
    return GUserMessage::GetInstance().ShowWarningMessage(title, text);
}

void GQUIUserMessage::ShowInfoMessage(const GString& title, const GString& text) const
{
    RunBox(title, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information);
}

void GQUIUserMessage::ShowErrorMessage(const GString& title, const GString& text) const
{
    RunBox(title, text, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical);
}

GUserMessage::Result GQUIUserMessage::ShowWarningMessage(const GString& title,
                                                         const GString& text) const
{
    const QMessageBox::StandardButton pressed =
        RunBox(title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
               QMessageBox::Warning);
    return pressed == QMessageBox::Ok ? cOK : cCancel;
}

GUserMessage::Result GQUIUserMessage::ShowYesNoMessage(const GString& title,
                                                       const GString& text) const
{
    const QMessageBox::StandardButton pressed =
        RunBox(title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
               QMessageBox::Question);
    return pressed == QMessageBox::Yes ? cOK : cCancel;
}

GUserMessage::Result GQUIUserMessage::ShowFileChooserDialog(
    const GString& title, const GTable<const GFileType*>& types, GPathName& path) const
{
    return GQUIFileChooser::ChooseOpenFile(path, title, types, GPathName()) ? cOK : cCancel;
}

GUserMessage::Result GQUIUserMessage::ShowFileChooserDialog(const GString& title,
                                                            const GFileType* type,
                                                            GPathName& path) const
{
    return GQUIFileChooser::ChooseOpenFile(path, title, type, GPathName()) ? cOK : cCancel;
}

bool GQUIUserMessage::ChooseSave(const GString& title, const GString& name,
                                 const GFileType* type, GPathName& path) const
{
    return GQUIFileChooser::ChooseSaveFile(path, title, name, type);
}

GUserMessage::Result GQUIUserMessage::ShowPreferenceMessage(const GString& title,
                                                            const GString& text,
                                                            bool& dontShowAgain,
                                                            bool withCancel) const
{
    if (dontShowAgain)
        return cOK;
    GTriState answer = cTriStateAsk;
    const bool accepted = GQUIShowPrefAlert(
        title, text, GStringPool::GetString(11), GStringPool::GetString(12),
        GStringPool::GetString(1100), withCancel, true, false, answer);
    if (answer == cTriStateYes)
        dontShowAgain = true;
    return accepted ? cOK : cCancel;
}

bool GQUIUserMessage::ShowPasswordDialog(const GString& title, const GString& text,
                                         GBuffer& password) const
{
    return GQUIRunPasswordWindow(title, text, password);
}

bool GQUIUserMessage::CreatePasswordDialog(const GString& title, const GString& text,
                                           GString& password) const
{
    return GQUIRunCreatePasswordDialog(title, text, password);
}

GUserMessage::Result GQUIUserMessage::ShowYesNoMessageWithImage(const GString& title,
                                                                const GString& text,
                                                                const GString& imageName) const
{
    const int answer = GQUIShowAlert(title, text, imageName, GStringPool::GetString(15),
                                     GStringPool::GetString(16), GString(), GString());
    return answer == 1 ? cOK : cCancel;
}
