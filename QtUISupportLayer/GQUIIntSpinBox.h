#pragma once
#include <QSpinBox>

// An integer spin box over the whole 32-bit range that checks typed text by
// the kit's integer rule (GQUINumberRules.h), around its prefix and suffix.
// Numbers convert in the C locale. Text to value and value to text are the
// base's.
class GQUIIntSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit GQUIIntSpinBox(QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};
