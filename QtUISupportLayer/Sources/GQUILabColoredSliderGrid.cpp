#include "GQUILabColoredSliderGrid.h"

#include <QGridLayout>
#include <QLabel>

#include <cmath>

#include "GBQCSignalBlocker.h"
#include "GQStringSupport.h"
#include "GQUIColorGridParts.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIGrayColoredSlider.h"

namespace {

constexpr int32_t cComponentNameIDs[] = {11010025, 11010026, 11010027};
constexpr int cL = 0;
constexpr int cA = 1;
constexpr int cB = 2;

}  // namespace

GQUILabColoredSliderGrid::GQUILabColoredSliderGrid(QWidget* parent) : QWidget(parent)
{
    BuildRows();
    BuildLayout();
    Connect();
}

void GQUILabColoredSliderGrid::BuildRows()
{
    for (int component = 0; component < cComponents; ++component) {
        mNameLabels[component] =
            new QLabel(GQStringSupport::StringIDToQString(cComponentNameIDs[component]));
        mSliders[component] = new GQUIGrayColoredSlider(this);
        // L runs black to white, a and b white to black.
        const bool lightness = component == cL;
        mSliders[component]->SetStartGray(lightness ? 0.0 : 1.0);
        mSliders[component]->SetEndGray(lightness ? 1.0 : 0.0);
        mEntries[component] = lightness ? GQUIColorGridParts::MakeEntry(0.0, 100.0)
                                        : GQUIColorGridParts::MakeEntry(-128.0, 127.0);
    }
}

void GQUILabColoredSliderGrid::BuildLayout()
{
    mLayout = new QGridLayout;
    mLayout->setContentsMargins(0, 0, 4, 0);
    // Row 0 stays empty.
    for (int component = 0; component < cComponents; ++component) {
        mLayout->addWidget(mNameLabels[component], component + 1, 0);
        mLayout->addWidget(mSliders[component], component + 1, 1);
        mLayout->addWidget(mEntries[component], component + 1, 2);
    }
    mLayout->setColumnStretch(1, 1);
    setLayout(mLayout);
}

void GQUILabColoredSliderGrid::Connect()
{
    const char* entrySlots[] = {SLOT(LEntryChanged()), SLOT(AEntryChanged()),
                                SLOT(BEntryChanged())};
    const char* sliderSlots[] = {SLOT(LSliderChanged()), SLOT(ASliderChanged()),
                                 SLOT(BSliderChanged())};
    for (int component = 0; component < cComponents; ++component) {
        connect(mEntries[component], SIGNAL(valueChanged(double)), this, entrySlots[component]);
        connect(mSliders[component], SIGNAL(ValueChanged(double)), this, sliderSlots[component]);
    }
}

void GQUILabColoredSliderGrid::SetValues(double l, double a, double b)
{
    if (!GQUIColorGridParts::SetterChangesSomething({mValues[cL], mValues[cA], mValues[cB]},
                                                    {l, a, b},
                                                    {mEntries[0], mEntries[1], mEntries[2]}))
        return;
    mValues[cL] = l;
    mValues[cA] = a;
    mValues[cB] = b;
    UpdateControls(cAllControls);
}

void GQUILabColoredSliderGrid::GetValues(double& l, double& a, double& b) const
{
    l = mSliders[cL]->GetValue();
    a = mSliders[cA]->GetValue();
    b = mSliders[cB]->GetValue();
}

void GQUILabColoredSliderGrid::Clear()
{
    SetValues(0.0, 0.0, 0.0);
    for (GQUIDoubleSpinBox* entry : mEntries)
        entry->clear();
}

bool GQUILabColoredSliderGrid::IsSliderDragging() const
{
    for (const GQUIGrayColoredSlider* slider : mSliders) {
        if (slider->IsDragging())
            return true;
    }
    return false;
}

void GQUILabColoredSliderGrid::SetAMinimum(double minimum) { mEntries[cA]->setMinimum(minimum); }
void GQUILabColoredSliderGrid::SetAMaximum(double maximum) { mEntries[cA]->setMaximum(maximum); }
void GQUILabColoredSliderGrid::SetBMinimum(double minimum) { mEntries[cB]->setMinimum(minimum); }
void GQUILabColoredSliderGrid::SetBMaximum(double maximum) { mEntries[cB]->setMaximum(maximum); }
double GQUILabColoredSliderGrid::GetAMinimum() const { return mEntries[cA]->minimum(); }
double GQUILabColoredSliderGrid::GetAMaximum() const { return mEntries[cA]->maximum(); }
double GQUILabColoredSliderGrid::GetBMinimum() const { return mEntries[cB]->minimum(); }
double GQUILabColoredSliderGrid::GetBMaximum() const { return mEntries[cB]->maximum(); }

double GQUILabColoredSliderGrid::EntryFor(int component) const
{
    if (component == cL)
        return mValues[cL] * 100.0;
    const GQUIDoubleSpinBox* entry = mEntries[component];
    return entry->minimum() + std::abs(entry->maximum() - entry->minimum()) * mValues[component];
}

double GQUILabColoredSliderGrid::ValueFrom(int component) const
{
    const GQUIDoubleSpinBox* entry = mEntries[component];
    if (component == cL)
        return GQUIColorGridParts::Clamped(entry->value() / 100.0);
    return GQUIColorGridParts::Clamped((entry->value() - entry->minimum()) /
                                       std::abs(entry->maximum() - entry->minimum()));
}

void GQUILabColoredSliderGrid::UpdateControls(int changed)
{
    for (int component = 0; component < cComponents; ++component) {
        if (changed != 2 * component) {
            GBQCSignalBlocker blocker(mSliders[component]);
            mSliders[component]->SetValue(mValues[component]);
        }
        if (changed != 2 * component + 1) {
            GBQCSignalBlocker blocker(mEntries[component]);
            mEntries[component]->setValue(EntryFor(component));
        }
    }
}

void GQUILabColoredSliderGrid::EntryChanged(int component)
{
    mValues[component] = ValueFrom(component);
    UpdateControls(2 * component + 1);
    emit ValueChanged();
}

void GQUILabColoredSliderGrid::SliderChanged(int component)
{
    mValues[component] = mSliders[component]->GetValue();
    UpdateControls(2 * component);
    emit ValueChanged();
}

void GQUILabColoredSliderGrid::LEntryChanged() { EntryChanged(cL); }
void GQUILabColoredSliderGrid::LSliderChanged() { SliderChanged(cL); }
void GQUILabColoredSliderGrid::AEntryChanged() { EntryChanged(cA); }
void GQUILabColoredSliderGrid::ASliderChanged() { SliderChanged(cA); }
void GQUILabColoredSliderGrid::BEntryChanged() { EntryChanged(cB); }
void GQUILabColoredSliderGrid::BSliderChanged() { SliderChanged(cB); }
