#pragma once
#include <QDoubleSpinBox>
#include <QRegExpValidator>
#include <QString>

#include "GEmptyMessage.h"
#include "GReceiver.h"

// The kit's length field. The user types a short expression of lengths
// (GQUIUnitExpression: "12 mm + 3 pt", "2in/3"); the field holds points and
// shows them in the framework's default unit, rewriting itself, its
// decimals and its step when that unit changes (signal 105). The value
// changes only when editing ends; ValueChanged tells of every change.
//
// A text that is no length can be forced into the field (forceText,
// forceValue with NaN, clear); it stays shown, and reads as 0, until the
// user types something else or the value changes.
//
// No buttons, so no stepping, unless the caller gives it buttons. Numbers
// convert in the C locale. User-interface thread only.
//
// A typed length is held rounded to the field's decimals of a point, as the
// base holds a set one.
class GQUIUnitSpinBox : public QDoubleSpinBox, public GReceiver<GEmptyMessage> {
    Q_OBJECT

public:
    explicit GQUIUnitSpinBox(QWidget* parent);
    ~GQUIUnitSpinBox() override;

    QValidator::State validate(QString& text, int& position) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    // Preferences changed: follow the default unit.
    void Receive(int32_t id, const GEmptyMessage& message) override;

signals:
    void ValueChanged(double inValue);

public slots:
    // Holds 0 and shows nothing.
    void clear() override;
    // NaN shows "nan" and keeps the value; any other number is set.
    void forceValue(double inValue);
    // A text that reads as a number ("." as point) sets that many points;
    // any other text is shown and the value kept.
    void forceText(QString inValue);

protected:
    void timerEvent(QTimerEvent* event) override;
    StepEnabled stepEnabled() const override;

private slots:
    void Editing(double inValue);

private:
    // 4 decimals of a point for points, millimetres and inches, 3 for picas
    // and centimetres: the default unit's factor decides.
    static int DecimalsForFactor(double factor);
    // The points to the field's decimals.
    double Rounded(double points) const;
    void ShowForcedText(const QString& text);

    QRegExpValidator mValidator;
    bool mSuppressTimers = false;  // while ValueChanged is emitted
    mutable bool mForced = false;  // typing another text clears it (validate)
    QString mForcedText;
};
