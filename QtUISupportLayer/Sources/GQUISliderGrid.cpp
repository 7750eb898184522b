#include "GQUISliderGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "GQStringSupport.h"
#include "GQUIDoubleSpinBox.h"
#include "GString.h"

namespace {

// The whole steps in a non-negative product. One within 1e-9 of the next
// whole step is that step: 0.29 * 100 is 28.999999999999996 in doubles, and
// must show as 29, not 28.99.
double WholeSteps(double product)
{
    const double whole = std::trunc(product);
    return product - whole > 1.0 - 1e-9 ? whole + 1.0 : whole;
}

int DecimalsOf(int steps)
{
    int decimals = 0;
    while (steps > 1) {
        steps /= 10;
        ++decimals;
    }
    return decimals;
}

}  // namespace

GQUISliderGrid::GQUISliderGrid(QWidget* parent, unsigned rowCount)
    : QWidget(parent), mRowCount(rowCount)
{
    mLayout = new QGridLayout;
    for (unsigned row = 0; row < rowCount; ++row)
        AddRow(row);
    mLayout->setColumnStretch(1, 1);
    setLayout(mLayout);
    updateGeometry();
    setMinimumWidth(sizeHint().width());
}

void GQUISliderGrid::AddRow(unsigned row)
{
    auto* name = new QLabel;
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setMinimumWidth(50);
    auto* entry = new GQUIDoubleSpinBox(nullptr);
    entry->setKeyboardTracking(false);
    // 50 pixels, or what the widest number of the row's range needs.
    entry->SetLeastWidth(50);
    entry->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* unit = new QLabel;
    mNameLabels.append(name);
    mSliders.append(slider);
    mEntries.append(entry);
    mUnitLabels.append(unit);
    mDisplayMinima.append(0.0);
    mDisplayMaxima.append(100.0);
    mSteps.append(1);
    mValueMinima.append(0.0);
    mValueMaxima.append(100.0);

    const int r = int(row);
    mLayout->addWidget(name, r, 0);
    mLayout->addWidget(slider, r, 1);
    mLayout->addWidget(entry, r, 2);
    mLayout->addWidget(unit, r, 3);
    ConfigureRow(0.0, 100.0, 1, row);
    entry->setValue(0.0);
    slider->setValue(0);
    connect(slider, SIGNAL(valueChanged(int)), this, SLOT(SliderChanged(int)));
    connect(entry, SIGNAL(valueChanged(double)), this, SLOT(EntryChanged()));
}

void GQUISliderGrid::SetLabel(const GString& text, unsigned row)
{
    if (HasRow(row))
        mNameLabels[int(row)]->setText(GQStringSupport::ToQString(text));
}

void GQUISliderGrid::SetUnit(const GString& text, unsigned row)
{
    if (HasRow(row))
        mUnitLabels[int(row)]->setText(GQStringSupport::ToQString(text));
}

void GQUISliderGrid::SetRange(const double& minimum, const double& maximum, int steps,
                              unsigned row)
{
    if (!HasRow(row))
        return;
    const int r = int(row);
    mValueMinima[r] = mDisplayMinima[r] = minimum;
    mValueMaxima[r] = mDisplayMaxima[r] = maximum;
    mSteps[r] = steps;
    ConfigureRow(minimum, maximum, steps, row);
}

void GQUISliderGrid::SetDisplayRange(const double& minimum, const double& maximum, unsigned row)
{
    if (!HasRow(row))
        return;
    mDisplayMinima[int(row)] = minimum;
    mDisplayMaxima[int(row)] = maximum;
    ConfigureRow(minimum, maximum, mSteps[int(row)], row);
}

void GQUISliderGrid::SetValueRange(const double& minimum, const double& maximum, unsigned row)
{
    if (!HasRow(row))
        return;
    mValueMinima[int(row)] = minimum;
    mValueMaxima[int(row)] = maximum;
}

// Signals stay open: a value Qt moves into the new range is reported.
void GQUISliderGrid::ConfigureRow(double minimum, double maximum, int steps, unsigned row)
{
    const int r = int(row);
    mSliders[r]->setRange(0, int(std::trunc((maximum - minimum) * steps)));
    mEntries[r]->setRange(minimum, maximum);
    mEntries[r]->setDecimals(DecimalsOf(steps));
    // The entry's width follows its range; the grid's least width, its size
    // hint since it was built, follows the entry.
    if (layout() == mLayout) {
        mLayout->invalidate();
        setMinimumWidth(sizeHint().width());
    }
}

double GQUISliderGrid::Quantised(double number, unsigned row) const
{
    const int r = int(row);
    const double minimum = mDisplayMinima[r];
    number = std::min(number, mDisplayMaxima[r]);
    const double steps = mSteps[r];
    return minimum + WholeSteps(std::max(number - minimum, 0.0) * steps) / steps;
}

int GQUISliderGrid::SliderPosition(double quantised, unsigned row) const
{
    const int r = int(row);
    return int(WholeSteps((quantised - mDisplayMinima[r]) * mSteps[r]));
}

void GQUISliderGrid::SetValue(const double& value, unsigned row)
{
    if (!HasRow(row))
        return;
    const int r = int(row);
    const double valueSpan = mValueMaxima[r] - mValueMinima[r];
    // An empty value range shows the display minimum.
    const double shown =
        valueSpan == 0.0 ? mDisplayMinima[r]
                         : mDisplayMinima[r] + (value - mValueMinima[r]) *
                                                   (mDisplayMaxima[r] - mDisplayMinima[r]) /
                                                   valueSpan;
    const double quantised = Quantised(shown, row);
    mEntries[r]->setValue(quantised);
    mSliders[r]->setValue(SliderPosition(quantised, row));
}

double GQUISliderGrid::GetValue(unsigned row) const
{
    if (!HasRow(row))
        return 0.0;
    const int r = int(row);
    const double displaySpan = mDisplayMaxima[r] - mDisplayMinima[r];
    if (displaySpan == 0.0)
        return mValueMinima[r];
    return mValueMinima[r] + (mEntries[r]->value() - mDisplayMinima[r]) *
                                 (mValueMaxima[r] - mValueMinima[r]) / displaySpan;
}

void GQUISliderGrid::Clear(unsigned row)
{
    if (!HasRow(row))
        return;
    SetValue(1.0, row);
    mEntries[int(row)]->clear();
}

void GQUISliderGrid::SliderChanged(int)
{
    const int r = mSliders.indexOf(qobject_cast<QSlider*>(sender()));
    if (r < 0)
        return;
    // The slider's position now, not the signal's argument.
    mEntries[r]->setValue(mDisplayMinima[r] + double(mSliders[r]->value()) / mSteps[r]);
    emit SliderGridChanged(r);
}

void GQUISliderGrid::EntryChanged()
{
    const int r = mEntries.indexOf(qobject_cast<GQUIDoubleSpinBox*>(sender()));
    if (r < 0)
        return;
    const double typed = mEntries[r]->value();
    const double quantised = Quantised(typed, unsigned(r));
    if (quantised != typed)
        mEntries[r]->setValue(quantised);
    mSliders[r]->setValue(SliderPosition(quantised, unsigned(r)));
    emit SliderGridChanged(r);
}
