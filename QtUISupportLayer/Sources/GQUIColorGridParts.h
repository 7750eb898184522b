#pragma once
#include <initializer_list>

#include "GBQCSignalBlocker.h"
#include "GQUIDoubleSpinBox.h"

// What the colour slider grids share: their number entries and the rule of
// their silent setters.
namespace GQUIColorGridParts {

// An entry without parent (the grid's layout adopts it): keyboard tracking
// off, 2 decimals, no buttons, at most 50 pixels wide, over the range.
GQUIDoubleSpinBox* MakeEntry(double minimum, double maximum);

// A setter changes something unless every pair is equal at the framework's
// current tolerance and no entry shows an empty text.
bool SetterChangesSomething(std::initializer_list<double> stored,
                            std::initializer_list<double> given,
                            std::initializer_list<const GQUIDoubleSpinBox*> entries);

// A value read back from an entry, clamped into 0..1.
double Clamped(double value);

// Shows a 0..1 value on a one-row grid's slider and, in percent, on its entry,
// leaving out the control the user just changed. Their signals are blocked:
// showing a value announces nothing.
template <class Slider>
void ShowOnSliderAndEntry(Slider* slider, GQUIDoubleSpinBox* entry, double value,
                          bool onSlider, bool onEntry)
{
    if (onSlider) {
        GBQCSignalBlocker blocker(slider);
        slider->SetValue(value);
    }
    if (onEntry) {
        GBQCSignalBlocker blocker(entry);
        entry->setValue(value * 100.0);
    }
}

}  // namespace GQUIColorGridParts
