#pragma once
#include <QDoubleSpinBox>

// A decimal spin box over -999999999999..999999999999 that checks typed text
// by the kit's decimal rule (GQUINumberRules.h) with its own decimals and
// range, around its prefix and suffix. Numbers convert in the C locale, the
// rule's: under a decimal-comma default locale the base would read "7.25" as
// 725. Text to value and value to text are the base's.
class GQUIDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit GQUIDoubleSpinBox(QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};
