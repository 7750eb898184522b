#include "GQUIDoubleSpinBox.h"

#include <algorithm>

#include "GQUINumberRules.h"
#include "GQUISpinBoxAffixes.h"
#include "GQUISpinBoxWidth.h"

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

void GQUIDoubleSpinBox::SetLeastWidth(int width)
{
    mLeastWidth = std::max(0, width);
    GQUISpinBoxWidth::SetLeastWidth(*this, mLeastWidth);
}

QStringList GQUIDoubleSpinBox::WidestTexts() const
{
    return {prefix() + textFromValue(minimum()) + suffix(), prefix() + textFromValue(maximum()) + suffix()};
}

QSize GQUIDoubleSpinBox::sizeHint() const
{
    return GQUISpinBoxWidth::Fitted(QDoubleSpinBox::sizeHint(), mLeastWidth, *this, WidestTexts());
}

QSize GQUIDoubleSpinBox::minimumSizeHint() const
{
    return GQUISpinBoxWidth::Fitted(QDoubleSpinBox::minimumSizeHint(), mLeastWidth, *this, WidestTexts());
}

void GQUIDoubleSpinBox::changeEvent(QEvent* event)
{
    QDoubleSpinBox::changeEvent(event);
    if (GQUISpinBoxWidth::ChangesWidth(*event))
        updateGeometry();
}
