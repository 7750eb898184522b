/*
 * A settings pane for PDF bleed and printer's marks. It loads from and stores into a
 * GZUSPDFSettings object and emits DataChanged when a user-facing value changes. The bleed check
 * enables the document-bleed check, and enables the bleed length field unless document bleed is
 * used. The "All Printer's Marks" check sets every mark item, and each item change sets the master
 * back to checked, unchecked or partly checked; the bleed-mark item counts only while it is not
 * hidden. LoadSettings fills the widgets under mLoading, then replays the dependency slots so
 * enabling and the master's state match the loaded values.
 */
#include "GZUSPDFSettingsAdjWdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "GQUIUnitSpinBox.h"
#include "GZUSPDFSettings.h"

namespace {

// The length fields' width, or what their widest length needs. Bleeds and
// mark offsets stay far below 10,000 of any unit: the fields are sized for
// four whole digits (their range reaches twelve; longer lengths scroll).
const int cFieldWidth = 80;
const int cFieldWholeDigits = 4;
// Left indent, in pixels, of the mark item rows and the document-bleed row under their parent
// checks.
const int cIndent = 30;

QCheckBox* MakeBox(QWidget* parent, const QString& text, const QString& toolTip)
{
    QCheckBox* box = new QCheckBox(text, parent);
    box->setToolTip(toolTip);
    return box;
}

// Only a fully checked box counts; a partly checked one gives false.
bool IsChecked(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked;
}

}  // namespace

GZUSPDFSettingsAdjWdt::GZUSPDFSettingsAdjWdt(QWidget* parent) : QWidget(parent), mLoading(false)
{
    // The widgets must exist before they are laid out, and both steps must come before the signals
    // are linked.
    BuildWidgets();
    BuildLayout();
    LinkSignals();
    // Runs the dependency slots once, so the bleed check's unchecked start disables the
    // document-bleed check and the bleed field.
    OnBleedValueChecked(mBleedBox->checkState());
    UpdateBleedFieldEnabled();
    emit DataChanged();
    // Sets every mark item to match the master's starting state.
    OnPrinterMarksChecked(mAllMarksBox->checkState());
}

void GZUSPDFSettingsAdjWdt::BuildWidgets()
{
    const QString marksTip = tr("Select marks to be included in the final PDF.");
    const QString weightTip = tr("Enter the line weight amount for crop and bleed mark lines.");
    const QString offsetTip = tr("Marks are offset from the page by this value.");

    mBleedBox = MakeBox(this, tr("Bleed:"), tr("Check this option and enter the bleed amount."));
    mBleedField = new GQUIUnitSpinBox(this);
    mBleedField->SetLeastWidth(cFieldWidth, cFieldWholeDigits);
    mDocBleedBox = MakeBox(
        this, tr("Use Document Bleed Settings"),
        tr("Check this option to use the bleed amounts defined within the original document"));
    mSlugBox = MakeBox(this, tr("Include Slug Area (For Bleed)"),
                       tr("Check this option to include a slug area in the bleed."));
    mSpreadsBox = MakeBox(this, tr("Print Spreads"),
                          tr("Check this to print spreads from an InDesign document."));
    mAllMarksBox = MakeBox(this, tr("All Printer's Marks"), marksTip);
    mWeightLabel = new QLabel(tr("Weight:"), this);
    mWeightLabel->setObjectName(QStringLiteral("mWeightLabel"));
    mWeightLabel->setToolTip(weightTip);
    mWeightCombo = new QComboBox(this);
    // Item data 0, 1 and 2 is the mark weight passed to and from GZUSPDFSettings. LoadSettings
    // finds the entry by this value, StoreSettings writes it, and HasNonDefaultValues treats 1 as
    // the default.
    mWeightCombo->addItem(QStringLiteral("0.125 pt"), 0);
    mWeightCombo->addItem(QStringLiteral("0.25 pt"), 1);
    mWeightCombo->addItem(QStringLiteral("0.50 pt"), 2);
    mWeightCombo->setToolTip(weightTip);
    mOffsetLabel = new QLabel(tr("Offset:"), this);
    mOffsetLabel->setToolTip(offsetTip);
    mOffsetField = new GQUIUnitSpinBox(this);
    mOffsetField->SetLeastWidth(cFieldWidth, cFieldWholeDigits);
    mOffsetField->setToolTip(offsetTip);
    mColorBarsBox = MakeBox(this, tr("Color Bars"), marksTip);
    mPageInfoBox = MakeBox(this, tr("Page Information"), marksTip);
    mCropBox = MakeBox(this, tr("Crop"), marksTip);
    mBleedMarkBox = MakeBox(this, tr("Bleed"), marksTip);
    mRegistrationBox = MakeBox(this, tr("Registration"), marksTip);
}

