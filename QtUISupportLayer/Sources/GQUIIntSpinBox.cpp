#include "GQUIIntSpinBox.h"

#include <limits>

#include "GQUINumberRules.h"
#include "GQUISpinBoxAffixes.h"

GQUIIntSpinBox::GQUIIntSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setLocale(QLocale::c());
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

QValidator::State GQUIIntSpinBox::validate(QString& text, int&) const
{
    return ApplyBetweenAffixes(text, prefix(), suffix(), [this](QString& rest) {
        return GQUIValidateIntText(rest, minimum(), maximum());
    });
}

void GQUIIntSpinBox::fixup(QString& text) const
{
    ApplyBetweenAffixes(text, prefix(), suffix(), [this](QString& rest) {
        GQUIFixupIntText(rest, minimum(), maximum());
        return true;
    });
}
