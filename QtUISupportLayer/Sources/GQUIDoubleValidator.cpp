#include "GQUIDoubleValidator.h"

#include "GQUINumberRules.h"

GQUIDoubleValidator::GQUIDoubleValidator(QObject* parent) : QValidator(parent) {}

GQUIDoubleValidator::GQUIDoubleValidator(double bottom, double top, int decimals, QObject* parent)
    : QValidator(parent), mBottom(bottom), mTop(top), mDecimals(decimals)
{
}

void GQUIDoubleValidator::SetRange(double bottom, double top)
{
    mBottom = bottom;
    mTop = top;
}

QValidator::State GQUIDoubleValidator::validate(QString& text, int&) const
{
    return GQUIValidateDoubleText(text, mBottom, mTop, mDecimals);
}

void GQUIDoubleValidator::fixup(QString& text) const
{
    GQUIFixupDoubleText(text, mBottom, mTop, mDecimals);
}
