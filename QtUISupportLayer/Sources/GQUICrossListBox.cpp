/*
 * A flat, single-selection list built on a two-column tree. Column 0 shows "+" for a crossed row
 * and stays empty otherwise. The crossed state exists only as that text, so IsCurrentCrossed reads
 * it back from the column. A double-click toggles the current row's mark through
 * SetCurrentCrossed. That change is made only while crossing is editable, and it then emits
 * CrossStateChanged.
 */
#include "GQUICrossListBox.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

#include "GQStringSupport.h"

namespace {

constexpr int cMarkColumn = 0;
constexpr int cTextColumn = 1;
constexpr int cMarkColumnWidth = 20;

QString MarkText(bool crossed)
{
    return crossed ? QStringLiteral("+") : QString();
}

}  // namespace

GQUICrossListBox::GQUICrossListBox(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    // With no indentation and only top-level items, the tree reads as a plain list.
    setIndentation(0);
    // Qt 5 keeps sections at least as wide as the header's minimum, which
    // the style makes wider than the mark column.
    header()->setMinimumSectionSize(cMarkColumnWidth);
    setColumnWidth(cMarkColumn, cMarkColumnWidth);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &GQUICrossListBox::ItemDoubleClicked);
}

void GQUICrossListBox::AddItem(const GString& text, bool crossed)
{
    QTreeWidgetItem* item = new QTreeWidgetItem(this);
    // The crossed state is written as text alone. No separate flag is kept, so the mark column is
    // the only record of it.
    item->setText(cMarkColumn, MarkText(crossed));
    item->setTextAlignment(cMarkColumn, Qt::AlignHCenter | Qt::AlignVCenter);
    item->setText(cTextColumn, GQStringSupport::ToQString(text));
}

void GQUICrossListBox::SetCurrentRow(int row)
{
    // topLevelItem answers null for an index without a row, which clears.
    setCurrentItem(topLevelItem(row));
}

int GQUICrossListBox::GetCurrentRow() const
{
    // indexOfTopLevelItem answers -1 when there is no current item.
    return indexOfTopLevelItem(currentItem());
}

void GQUICrossListBox::SetCurrentCrossed(bool crossed)
{
    QTreeWidgetItem* current = currentItem();
    // While crossing is not editable, or when no row is current, nothing changes and no signal is
    // sent.
    if (!mCrossEditable || !current)
        return;
    current->setText(cMarkColumn, MarkText(crossed));
    emit CrossStateChanged();
}

bool GQUICrossListBox::IsCurrentCrossed() const
{
    const QTreeWidgetItem* current = currentItem();
    // Any non-empty mark counts as crossed, and no current row counts as not crossed.
    return current && !current->text(cMarkColumn).isEmpty();
}

void GQUICrossListBox::SetCrossEditable(bool editable)
{
    mCrossEditable = editable;
}

void GQUICrossListBox::ItemDoubleClicked()
{
    // Toggles the current row, so it depends on the double-click having made the clicked row
    // current.
    SetCurrentCrossed(!IsCurrentCrossed());
}
