/*
 * Three rows for red, green and blue, each with a name, a coloured slider, a numeric entry and a
 * unit label. mValues holds the colour as fractions 0..1. Entries show them times EntryScale, in
 * percent or out of 255 as the preference bridge's flag says. Each slider's track spans its own
 * channel from 0 to 1 with the other two at their current values, so any change redraws the other
 * tracks. Edits go through EntryChanged or SliderChanged, and UpdateControls refreshes every
 * control except the one edited.
 */
#include "GQUIRGBColoredSliderGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GBQCSignalBlocker.h"
#include "GQStringSupport.h"
#include "GQUIColorGridParts.h"
#include "GQUIDoubleSpinBox.h"
#include "GQUIPreferenceBridge.h"
#include "GQUIRGBColoredSlider.h"

namespace {

constexpr int32_t cChannelNameIDs[] = {11010004, 11010005, 11010006};
constexpr int32_t cPercentID = 19;

}  // namespace

GQUIRGBColoredSliderGrid::GQUIRGBColoredSliderGrid(QWidget* parent) : QWidget(parent)
{
    GQUIPreferenceBridge* bridge = GQUIPreferenceBridge::GetInstance();
    // The flag is read before the rows are built, since ApplyMode there picks the unit and range
    // from it.
    mPercent = bridge->GetRGBPercent();
    BuildRows();
    BuildLayout();
    Connect();
    // Observation starts only once every control exists, since Update rewrites them all.
    bridge->Attach(this, 0);
}

GQUIRGBColoredSliderGrid::~GQUIRGBColoredSliderGrid()
{
    GQUIPreferenceBridge::GetInstance()->Detach(this);
}

void GQUIRGBColoredSliderGrid::BuildRows()
{
    for (int channel = 0; channel < cChannels; ++channel) {
        mNameLabels[channel] =
            new QLabel(GQStringSupport::StringIDToQString(cChannelNameIDs[channel]));
        mSliders[channel] = new GQUIRGBColoredSlider(this);
        ApplyGradient(channel);
        mEntries[channel] = GQUIColorGridParts::MakeEntry(0.0, EntryScale());
        mUnitLabels[channel] = new QLabel;
    }
    ApplyMode();
}

void GQUIRGBColoredSliderGrid::BuildLayout()
{
    mLayout = new QGridLayout;
    mLayout->setContentsMargins(0, 0, 4, 0);
    // Row 0 stays empty.
    for (int channel = 0; channel < cChannels; ++channel) {
        mLayout->addWidget(mNameLabels[channel], channel + 1, 0);
        mLayout->addWidget(mSliders[channel], channel + 1, 1);
        mLayout->addWidget(mEntries[channel], channel + 1, 2);
        mLayout->addWidget(mUnitLabels[channel], channel + 1, 3);
    }
    mLayout->setColumnStretch(1, 1);
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(mLayout);
    box->addStretch();
    setLayout(box);
}

void GQUIRGBColoredSliderGrid::Connect()
{
    const char* entrySlots[] = {SLOT(REntryChanged()), SLOT(GEntryChanged()),
                                SLOT(BEntryChanged())};
    const char* sliderSlots[] = {SLOT(RSliderChanged()), SLOT(GSliderChanged()),
                                 SLOT(BSliderChanged())};
    for (int channel = 0; channel < cChannels; ++channel) {
        // Slots follow channel order R, G, B, matching the arrays' indices.
        connect(mEntries[channel], SIGNAL(valueChanged(double)), this, entrySlots[channel]);
        connect(mSliders[channel], SIGNAL(ValueChanged(double)), this, sliderSlots[channel]);
    }
}

void GQUIRGBColoredSliderGrid::SetValues(double r, double g, double b)
{
    if (!GQUIColorGridParts::SetterChangesSomething({mValues[0], mValues[1], mValues[2]},
                                                    {r, g, b},
                                                    {mEntries[0], mEntries[1], mEntries[2]}))
        return;
    mValues[0] = r;
    mValues[1] = g;
    mValues[2] = b;
    UpdateControls(cAllControls);
}

void GQUIRGBColoredSliderGrid::GetValues(double& r, double& g, double& b) const
{
    // These are read from the sliders' positions, not from mValues.
    r = mSliders[0]->GetValue();
    g = mSliders[1]->GetValue();
    b = mSliders[2]->GetValue();
}

