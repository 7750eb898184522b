#include "GQUIDoubleSpinBox.h"

#include "GQUINumberRules.h"
#include "GQUISpinBoxAffixes.h"

GQUIDoubleSpinBox::GQUIDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setRange(-999999999999.0, 999999999999.0);
}

QValidator::State GQUIDoubleSpinBox::validate(QString& text, int&) const
{
    return ApplyBetweenAffixes(text, prefix(), suffix(), [this](QString& rest) {
        return GQUIValidateDoubleText(rest, minimum(), maximum(), decimals());
    });
}

void GQUIDoubleSpinBox::fixup(QString& text) const
{
    ApplyBetweenAffixes(text, prefix(), suffix(), [this](QString& rest) {
        GQUIFixupDoubleText(rest, minimum(), maximum(), decimals());
        return true;
    });
}
