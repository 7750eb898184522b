/*
 * A pane for choosing which pages an operation covers: a scope kind, a page filter and, for the
 * pages kind, either a count from the current page or a typed range. mScope holds the state. Each
 * slot writes one field into it, calls UpdateControls to push mScope back to every widget, then
 * emits SelectionChanged or PageRangeModified. The constructor wires signals last, so building and
 * the first UpdateControls fire no slot. mKinds and mFilters map combo indices to kind and filter
 * values.
 */
#include "GQUIPageRangePane.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "GBQCSignalBlocker.h"
#include "GBoolBlocker.h"
#include "GQStringSupport.h"
#include "GQUIIntSpinBox.h"
#include "GQUILineEdit.h"

namespace {

constexpr int cPages = 4;
constexpr int cComplete = 8;

// The kinds in the order the scope combo offers them, with their texts.
struct KindText {
    int kind;
    int32_t id;
};
// Kinds are bit values tested against mAvailableKinds. With a mask of 6 the combo lists kind 2
// then kind 4, and mKinds becomes {2, 4}.
constexpr KindText cKindTexts[] = {{2, 11010031}, {1, 11010030}, {4, 11010032}, {8, 11010033}};

QString Text(int32_t id)
{
    return GQStringSupport::StringIDToQString(id);
}

}  // namespace

GQUIPageRangePane::GQUIPageRangePane(QWidget* parent) : QWidget(parent)
{
    mScopeCombo = new QComboBox;
    mFilterCombo = new QComboBox;
    mFromCurrentRadio = new QRadioButton;
    mRangeRadio = new QRadioButton;
    mPageCount = new GQUIIntSpinBox(nullptr);
    mPageCountLabel = new QLabel(Text(11010034));
    mRangeText = new QLineEdit;
    mRangeTextLabel = new QLabel(Text(11010035));
    // Filter values follow the filter combo's item order, so an index maps straight to a filter.
    for (int32_t filter : {0, 1, 2})
        mFilters.Append(filter);
    mFilterCombo->addItems({Text(11010036), Text(11010037), Text(11010038)});
    BuildLayout();
    FillScopeCombo();
    UpdateControls();
    Connect();
}

void GQUIPageRangePane::BuildLayout()
{
    auto* scopeRow = new QHBoxLayout;
    scopeRow->addWidget(mScopeCombo);
    scopeRow->addStretch();
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(mFilterCombo);
    filterRow->addStretch();
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(mFromCurrentRadio);
    countRow->addWidget(mPageCount);
    countRow->addWidget(mPageCountLabel);
    countRow->addStretch();
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(mRangeRadio);
    rangeRow->addWidget(mRangeText);
    rangeRow->addWidget(mRangeTextLabel);
    rangeRow->addStretch();
    auto* rows = new QVBoxLayout;
    rows->addLayout(filterRow);
    rows->addLayout(countRow);
    rows->addLayout(rangeRow);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(15);
    indented->addLayout(rows);
    auto* column = new QVBoxLayout;
    column->addLayout(scopeRow);
    column->addLayout(indented);
    // Both radio buttons become children of the pane here: one parent, so
    // they exclude each other.
    setLayout(column);
}

void GQUIPageRangePane::Connect()
{
    connect(mScopeCombo, SIGNAL(currentIndexChanged ( int )), this, SLOT(RangeSelctionChanged( int )));
    connect(mFilterCombo, SIGNAL(currentIndexChanged ( int )), this, SLOT(ApplySelctionChanged( int )));
    connect(mFromCurrentRadio, SIGNAL(toggled( bool )), this, SLOT(FromCurrentOptionClicked( bool )));
    connect(mRangeRadio, SIGNAL(toggled( bool )), this, SLOT(RangeOptionClicked( bool )));
    connect(mPageCount, SIGNAL(valueChanged( int )), this, SLOT(FromCurrentTextChanged( int )));
    connect(mRangeText, SIGNAL(textChanged( const QString& )), this,
            SLOT(RangeTextChanged( const QString& )));
}

void GQUIPageRangePane::SetScope(const GQUIScope& scope)
{
    int kind, filter, mode, count;
    GString text;
    scope.Get(kind, filter, mode, text, count);
    mScope.Set(kind, filter, mode, text, count);
    UpdateControls();
}

void GQUIPageRangePane::SetAvailableScopes(int mask)
{
    mAvailableKinds = mask;
    FillScopeCombo();
    UpdateControls();
}