void GQUIRGBColoredSliderGrid::Clear()
{
    SetValues(0.0, 0.0, 0.0);
    for (GQUIDoubleSpinBox* entry : mEntries)
        entry->clear();
}

bool GQUIRGBColoredSliderGrid::IsSliderDragging() const
{
    for (const GQUIRGBColoredSlider* slider : mSliders) {
        if (slider->IsDragging())
            return true;
    }
    return false;
}

// Notifications from any subject other than the bridge are ignored. A flag change rewrites every
// entry in the new scale.
void GQUIRGBColoredSliderGrid::Update(GSubject* subject)
{
    GQUIPreferenceBridge* bridge = GQUIPreferenceBridge::GetInstance();
    if (subject != bridge)
        return;
    mPercent = bridge->GetRGBPercent();
    UpdateControls(cAllControls);
}

void GQUIRGBColoredSliderGrid::UpdateControls(int changed)
{
    ApplyMode();
    for (int channel = 0; channel < cChannels; ++channel) {
        // Change codes are 2*channel for a slider and 2*channel+1 for an entry; green's entry is
        // 3. The edited control is skipped, and blockers keep these writes from calling the slots
        // again.
        if (changed != 2 * channel) {
            GBQCSignalBlocker blocker(mSliders[channel]);
            // A dragged slider's own track does not depend on its value, so skipping it loses
            // nothing.
            ApplyGradient(channel);
        }
        if (changed != 2 * channel + 1) {
            GBQCSignalBlocker blocker(mEntries[channel]);
            mEntries[channel]->setValue(mValues[channel] * EntryScale());
        }
    }
}

// The units and the entries' range of the current mode; a range that moves
// an entry's value is not a user's edit.
void GQUIRGBColoredSliderGrid::ApplyMode()
{
    const QString unit =
        mPercent ? GQStringSupport::StringIDToQString(cPercentID) : QStringLiteral("/255");
    for (int channel = 0; channel < cChannels; ++channel) {
        mUnitLabels[channel]->setText(unit);
        GBQCSignalBlocker blocker(mEntries[channel]);
        mEntries[channel]->setMaximum(EntryScale());
    }
}

// The colour along one channel, the other two held where they are.
void GQUIRGBColoredSliderGrid::ApplyGradient(int channel)
{
    // Red's track, with green 0.5 and blue 0.2, runs from (0, 0.5, 0.2) to (1, 0.5, 0.2).
    double start[cChannels];
    double end[cChannels];
    for (int other = 0; other < cChannels; ++other)
        start[other] = end[other] = mValues[other];
    start[channel] = 0.0;
    end[channel] = 1.0;
    GQUIRGBColoredSlider* slider = mSliders[channel];
    slider->SetStartColor(start[0], start[1], start[2]);
    slider->SetEndColor(end[0], end[1], end[2]);
    slider->SetValue(mValues[channel]);
}

void GQUIRGBColoredSliderGrid::EntryChanged(int channel)
{
    // The entry is divided by the scale and clamped; with a scale of 255, an entry of 51 gives
    // 0.2.
    mValues[channel] = GQUIColorGridParts::Clamped(mEntries[channel]->value() / EntryScale());
    UpdateControls(2 * channel + 1);
    emit ValueChanged();
}

void GQUIRGBColoredSliderGrid::SliderChanged(int channel)
{
    mValues[channel] = mSliders[channel]->GetValue();
    UpdateControls(2 * channel);
    emit ValueChanged();
}

// One slot per control, since the signals carry no channel.
void GQUIRGBColoredSliderGrid::REntryChanged() { EntryChanged(0); }
void GQUIRGBColoredSliderGrid::RSliderChanged() { SliderChanged(0); }
void GQUIRGBColoredSliderGrid::GEntryChanged() { EntryChanged(1); }
void GQUIRGBColoredSliderGrid::GSliderChanged() { SliderChanged(1); }
void GQUIRGBColoredSliderGrid::BEntryChanged() { EntryChanged(2); }
void GQUIRGBColoredSliderGrid::BSliderChanged() { SliderChanged(2); }
