/*
 * A frame that paints itself in one solid colour. A double-click on it lets the user pick a new
 * colour in a dialog. The colour is kept as a QColor and converted to and from GScreenColor at
 * each access. SetColor stores the colour and signals only when it differs. GQUIPickColor runs a
 * Qt colour dialog modally between the host's begin and end hooks, and falls back to the initial
 * colour when no valid colour comes back.
 */
#include "GQUIColorPatch.h"

#include <QColorDialog>
#include <QPainter>

#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUISupport.h"

GQUIColorPatch::GQUIColorPatch(const GString& dialogTitle, int minimumWidth, int minimumHeight)
    : QFrame(nullptr), mMinimumSizeHint(minimumWidth, minimumHeight), mDialogTitle(dialogTitle)
{
}

void GQUIColorPatch::SetSizeHint(const QSize& size)
{
    mSizeHint = size;
    updateGeometry();
}

GScreenColor GQUIColorPatch::GetColor() const
{
    return GQUISupport::ToGScreenColor(mColor);
}

void GQUIColorPatch::SetColor(const GScreenColor& color)
{
    // The comparison is made in GScreenColor terms, so setting the same colour emits nothing and
    // does not repaint.
    if (color == GetColor())
        return;
    GQUISupport::SetQColor(mColor, color);
    emit ColorChanged();
    update();
}

void GQUIColorPatch::mouseDoubleClickEvent(QMouseEvent*)
{
    const GScreenColor current = GetColor();
    SetColor(GQUIPickColor(mDialogTitle, current));
    // Announced whatever the dialog gave: a change is heard twice.
    emit ColorChanged();
    update();
}

void GQUIColorPatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unset colour paints as GetColor reports it: black.
    painter.fillRect(rect(), mColor.isValid() ? mColor : QColor(Qt::black));
}

GScreenColor GQUIPickColor(const GString& title, const GScreenColor& initial)
{
    // The dialog is parented to the host's widget and lives on the stack only for the length of
    // the call.
    QColorDialog dialog(GQUILayer::GetHostParentWidget());
    dialog.setWindowTitle(GQStringSupport::ToQString(title));
    QColor start;
    GQUISupport::SetQColor(start, initial);
    dialog.setCurrentColor(start);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The hooks receive the dialog's native handle before exec starts and after it returns, so the
    // host sees the whole modal run.
    const HWND handle = GQUINativeWindow::GetHandle(&dialog);
    GQUILayer::CallModalBeginHook(handle);
    dialog.exec();
    const QColor selected = dialog.selectedColor();
    GQUILayer::CallModalEndHook(handle);
    // When the dialog yields no valid colour, as when it is cancelled, the initial colour is
    // returned unchanged.
    return selected.isValid() ? GQUISupport::ToGScreenColor(selected) : initial;
}
