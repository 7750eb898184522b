#include "GQUIIntValidator.h"

#include "GQUINumberRules.h"

GQUIIntValidator::GQUIIntValidator(QObject* parent) : QValidator(parent) {}

GQUIIntValidator::GQUIIntValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), mBottom(bottom), mTop(top)
{
}

void GQUIIntValidator::SetRange(int bottom, int top)
{
    mBottom = bottom;
    mTop = top;
}

QValidator::State GQUIIntValidator::validate(QString& text, int&) const
{
    return GQUIValidateIntText(text, mBottom, mTop);
}

void GQUIIntValidator::fixup(QString& text) const
{
    GQUIFixupIntText(text, mBottom, mTop);
}