void GQUIPageRangePane::FillScopeCombo()
{
    mKinds.RemoveAll();
    // Signals are blocked so that clearing and refilling the combo does not reach
    // RangeSelctionChanged and overwrite the kind in mScope.
    GBQCSignalBlocker blocker(mScopeCombo);
    mScopeCombo->clear();
    for (const KindText& entry : cKindTexts) {
        if (!(mAvailableKinds & entry.kind))
            continue;
        mScopeCombo->addItem(Text(entry.id));
        mKinds.Append(entry.kind);
    }
}

void GQUIPageRangePane::UpdateControls()
{
    // Setting widgets below fires the slots, and they call back in here. The mUpdating guard makes
    // those nested calls return at once, though the slots still write mScope and emit.
    if (mUpdating)
        return;
    GBoolBlocker updating(mUpdating);
    const int kind = mScope.GetKind();
    const int32_t index = mKinds.Find(kind);
    // A kind absent from mKinds leaves the combo's selection as it was.
    if (index >= 0 && index != mScopeCombo->currentIndex())
        mScopeCombo->setCurrentIndex(index);
    // Enabling is skipped on a disabled pane, so that parts of it are not switched back on.
    if (isEnabled())
        EnableControls(kind);
    // If the filter is not in mFilters, the index passed is negative. ApplySelctionChanged ignores
    // it.
    mFilterCombo->setCurrentIndex(mFilters.Find(mScope.GetPageFilter()));
    if (kind == cPages)
        ShowRangeMode();
    mPageCount->setValue(mScope.GetPageCount());
    GQUILineEdit::SetTextIfDifferent(mRangeText, mScope.GetRangeText());
}

void GQUIPageRangePane::EnableControls(int kind)
{
    // The filter applies to the pages and complete kinds. The radio buttons, count and range text
    // apply only to pages.
    mFilterCombo->setEnabled(kind == cPages || kind == cComplete);
    const bool pages = kind == cPages;
    for (QWidget* control : std::initializer_list<QWidget*>{
             mFromCurrentRadio, mRangeRadio, mPageCount, mRangeText, mPageCountLabel,
             mRangeTextLabel})
        control->setEnabled(pages);
}

void GQUIPageRangePane::ShowRangeMode()
{
    // Range mode 1 picks the range radio, and any other mode picks the from-current one. Checking
    // one unchecks the other, which fires toggled(false), ignored by the slots.
    const bool range = mScope.GetRangeMode() == 1;
    QRadioButton* chosen = range ? mRangeRadio : mFromCurrentRadio;
    if (!chosen->isChecked())
        chosen->setChecked(true);
    if (isEnabled()) {
        mPageCount->setEnabled(!range);
        mRangeText->setEnabled(range);
    }
}

void GQUIPageRangePane::FromCurrentOptionClicked(bool inChecked)
{
    // Only the newly checked button acts; the unchecked one's toggle is ignored.
    if (!inChecked)
        return;
    mScope.SetRangeMode(0);
    UpdateControls();
    emit SelectionChanged();
}

void GQUIPageRangePane::RangeOptionClicked(bool inChecked)
{
    if (!inChecked)
        return;
    mScope.SetRangeMode(1);
    UpdateControls();
    emit SelectionChanged();
}

void GQUIPageRangePane::RangeSelctionChanged(int inIndex)
{
    // Covers index -1 from an emptied combo and any index past mKinds.
    if (inIndex < 0 || inIndex >= mKinds.GetCount())
        return;
    mScope.SetKind(mKinds[inIndex]);
    UpdateControls();
    emit SelectionChanged();
}

void GQUIPageRangePane::ApplySelctionChanged(int inIndex)
{
    if (inIndex < 0 || inIndex >= mFilters.GetCount())
        return;
    mScope.SetPageFilter(mFilters[inIndex]);
    UpdateControls();
    emit SelectionChanged();
}

// Count and text edits emit PageRangeModified rather than SelectionChanged.
void GQUIPageRangePane::FromCurrentTextChanged(int inValue)
{
    mScope.SetPageCount(inValue);
    UpdateControls();
    emit PageRangeModified();
}

void GQUIPageRangePane::RangeTextChanged(const QString& inText)
{
    mScope.SetRangeText(GQStringSupport::ToGString(inText, true));
    UpdateControls();
    emit PageRangeModified();
}
