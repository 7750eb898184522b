/*
 * Builds the number entries the colour grids share. It also decides whether a silent setter has
 * anything to do: it compares stored and given values at the framework's current precision, and
 * forces a change whenever an entry shows an empty text.
 */
#include "GQUIColorGridParts.h"

#include "GAreEqual.h"
#include "GQUIColorComponent.h"
#include "GQUIDoubleSpinBox.h"

namespace GQUIColorGridParts {

GQUIDoubleSpinBox* MakeEntry(double minimum, double maximum)
{
    auto* entry = new GQUIDoubleSpinBox(nullptr);
    // With keyboard tracking off, Qt reports a new value only once editing ends, not on each
    // keystroke.
    entry->setKeyboardTracking(false);
    entry->setDecimals(2);
    entry->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // 50 pixels, or what the widest number of the range needs.
    entry->SetLeastWidth(50);
    entry->setRange(minimum, maximum);
    return entry;
}

bool SetterChangesSomething(std::initializer_list<double> stored,
                            std::initializer_list<double> given,
                            std::initializer_list<const GQUIDoubleSpinBox*> entries)
{
    // An empty entry counts as a change even when every value is equal, so the setter goes on and
    // refills the entry.
    for (const GQUIDoubleSpinBox* entry : entries) {
        if (entry->text().isEmpty())
            return true;
    }
    // stored and given are walked in step, pair by pair. For example, stored {0.5, 0.2} and given
    // {0.5, 0.3} differ at the second pair, so the result is true.
    const double* old = stored.begin();
    for (double value : given) {
        if (!AreEqual(*old++, value, GLocalPrecisionSetter::GetPrecision(),
                      GLocalPrecisionSetter::GetPrecisionType()))
            return true;
    }
    return false;
}

double Clamped(double value)
{
    return GQUIColorComponent::Clamped(value);
}

}  // namespace GQUIColorGridParts
