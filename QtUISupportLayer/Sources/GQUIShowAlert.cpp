#include "GQUIShowAlert.h"

#include <QMessageBox>
#include <QPushButton>

#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUIMessageBoxRun.h"
#include "GQUISupport.h"
#include "GString.h"

namespace {

void SetIcon(QMessageBox& box, int iconKind, const QPixmap& pixmap)
{
    switch (iconKind) {
    case 1: box.setIcon(QMessageBox::Critical); break;
    case 2: box.setIcon(QMessageBox::Warning); break;
    case 3: box.setIcon(QMessageBox::Information); break;
    case 4: box.setIconPixmap(pixmap); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
}

void SetCaption(QMessageBox& box, QMessageBox::StandardButton which, const GString& caption)
{
    if (!caption.IsEmpty())
        box.button(which)->setText(GQStringSupport::ToQString(caption));
}

int ResultOf(QMessageBox::StandardButton pressed)
{
    switch (pressed) {
    case QMessageBox::Yes: return 1;
    case QMessageBox::No: return 2;
    case QMessageBox::YesToAll: return 3;
    case QMessageBox::Cancel: return 4;
    default: return 0;
    }
}

}  // namespace

int GQUIShowAlert(const GString& title, const GString& text, int iconKind,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption,
                  const QPixmap& pixmap)
{
    QMessageBox box(GQUILayer::GetHostParentWidget());
    box.setWindowTitle(GQStringSupport::ToQString(title));
    box.setText(GQStringSupport::ToQString(text));
    QMessageBox::StandardButtons buttons = QMessageBox::Yes;
    if (!noCaption.IsEmpty())
        buttons |= QMessageBox::No;
    if (!otherCaption.IsEmpty())
        buttons |= QMessageBox::YesToAll;
    if (!cancelCaption.IsEmpty())
        buttons |= QMessageBox::Cancel;
    box.setStandardButtons(buttons);
    SetIcon(box, iconKind, pixmap);
    SetCaption(box, QMessageBox::Yes, yesCaption);
    box.setDefaultButton(QMessageBox::Yes);
    if (!noCaption.IsEmpty()) {
        SetCaption(box, QMessageBox::No, noCaption);
        box.setEscapeButton(QMessageBox::No);
    }
    SetCaption(box, QMessageBox::YesToAll, otherCaption);
    SetCaption(box, QMessageBox::Cancel, cancelCaption);

    GQUIMessageBoxRun::Run(box);
    return ResultOf(box.standardButton(box.clickedButton()));
}

int GQUIShowAlert(const GString& title, const GString& text, int iconKind,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption)
{
    return GQUIShowAlert(title, text, iconKind, yesCaption, noCaption, otherCaption,
                         cancelCaption, QPixmap());
}

int GQUIShowAlert(const GString& title, const GString& text, const GString& imageName,
                  const GString& yesCaption, const GString& noCaption,
                  const GString& otherCaption, const GString& cancelCaption)
{
    const QPixmap pixmap(GQUISupport::GetArtworkFilePath(GQStringSupport::ToQString(imageName)));
    return GQUIShowAlert(title, text, 4, yesCaption, noCaption, otherCaption, cancelCaption,
                         pixmap);
}