void GZUSPDFSettingsAdjWdt::BuildLayout()
{
    QHBoxLayout* itemRow1 = new QHBoxLayout();
    itemRow1->addSpacing(cIndent);
    itemRow1->addWidget(mCropBox);
    itemRow1->addWidget(mBleedMarkBox);
    itemRow1->addWidget(mRegistrationBox);
    itemRow1->addStretch();
    QHBoxLayout* itemRow2 = new QHBoxLayout();
    itemRow2->addSpacing(cIndent);
    itemRow2->addWidget(mColorBarsBox);
    itemRow2->addSpacing(10);
    itemRow2->addWidget(mPageInfoBox);
    itemRow2->addStretch();
    QVBoxLayout* items = new QVBoxLayout();
    items->addLayout(itemRow1);
    items->addLayout(itemRow2);

    QGridLayout* weightGrid = new QGridLayout();
    weightGrid->addWidget(mWeightLabel, 0, 0, Qt::AlignRight);
    weightGrid->addWidget(mWeightCombo, 0, 1);
    weightGrid->addWidget(mOffsetLabel, 1, 0, Qt::AlignRight);
    weightGrid->addWidget(mOffsetField, 1, 1);
    // The expanding filler in column 2 takes the spare width, so the label and field columns stay
    // compact.
    QWidget* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    weightGrid->addWidget(filler, 0, 2);

    QHBoxLayout* marks = new QHBoxLayout();
    marks->addLayout(items);
    marks->addSpacing(40);
    marks->addLayout(weightGrid);
    marks->addStretch();

    QHBoxLayout* bleedRow = new QHBoxLayout();
    bleedRow->addWidget(mBleedBox);
    bleedRow->addWidget(mBleedField);
    bleedRow->addStretch();
    QHBoxLayout* docBleedRow = new QHBoxLayout();
    docBleedRow->addSpacing(cIndent);
    docBleedRow->addWidget(mDocBleedBox);
    docBleedRow->addStretch();

    QVBoxLayout* main = new QVBoxLayout(this);
    main->setSpacing(5);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(mAllMarksBox);
    main->addLayout(marks);
    main->addLayout(bleedRow);
    main->addLayout(docBleedRow);
    main->addWidget(mSlugBox);
    main->addWidget(mSpreadsBox);
    main->addStretch();
}

void GZUSPDFSettingsAdjWdt::LinkSignals()
{
    // The master and bleed checks go to slots that update the widgets that depend on them; the
    // remaining widgets forward straight to DataChanged.
    connect(mBleedBox, SIGNAL(stateChanged(int)), this, SLOT(OnBleedValueChecked(int)));
    connect(mDocBleedBox, SIGNAL(stateChanged(int)), this, SLOT(OnUseDocSettingsChecked(int)));
    connect(mAllMarksBox, SIGNAL(stateChanged(int)), this, SLOT(OnPrinterMarksChecked(int)));
    for (QCheckBox* item : {mCropBox, mBleedMarkBox, mRegistrationBox, mColorBarsBox, mPageInfoBox})
        connect(item, SIGNAL(stateChanged(int)), this, SLOT(OnPrinterMarkItemChecked(int)));
    connect(mBleedField, SIGNAL(ValueChanged(double)), this, SIGNAL(DataChanged()));
    connect(mSlugBox, SIGNAL(stateChanged(int)), this, SIGNAL(DataChanged()));
    connect(mWeightCombo, SIGNAL(currentIndexChanged(int)), this, SIGNAL(DataChanged()));
    connect(mOffsetField, SIGNAL(ValueChanged(double)), this, SIGNAL(DataChanged()));
    connect(mSpreadsBox, SIGNAL(stateChanged(int)), this, SIGNAL(DataChanged()));
}

// Whether the bleed-mark item takes part in the all-marks logic: while its
// option shows it. Asked of the widget itself (not of its window), as the
// pane is loaded while the dialog's Options frame is still collapsed.
bool GZUSPDFSettingsAdjWdt::BleedMarkCounts() const
{
    return !mBleedMarkBox->isHidden();
}

void GZUSPDFSettingsAdjWdt::UpdateBleedFieldEnabled()
{
    // The field is editable only when a bleed length applies: bleed is checked and the document's
    // bleed is not used.
    mBleedField->setEnabled(IsChecked(mBleedBox) && !IsChecked(mDocBleedBox));
}

