#include "GQUIUnitSpinBox.h"

#include <QLineEdit>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "GBasicSignals.h"
#include "GBoolBlocker.h"
#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GQStringSupport.h"
#include "GQUISpinBoxWidth.h"
#include "GQUIUnitExpression.h"
#include "GUnitSupport.h"

GQUIUnitSpinBox::GQUIUnitSpinBox(QWidget* parent) : QDoubleSpinBox(parent), mValidator(this)
{
    // The expressions' numbers take "." as point; the base's own text
    // handling, where it still acts, then agrees.
    setLocale(QLocale::c());
    setRange(-999999999999.0, 999999999999.0);
    setDecimals(DecimalsForFactor(GUnitSupport::GetDefaultUnitFactor()));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
    mValidator.setRegExp(GQUIUnitExpression::GetPattern());
    Subscribe(GBasicSignals::cPreferencesChangedSignal);
    connect(this, SIGNAL(valueChanged(double)), this, SLOT(Editing(double)));
}

GQUIUnitSpinBox::~GQUIUnitSpinBox()
{
    UnSubscribe(GBasicSignals::cPreferencesChangedSignal);
}

int GQUIUnitSpinBox::DecimalsForFactor(double factor)
{
    if (factor <= 3)
        return 4;
    return factor < 72 ? 3 : 4;
}

QValidator::State GQUIUnitSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = mValidator.validate(text, position);
    if (mForced && state != QValidator::Invalid && text != mForcedText)
        mForced = false;
    return state;
}

double GQUIUnitSpinBox::valueFromText(const QString& text) const
{
    if (mForced)
        return 0;
    const double points = GQUIUnitExpression::Evaluate(text, GUnitSupport::GetDefaultUnitCode());
    // NaN would reach the base as its maximum.
    if (std::isnan(points))
        return value();
    return std::isinf(points) ? points : Rounded(points);
}

double GQUIUnitSpinBox::Rounded(double points) const
{
    // The base rounds a set value by its decimal text; a typed one is held
    // the same way.
    return QString::number(points, 'f', decimals()).toDouble();
}

QString GQUIUnitSpinBox::textFromValue(double value) const
{
    if (mForced)
        return text();
    return GQStringSupport::ToQString(GUnitSupport::FormatValueWithUnit(value, decimals()));
}

void GQUIUnitSpinBox::Receive(int32_t, const GEmptyMessage&)
{
    const double factor = GUnitSupport::GetDefaultUnitFactor();
    setSingleStep(factor);
    setDecimals(DecimalsForFactor(factor));
    setValue(value());
    // Another unit writes other texts.
    updateGeometry();
}

void GQUIUnitSpinBox::SetLeastWidth(int width, int wholeDigits)
{
    mLeastWidth = std::max(0, width);
    mWholeDigits = std::max(0, wholeDigits);
    GQUISpinBoxWidth::SetLeastWidth(*this, mLeastWidth);
}

QStringList GQUIUnitSpinBox::WidestTexts() const
{
    // A third of a unit leaves no trailing zero to drop: "0.3333".
    const QString third = GQStringSupport::ToQString(
        GUnitSupport::FormatValueWithoutUnit(GUnitSupport::GetDefaultUnitFactor() / 3, decimals()));
    const QString fraction = third.mid(third.indexOf(QLatin1Char('.')));
    const QString unit = QLatin1Char(' ') + GQStringSupport::ToQString(GUnitSupport::GetDefaultUnitSymbol());
    QStringList texts;
    for (double end : {minimum(), maximum()}) {
        const QString number = GQStringSupport::ToQString(GUnitSupport::FormatValueWithoutUnit(end, decimals()));
        QString whole = number.left(number.indexOf(QLatin1Char('.')));
        const int sign = whole.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (mWholeDigits > 0 && whole.size() - sign > mWholeDigits)
            whole = whole.left(sign + mWholeDigits);
        texts.append(whole + fraction + unit);
    }
    return texts;
}

QSize GQUIUnitSpinBox::sizeHint() const
{
    return GQUISpinBoxWidth::Fitted(QDoubleSpinBox::sizeHint(), mLeastWidth, *this, WidestTexts());
}

QSize GQUIUnitSpinBox::minimumSizeHint() const
{
    return GQUISpinBoxWidth::Fitted(QDoubleSpinBox::minimumSizeHint(), mLeastWidth, *this, WidestTexts());
}

void GQUIUnitSpinBox::changeEvent(QEvent* event)
{
    QDoubleSpinBox::changeEvent(event);
    if (GQUISpinBoxWidth::ChangesWidth(*event))
        updateGeometry();
}

void GQUIUnitSpinBox::clear()
{
    setValue(0);
    forceText(QString());
}

void GQUIUnitSpinBox::forceValue(double inValue)
{
    if (std::isnan(inValue)) {
        ShowForcedText(QString::number(inValue, 'g', 6));
        return;
    }
    mForced = false;
    setValue(inValue);
}

void GQUIUnitSpinBox::forceText(QString inValue)
{
    bool number = false;
    const double points = inValue.toDouble(&number);
    if (number && !std::isnan(points)) {
        mForced = false;
        setValue(points);
        return;
    }
    ShowForcedText(inValue);
}

void GQUIUnitSpinBox::ShowForcedText(const QString& text)
{
    mForced = true;
    mForcedText = text;
    lineEdit()->setText(text);
}

void GQUIUnitSpinBox::Editing(double)
{
    // A value set while a forced text showed was written as that text; the
    // new value is shown now rather than at the next edit.
    const bool wasForced = mForced;
    mForced = false;
    if (wasForced)
        lineEdit()->setText(textFromValue(value()));
    GBoolBlocker suppress(mSuppressTimers);
    try {
        emit ValueChanged(value());
    } catch (...) {
        // Nothing may leave a slot: a handler's failure is reported.
        try {
            GDefaultExceptionHandler().Handle();
        } catch (...) {
            GErrorReporter::GetInstance()->Report(
                GString("An exception escaped a handler of a length field's change."));
        }
    }
}

void GQUIUnitSpinBox::timerEvent(QTimerEvent* event)
{
    // The base's timers repeat held steps; none is taken while handlers run.
    if (mSuppressTimers) {
        event->accept();
        return;
    }
    QDoubleSpinBox::timerEvent(event);
}

QAbstractSpinBox::StepEnabled GQUIUnitSpinBox::stepEnabled() const
{
    if (buttonSymbols() == QAbstractSpinBox::NoButtons)
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}
