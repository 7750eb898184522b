#include "GQUICMYKColoredSliderGrid.h"

#include <QGridLayout>
#include <QLabel>

#include "GBQCSignalBlocker.h"
#include "GQStringSupport.h"
#include "GQUICMYKColoredSlider.h"
#include "GQUIColorGridParts.h"
#include "GQUIDoubleSpinBox.h"

namespace {

constexpr int32_t cInkNameIDs[] = {11010000, 11010001, 11010002, 11010003};
constexpr int32_t cPercentID = 19;

}  // namespace

GQUICMYKColoredSliderGrid::GQUICMYKColoredSliderGrid(QWidget* parent) : QWidget(parent)
{
    BuildRows();
    BuildLayout();
    Connect();
}

void GQUICMYKColoredSliderGrid::BuildRows()
{
    for (int ink = 0; ink < cInks; ++ink) {
        mNameLabels[ink] = new QLabel(GQStringSupport::StringIDToQString(cInkNameIDs[ink]));
        mSliders[ink] = new GQUICMYKColoredSlider(this);
        ApplyGradient(ink);
    }
    for (int ink = 0; ink < cInks; ++ink) {
        mEntries[ink] = GQUIColorGridParts::MakeEntry(0.0, 100.0);
        mUnitLabels[ink] = new QLabel(GQStringSupport::StringIDToQString(cPercentID));
    }
}

void GQUICMYKColoredSliderGrid::BuildLayout()
{
    mLayout = new QGridLayout;
    mLayout->setContentsMargins(0, 0, 4, 0);
    for (int ink = 0; ink < cInks; ++ink) {
        mLayout->addWidget(mNameLabels[ink], ink, 0);
        mLayout->addWidget(mSliders[ink], ink, 1);
        mLayout->addWidget(mEntries[ink], ink, 2);
        mLayout->addWidget(mUnitLabels[ink], ink, 3);
    }
    mLayout->setColumnStretch(1, 1);
    setLayout(mLayout);
}

void GQUICMYKColoredSliderGrid::Connect()
{
    const char* entrySlots[] = {SLOT(CEntryChanged()), SLOT(MEntryChanged()),
                                SLOT(YEntryChanged()), SLOT(KEntryChanged())};
    const char* sliderSlots[] = {SLOT(CSliderChanged()), SLOT(MSliderChanged()),
                                 SLOT(YSliderChanged()), SLOT(KSliderChanged())};
    for (int ink = 0; ink < cInks; ++ink) {
        connect(mEntries[ink], SIGNAL(valueChanged(double)), this, entrySlots[ink]);
        connect(mSliders[ink], SIGNAL(ValueChanged(double)), this, sliderSlots[ink]);
    }
}

void GQUICMYKColoredSliderGrid::SetValues(double c, double m, double y, double k)
{
    if (!GQUIColorGridParts::SetterChangesSomething(
            {mValues[0], mValues[1], mValues[2], mValues[3]}, {c, m, y, k},
            {mEntries[0], mEntries[1], mEntries[2], mEntries[3]}))
        return;
    mValues[0] = c;
    mValues[1] = m;
    mValues[2] = y;
    mValues[3] = k;
    UpdateControls(cAllControls);
}

void GQUICMYKColoredSliderGrid::GetValues(double& c, double& m, double& y, double& k) const
{
    c = mSliders[0]->GetValue();
    m = mSliders[1]->GetValue();
    y = mSliders[2]->GetValue();
    k = mSliders[3]->GetValue();
}

void GQUICMYKColoredSliderGrid::Clear()
{
    SetValues(0.0, 0.0, 0.0, 0.0);
    for (GQUIDoubleSpinBox* entry : mEntries)
        entry->clear();
}

bool GQUICMYKColoredSliderGrid::IsSliderDragging() const
{
    for (const GQUICMYKColoredSlider* slider : mSliders) {
        if (slider->IsDragging())
            return true;
    }
    return false;
}

void GQUICMYKColoredSliderGrid::UpdateControls(int changed)
{
    for (int ink = 0; ink < cInks; ++ink) {
        if (changed != 2 * ink) {
            GBQCSignalBlocker blocker(mSliders[ink]);
            ApplyGradient(ink);
        }
        if (changed != 2 * ink + 1) {
            GBQCSignalBlocker blocker(mEntries[ink]);
            mEntries[ink]->setValue(mValues[ink] * 100.0);
        }
    }
}

// The colour along one ink, the other three held where they are.
void GQUICMYKColoredSliderGrid::ApplyGradient(int ink)
{
    double start[cInks];
    double end[cInks];
    for (int other = 0; other < cInks; ++other)
        start[other] = end[other] = mValues[other];
    start[ink] = 0.0;
    end[ink] = 1.0;
    GQUICMYKColoredSlider* slider = mSliders[ink];
    slider->SetStartColor(start[0], start[1], start[2], start[3]);
    slider->SetEndColor(end[0], end[1], end[2], end[3]);
    slider->SetValue(mValues[ink]);
}

void GQUICMYKColoredSliderGrid::EntryChanged(int ink)
{
    mValues[ink] = GQUIColorGridParts::Clamped(mEntries[ink]->value() / 100.0);
    UpdateControls(2 * ink + 1);
    emit ValueChanged();
}

void GQUICMYKColoredSliderGrid::SliderChanged(int ink)
{
    mValues[ink] = mSliders[ink]->GetValue();
    UpdateControls(2 * ink);
    emit ValueChanged();
}

void GQUICMYKColoredSliderGrid::CEntryChanged() { EntryChanged(0); }
void GQUICMYKColoredSliderGrid::CSliderChanged() { SliderChanged(0); }
void GQUICMYKColoredSliderGrid::MEntryChanged() { EntryChanged(1); }
void GQUICMYKColoredSliderGrid::MSliderChanged() { SliderChanged(1); }
void GQUICMYKColoredSliderGrid::YEntryChanged() { EntryChanged(2); }
void GQUICMYKColoredSliderGrid::YSliderChanged() { SliderChanged(2); }
void GQUICMYKColoredSliderGrid::KEntryChanged() { EntryChanged(3); }
void GQUICMYKColoredSliderGrid::KSliderChanged() { SliderChanged(3); }