void GZUSPDFSettingsAdjWdt::OnBleedValueChecked(int inState)
{
    // The document-bleed check keeps its checked state while disabled; StoreSettings ignores it
    // unless bleed is checked.
    mDocBleedBox->setEnabled(inState == Qt::Checked);
    mBleedField->setEnabled(inState == Qt::Checked && !IsChecked(mDocBleedBox));
    emit DataChanged();
}

void GZUSPDFSettingsAdjWdt::OnUseDocSettingsChecked(int inState)
{
    mBleedField->setEnabled(IsChecked(mBleedBox) && inState != Qt::Checked);
    emit DataChanged();
}

void GZUSPDFSettingsAdjWdt::OnPrinterMarksChecked(int inState)
{
    // Any state other than Checked clears the items.
    const Qt::CheckState itemState = inState == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    // Each item that changes fires OnPrinterMarkItemChecked, which recomputes the master. Turning
    // tristate off afterwards means a user click then toggles only between checked and unchecked.
    for (QCheckBox* item : {mCropBox, mRegistrationBox, mColorBarsBox, mPageInfoBox})
        item->setCheckState(itemState);
    // A hidden bleed-mark item is left as it is.
    if (BleedMarkCounts())
        mBleedMarkBox->setCheckState(itemState);
    mAllMarksBox->setTristate(false);
    emit DataChanged();
}

void GZUSPDFSettingsAdjWdt::OnPrinterMarkItemChecked(int inState)
{
    // The master's signals are blocked so that setting its state here does not run
    // OnPrinterMarksChecked and overwrite every item. The earlier blocking state is restored at
    // the end.
    const bool blocked = mAllMarksBox->blockSignals(true);
    // Partly checked counts as checked.
    const bool allChecked = mAllMarksBox->isChecked();
    // An item that disagrees with the master makes it partial. For example, a checked master and
    // an unchecked Crop give a partly checked master.
    if ((inState == Qt::Unchecked && allChecked) || (inState == Qt::Checked && !allChecked)) {
        mAllMarksBox->setTristate(true);
        mAllMarksBox->setCheckState(Qt::PartiallyChecked);
    }
    const bool counts = BleedMarkCounts();
    const QCheckBox* four[] = {mColorBarsBox, mPageInfoBox, mCropBox, mRegistrationBox};
    bool every = true;
    bool none = true;
    for (const QCheckBox* item : four) {
        every = every && IsChecked(item);
        none = none && item->checkState() == Qt::Unchecked;
    }
    // The master settles to checked or unchecked only when all four items agree, plus the
    // bleed-mark item while it counts. Otherwise it keeps the state set above.
    if (every && (IsChecked(mBleedMarkBox) || !counts)) {
        mAllMarksBox->setTristate(false);
        mAllMarksBox->setCheckState(Qt::Checked);
    } else if (none && (mBleedMarkBox->checkState() == Qt::Unchecked || !counts)) {
        mAllMarksBox->setTristate(false);
        mAllMarksBox->setCheckState(Qt::Unchecked);
    }
    mAllMarksBox->blockSignals(blocked);
    emit DataChanged();
}

void GZUSPDFSettingsAdjWdt::LoadBleed(GZUSPDFSettings* settings)
{
    // Sets the check and enabled states directly for each choice; the getter has already turned
    // unrecognised choices into cBleedNotSet.
    switch (settings->GetBleedChoice()) {
    case GZUSPDFSettings::cBleedValueSet:
        mBleedBox->setChecked(true);
        mBleedField->setEnabled(true);
        mDocBleedBox->setEnabled(false);
        mDocBleedBox->setChecked(false);
        break;
    case GZUSPDFSettings::cBleedUseDocSettingsSet:
        mBleedBox->setChecked(true);
        mBleedField->setEnabled(false);
        mDocBleedBox->setEnabled(true);
        mDocBleedBox->setChecked(true);
        break;
    // The document-bleed check keeps whatever it held, but it is disabled and StoreSettings
    // ignores it.
    default:
        mBleedBox->setChecked(false);
        mBleedField->setEnabled(false);
        mDocBleedBox->setEnabled(false);
        break;
    }
}

