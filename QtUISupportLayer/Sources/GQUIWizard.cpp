/*
 * Provides an application-modal wizard under the given or host parent, without a context-help
 * button and with the title set. When the artwork file loads, it is shown as the watermark scaled
 * to 310 pixels high. RunModal brackets exec with the host's modal begin and end hooks, passing
 * both the same native handle.
 */
#include "GQUIWizard.h"

#include <QIcon>
#include <QPixmap>

#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUISupport.h"

namespace {

constexpr int cPictureHeight = 310;

QWidget* ParentOrHost(QWidget* parent)
{
    return parent ? parent : GQUILayer::GetHostParentWidget();
}

}  // namespace

GQUIWizard::GQUIWizard(const GString& title, QWidget* parent)
    : QWizard(ParentOrHost(parent), Qt::WindowFlags())
{
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    // Changing the flags may drop the icon on some platforms.
    const QIcon icon = windowIcon();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(icon);
    setWindowTitle(GQStringSupport::ToQString(title));
    setSizeGripEnabled(true);
    const QPixmap picture(
        GQUISupport::GetArtworkFilePath(QStringLiteral("GQUIWizardWin620x440.bmp")));
    // A missing or unreadable file leaves the wizard without a watermark.
    if (!picture.isNull())
        setPixmap(QWizard::WatermarkPixmap,
                  picture.scaledToHeight(cPictureHeight, Qt::SmoothTransformation));
}

int GQUIWizard::RunModal()
{
    const HWND handle = GQUINativeWindow::GetHandle(this);
    GQUILayer::CallModalBeginHook(handle);
    const int result = exec();
    GQUILayer::CallModalEndHook(handle);
    return result;
}
