/*
 * Shows the kit's user messages as Qt message boxes, each parented to the host's widget, with the
 * title and text converted to QString.
 */
#include "GCSPUUserMessage.h"

#include <QMessageBox>

#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GString.h"

void GCSPUUserMessage::ShowInfoMessage(const GString& title, const GString& text) const
{
    QMessageBox::information(GQUILayer::GetHostParentWidget(), GQStringSupport::ToQString(title),
                             GQStringSupport::ToQString(text), QMessageBox::Ok);
}

void GCSPUUserMessage::ShowErrorMessage(const GString& title, const GString& text) const
{
    QMessageBox::critical(GQUILayer::GetHostParentWidget(), GQStringSupport::ToQString(title),
                          GQStringSupport::ToQString(text), QMessageBox::Ok);
}

GUserMessage::Result GCSPUUserMessage::ShowWarningMessage(const GString& title,
                                                          const GString& text) const
{
    // NoButton as the default leaves Qt to choose the default button itself.
    const QMessageBox::StandardButton pressed = QMessageBox::warning(
        GQUILayer::GetHostParentWidget(), GQStringSupport::ToQString(title),
        GQStringSupport::ToQString(text), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    // Only Ok counts as agreement; any other result, such as Cancel or closing the box, becomes
    // cCancel.
    return pressed == QMessageBox::Ok ? cOK : cCancel;
}