void GZUSPDFSettingsAdjWdt::LoadSettings(GZUSPDFSettings* settings)
{
    mLoading = true;
    // blockSignals silences only this pane's own signals, such as DataChanged. The child widgets
    // still signal and run the slots.
    const bool blocked = blockSignals(true);
    LoadBleed(settings);
    // One field stands for all four sides: only the top value is loaded, and StoreSettings writes
    // the field's value to every side.
    mBleedField->setValue(settings->GetBleedTopValue());
    mSlugBox->setChecked(settings->GetBleedSlugArea());
    mSpreadsBox->setChecked(settings->GetPrintSpreads());
    // The master is loaded before the items because its slot overwrites every item; the item
    // values set next take effect.
    mAllMarksBox->setChecked(settings->GetPrinterMarks());
    mCropBox->setChecked(settings->GetTrim());
    mBleedMarkBox->setChecked(settings->GetBleed());
    mRegistrationBox->setChecked(settings->GetPrinterRegistration());
    mColorBarsBox->setChecked(settings->GetColorBars());
    mPageInfoBox->setChecked(settings->GetPageInfo());
    // A weight with no matching combo data leaves the current selection in place.
    const int weight = mWeightCombo->findData(int(settings->GetMarkWeight()));
    if (weight >= 0)
        mWeightCombo->setCurrentIndex(weight);
    mOffsetField->setValue(settings->GetMarkOffset());

    // Replaying each item reconciles the master. It ends checked when every counted item is
    // checked, unchecked when none is, and partly checked for a mixed set.
    OnPrinterMarkItemChecked(mColorBarsBox->checkState());
    OnPrinterMarkItemChecked(mPageInfoBox->checkState());
    OnPrinterMarkItemChecked(mCropBox->checkState());
    if (BleedMarkCounts())
        OnPrinterMarkItemChecked(mBleedMarkBox->checkState());
    OnPrinterMarkItemChecked(mRegistrationBox->checkState());
    // Reapplies the bleed-dependent enabling once all values are in place.
    OnBleedValueChecked(mBleedBox->checkState());
    UpdateBleedFieldEnabled();
    // Emitted while this pane's signals are still blocked, so listeners are not told about the
    // load.
    emit DataChanged();
    blockSignals(blocked);
    mLoading = false;
}

void GZUSPDFSettingsAdjWdt::StoreSettings(GZUSPDFSettings* settings)
{
    // Does nothing during LoadSettings, so half-loaded widgets are never written back.
    if (mLoading)
        return;
    // The choice is not set unless bleed is checked; then the document-bleed check picks document
    // settings or a value.
    int32_t choice = GZUSPDFSettings::cBleedNotSet;
    if (IsChecked(mBleedBox))
        choice = IsChecked(mDocBleedBox) ? GZUSPDFSettings::cBleedUseDocSettingsSet
                                         : GZUSPDFSettings::cBleedValueSet;
    settings->SetBleedChoice(choice);
    const double bleed = mBleedField->value();
    settings->SetBleedTopValue(bleed);
    settings->SetBleedBottomValue(bleed);
    settings->SetBleedInsideValue(bleed);
    settings->SetBleedOutsideValue(bleed);
    settings->SetBleedSlugArea(IsChecked(mSlugBox));
    settings->SetPrintSpreads(IsChecked(mSpreadsBox));
    // A partly checked master is stored as true.
    settings->SetPrinterMarks(mAllMarksBox->checkState() != Qt::Unchecked);
    settings->SetTrim(IsChecked(mCropBox));
    settings->SetColorBars(IsChecked(mColorBarsBox));
    settings->SetPageInfo(IsChecked(mPageInfoBox));
    settings->SetBleed(IsChecked(mBleedMarkBox));
    settings->SetPrinterRegistration(IsChecked(mRegistrationBox));
    settings->SetMarkWeight(mWeightCombo->currentData().toInt());
    settings->SetMarkOffset(mOffsetField->value());
}

bool GZUSPDFSettingsAdjWdt::HasNonDefaultValues() const
{
    // The defaults taken here are every check off, an offset of zero and weight data 1; any
    // difference returns true.
    return IsChecked(mSpreadsBox) || mAllMarksBox->checkState() != Qt::Unchecked ||
           IsChecked(mSlugBox) || IsChecked(mBleedBox) || mOffsetField->value() > 0 ||
           mWeightCombo->currentData().toInt() != 1;
}

void GZUSPDFSettingsAdjWdt::SetSlugAreaVisible(bool visible)
{
    mSlugBox->setVisible(visible);
}

void GZUSPDFSettingsAdjWdt::SetPrintSpreadsVisible(bool visible)
{
    mSpreadsBox->setVisible(visible);
}

void GZUSPDFSettingsAdjWdt::SetBleedMarkVisible(bool visible)
{
    // BleedMarkCounts tests this visibility, so hiding the check takes the bleed-mark item out of
    // the master's logic.
    mBleedMarkBox->setVisible(visible);
}

void GZUSPDFSettingsAdjWdt::SetMarkWeightVisible(bool visible)
{
    mWeightLabel->setVisible(visible);
    mWeightCombo->setVisible(visible);
}
