/*
 * Couples an opacity slider with a numeric entry, keeping the value as a fraction in mValue while
 * the entry shows it scaled to 0..100. An edit in either control updates mValue, refreshes only
 * the other control and emits ValueChanged. UpdateControls' argument names the control that
 * changed, so that control is not written back.
 */
#include "GQUIOpacitySliderGrid.h"

#include <QGridLayout>
#include <QLabel>

#include "GQStringSupport.h"
#include "GQUIColorGridParts.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIOpacitySlider.h"

namespace {

constexpr int32_t cPercentID = 19;

}  // namespace

GQUIOpacitySliderGrid::GQUIOpacitySliderGrid(QWidget* parent) : QWidget(parent)
{
    mSlider = new GQUIOpacitySlider(this);
    mEntry = GQUIColorGridParts::MakeEntry(0.0, 100.0);
    mUnitLabel = new QLabel(GQStringSupport::StringIDToQString(cPercentID));
    mLayout = new QGridLayout;
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->addWidget(mSlider, 0, 0);
    mLayout->addWidget(mEntry, 0, 1);
    mLayout->addWidget(mUnitLabel, 0, 2);
    mLayout->setColumnStretch(0, 1);
    setLayout(mLayout);
    connect(mEntry, SIGNAL(valueChanged(double)), this, SLOT(OpacityEntryChanged()));
    connect(mSlider, SIGNAL(ValueChanged(double)), this, SLOT(OpacitySliderChanged()));
}

void GQUIOpacitySliderGrid::SetValue(double value)
{
    // A call that would leave the value and entry as they are does nothing, so setting the same
    // value twice sends no update to the controls.
    if (!GQUIColorGridParts::SetterChangesSomething({mValue}, {value}, {mEntry}))
        return;
    mValue = value;
    UpdateControls(cAllControls);
}

void GQUIOpacitySliderGrid::Clear()
{
    // Clear leaves the model at full opacity (1.0) but blanks the entry.
    SetValue(1.0);
    mEntry->clear();
}

void GQUIOpacitySliderGrid::UpdateControls(int changed)
{
    GQUIColorGridParts::ShowOnSliderAndEntry(mSlider, mEntry, mValue, changed != cSliderCode,
                                             changed != cEntryCode);
}

void GQUIOpacitySliderGrid::OpacityEntryChanged()
{
    // Entry 40 gives 0.4, and entry values are clamped into the slider's range.
    mValue = GQUIColorGridParts::Clamped(mEntry->value() / 100.0);
    UpdateControls(cEntryCode);
    emit ValueChanged(mValue);
}

void GQUIOpacitySliderGrid::OpacitySliderChanged()
{
    mValue = mSlider->GetValue();
    UpdateControls(cSliderCode);
    emit ValueChanged(mValue);
}
