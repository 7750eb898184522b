#include "GQUISliderSynchronizer.h"

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "GQUIDoubleValidator.h"

namespace {

constexpr int cPositions = 1000;

GQUIDoubleValidator* ValidatorOf(QLineEdit* field)
{
    return qobject_cast<GQUIDoubleValidator*>(const_cast<QValidator*>(field->validator()));
}

}  // namespace

GQUISliderSynchronizer::GQUISliderSynchronizer(QSlider* slider, QLineEdit* field)
    : QObject(slider), mSlider(slider), mField(field)
{
    mSlider->setRange(0, cPositions);
    mSlider->setTickInterval(1);
    const QValidator* previous = mField->validator();
    mField->setValidator(new GQUIDoubleValidator(0.0, 255.0, 0, mField));
    // A validator the field does not own stays with its owner.
    if (previous && previous->parent() == mField)
        delete previous;
    mTimer.setInterval(1000);
    mTimer.setSingleShot(true);
    connect(&mTimer, SIGNAL(timeout()), this, SLOT(CheckFinished()));
    connect(mSlider, SIGNAL(valueChanged(int)), this, SLOT(SliderChanged()));
    connect(mSlider, SIGNAL(sliderReleased()), this, SLOT(CheckFinished()));
    connect(mField, SIGNAL(textChanged(QString)), this, SLOT(EntryChanged()));
    connect(mField, SIGNAL(editingFinished()), this, SLOT(CheckFinished()));
}

void GQUISliderSynchronizer::SetRange(double minimum, double maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
    if (GQUIDoubleValidator* validator = ValidatorOf(mField))
        validator->SetRange(minimum, maximum);
}

void GQUISliderSynchronizer::SetDecimals(int decimals)
{
    mDecimals = decimals;
    if (GQUIDoubleValidator* validator = ValidatorOf(mField))
        validator->SetDecimals(decimals);
}

QString GQUISliderSynchronizer::TextFor(int position) const
{
    const double number =
        mMinimum + std::pow(double(position) / cPositions, mExponent) * (mMaximum - mMinimum);
    return QString::number(number, 'f', mDecimals);
}

int GQUISliderSynchronizer::PositionFor(const QString& text) const
{
    double fraction = (text.toDouble() - mMinimum) / (mMaximum - mMinimum);
    // Kept to 0..1 (NaN as 0) so that the power is defined and the position
    // is a number.
    fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return int(std::trunc(std::pow(fraction, 1.0 / mExponent) * cPositions + 0.5));
}

void GQUISliderSynchronizer::SliderChanged()
{
    const QString text = TextFor(mSlider->value());
    if (text == mField->text() || mUpdating)
        return;
    const bool was = mUpdating;
    mUpdating = true;
    mField->setText(text);
    emit valueChanged();
    mUpdating = was;
}

void GQUISliderSynchronizer::EntryChanged()
{
    const int position = PositionFor(mField->text());
    if (position == mSlider->value() || mUpdating)
        return;
    const bool was = mUpdating;
    mUpdating = true;
    mSlider->setValue(position);
    emit valueChanged();
    mTimer.start();
    mUpdating = was;
}

void GQUISliderSynchronizer::CheckFinished()
{
    const QString text = mField->text();
    QString copy = text;
    int position = 0;
    const QValidator* validator = mField->validator();
    const bool acceptable = validator &&
                            validator->validate(copy, position) == QValidator::Acceptable &&
                            copy == text;
    if (!acceptable || text == mLastFinishedText)
        return;
    mLastFinishedText = text;
    emit valueFinished();
}
