#include "GQUIActionsMenu.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "GQStringSupport.h"

namespace {

constexpr int32_t cActionsText = 2100;
constexpr int cIndicatorRoom = 10;

}  // namespace

GQUIActionsMenu::GQUIActionsMenu(QWidget* parent) : QToolButton(parent)
{
    QFont underlined;
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette palette = QApplication::palette(this);
    palette.setColor(QPalette::ButtonText, QColor(123, 90, 255, 255));
    setPalette(palette);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setText(GQStringSupport::StringIDToQString(cActionsText));
    setIconSize(QSize(10, 10));
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral(
        "QToolButton { border: none } QToolButton::menu-indicator { "
        "height:10;width:10;subcontrol-position: right center; }"));
}

QSize GQUIActionsMenu::minimumSizeHint() const
{
    return sizeHint() + QSize(cIndicatorRoom, 0);
}
