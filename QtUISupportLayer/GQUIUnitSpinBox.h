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
//
// A field given a least width keeps exactly that width unless the widest
// length it is sized for, with every fraction digit and the unit, needs more
// in its current font and default unit; then it is that much wider. It is
// sized for the lengths of its range, or for those with at most a given
// number of whole digits (the range reaches twelve).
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

    // Fixes the width as above; 0 (the default) leaves sizing to the base.
    // wholeDigits 0: as many as the range's ends have.
    void SetLeastWidth(int width, int wholeDigits = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    void changeEvent(QEvent* event) override;

private slots:
    void Editing(double inValue);

private:
    // 4 decimals of a point for points, millimetres and inches, 3 for picas
    // and centimetres: the default unit's factor decides.
    static int DecimalsForFactor(double factor);
    // The points to the field's decimals.
    double Rounded(double points) const;
    void ShowForcedText(const QString& text);
    // The range's ends in the default unit, with every fraction digit and
    // no more whole digits than sized for.
    QStringList WidestTexts() const;

    QRegExpValidator mValidator;
    bool mSuppressTimers = false;  // while ValueChanged is emitted
    mutable bool mForced = false;  // typing another text clears it (validate)
    QString mForcedText;
    int mLeastWidth = 0;
    int mWholeDigits = 0;
};
