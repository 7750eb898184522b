#include "GQUIGrayColoredSliderGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GQStringSupport.h"
#include "GQUIColorGridParts.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIGrayColoredSlider.h"
#include "GString.h"

namespace {

constexpr int32_t cBrightnessID = 11010024;
constexpr int32_t cPercentID = 19;

}  // namespace

GQUIGrayColoredSliderGrid::GQUIGrayColoredSliderGrid(QWidget* parent, const GString& label,
                                                     int gradientKind)
    : QWidget(parent)
{
    const QString given = GQStringSupport::ToQString(label);
    mNameLabel = new QLabel(given.isEmpty() ? GQStringSupport::StringIDToQString(cBrightnessID)
                                            : given);
    mSlider = new GQUIGrayColoredSlider(this);
    ApplyGradientKind(gradientKind, !given.isEmpty());
    mEntry = GQUIColorGridParts::MakeEntry(0.0, 100.0);
    mUnitLabel = new QLabel(GQStringSupport::StringIDToQString(cPercentID));
    BuildLayout();
    connect(mEntry, SIGNAL(valueChanged(double)), this, SLOT(GrayEntryChanged()));
    connect(mSlider, SIGNAL(ValueChanged(double)), this, SLOT(GraySliderChanged()));
}

void GQUIGrayColoredSliderGrid::ApplyGradientKind(int kind, bool labelGiven)
{
    if (kind == 1) {
        mSlider->SetStartGray(0.0);
        mSlider->SetEndGray(1.0);
    } else if (kind == 2 || (kind == 0 && labelGiven)) {
        mSlider->SetStartGray(1.0);
        mSlider->SetEndGray(0.0);
    }
}

void GQUIGrayColoredSliderGrid::BuildLayout()
{
    mLayout = new QHBoxLayout;
    mLayout->setContentsMargins(0, 0, 4, 0);
    mLayout->addWidget(mNameLabel, 0);
    mLayout->addWidget(mSlider, 1);
    mLayout->addWidget(mEntry, 0);
    mLayout->addWidget(mUnitLabel, 0);
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(mLayout);
    box->addStretch();
    setLayout(box);
}

void GQUIGrayColoredSliderGrid::SetValue(double value)
{
    if (!GQUIColorGridParts::SetterChangesSomething({mValue}, {value}, {mEntry}))
        return;
    mValue = value;
    UpdateControls(cAllControls);
}

double GQUIGrayColoredSliderGrid::GetValue() const
{
    return mSlider->GetValue();
}

void GQUIGrayColoredSliderGrid::Clear()
{
    SetValue(0.0);
    mEntry->clear();
}

bool GQUIGrayColoredSliderGrid::IsSliderDragging() const
{
    return mSlider->IsDragging();
}

void GQUIGrayColoredSliderGrid::UpdateControls(int changed)
{
    GQUIColorGridParts::ShowOnSliderAndEntry(mSlider, mEntry, mValue, changed != cSliderCode,
                                             changed != cEntryCode);
}

void GQUIGrayColoredSliderGrid::GrayEntryChanged()
{
    mValue = GQUIColorGridParts::Clamped(mEntry->value() / 100.0);
    UpdateControls(cEntryCode);
    emit ValueChanged();
}

void GQUIGrayColoredSliderGrid::GraySliderChanged()
{
    mValue = mSlider->GetValue();
    UpdateControls(cSliderCode);
    emit ValueChanged();
}
