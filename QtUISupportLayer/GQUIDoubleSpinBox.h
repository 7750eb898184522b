#pragma once
#include <QDoubleSpinBox>

// A decimal spin box over -999999999999..999999999999 that checks typed text
// by the kit's decimal rule (GQUINumberRules.h) with its own decimals and
// range, around its prefix and suffix. Numbers convert in the C locale, the
// rule's: under a decimal-comma default locale the base would read "7.25" as
// 725. Text to value and value to text are the base's.
//
// A field given a least width keeps exactly that width unless the widest
// text its range, decimals, prefix and suffix can show needs more in its
// current font; then it is that much wider. It follows later changes of
// range, decimals, affixes and font.
class GQUIDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit GQUIDoubleSpinBox(QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

    // Fixes the width as above; 0 (the default) leaves sizing to the base.
    void SetLeastWidth(int width);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The texts of the range's ends, with the affixes.
    QStringList WidestTexts() const;

    int mLeastWidth = 0;
};
