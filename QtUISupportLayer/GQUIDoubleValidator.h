#pragma once
#include <QValidator>

// A line edit's validator by the kit's decimal rule (GQUINumberRules.h). New
// limits and decimals count from the next validation on; nothing is
// validated again when they change.
class GQUIDoubleValidator : public QValidator {
    Q_OBJECT

public:
    // -999999999999..999999999999 with 14 decimals.
    explicit GQUIDoubleValidator(QObject* parent);
    GQUIDoubleValidator(double bottom, double top, int decimals, QObject* parent);

    double GetBottom() const { return mBottom; }
    void SetBottom(double bottom) { mBottom = bottom; }
    double GetTop() const { return mTop; }
    void SetTop(double top) { mTop = top; }
    void SetRange(double bottom, double top);
    int GetDecimals() const { return mDecimals; }
    void SetDecimals(int decimals) { mDecimals = decimals; }

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    double mBottom = -999999999999.0;
    double mTop = 999999999999.0;
    int mDecimals = 14;
};
