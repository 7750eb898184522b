#pragma once
#include <QList>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QStringList>

// An integer field in base units whose quantity has named units with integer
// multipliers (seconds, minutes, hours; bytes, KB, MB): the user types a
// number and optionally a unit name; the field shows each value in the
// largest unit that divides it, and steps by the unit shown.
//
// The caller gives at least one name and one positive factor per name, in
// ascending order. Names match as plain text (a "." in a name is a point).
// Products of a number or a step count and a factor are worked out in 64
// bits and held within the range: 0 up to the largest multiple of the last
// factor that fits 32 bits.
class GQUIMeasurementUnitSpinBox : public QSpinBox {
    Q_OBJECT

public:
    GQUIMeasurementUnitSpinBox(const QStringList& names, const QList<int>& factors,
                               Qt::CaseSensitivity caseSensitivity, QWidget* parent);

    QValidator::State validate(QString& text, int& position) const override;
    void stepBy(int steps) override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    // The index of the first name equal to `name`, else 0.
    int UnitIndexOf(const QString& name) const;
    qint64 ClampToRange(qint64 value) const;

    QStringList mNames;
    QList<int> mFactors;
    QRegExpValidator mValidator;
    Qt::CaseSensitivity mCaseSensitivity;
    bool mFirstFactorIsOne;
};
