#include "GQUICMYKColorEntry.h"

#include <QHBoxLayout>
#include <QLabel>

#include "GQStringSupport.h"
#include "GQUIDoubleSpinBox.h"

namespace {

constexpr int32_t cInkLabelIDs[] = {11010010, 11010011, 11010012, 11010013};
constexpr int32_t cPercentID = 19;

}  // namespace

GQUICMYKColorEntry::GQUICMYKColorEntry(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout;
    for (int ink = 0; ink < cInks; ++ink) {
        auto* entry = new GQUIDoubleSpinBox(nullptr);
        entry->setRange(0.0, 100.0);
        entry->setDecimals(2);
        entry->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // 50 pixels, or what "100.00" needs in the current font.
        entry->SetLeastWidth(50);
        // The user's finished edit is the row's change.
        connect(entry, SIGNAL(editingFinished()), this, SIGNAL(ValueChanged()));
        mEntries[ink] = entry;
        layout->addWidget(new QLabel(GQStringSupport::StringIDToQString(cInkLabelIDs[ink])), 0);
        layout->addWidget(entry, 1);
        layout->addWidget(new QLabel(GQStringSupport::StringIDToQString(cPercentID)), 0);
    }
    layout->addStretch();
    setLayout(layout);
    updateGeometry();
    setMinimumSize(sizeHint());
}

void GQUICMYKColorEntry::GetValues(double& c, double& m, double& y, double& k) const
{
    c = mEntries[0]->value() / 100.0;
    m = mEntries[1]->value() / 100.0;
    y = mEntries[2]->value() / 100.0;
    k = mEntries[3]->value() / 100.0;
}

void GQUICMYKColorEntry::SetValues(double c, double m, double y, double k)
{
    mEntries[0]->setValue(c * 100.0);
    mEntries[1]->setValue(m * 100.0);
    mEntries[2]->setValue(y * 100.0);
    mEntries[3]->setValue(k * 100.0);
}
