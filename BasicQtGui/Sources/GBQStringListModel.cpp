/*
 * A string list model that keeps its strings unique and reports every structural, layout, header
 * or data change through one changed() signal. Both constructors wire those base notifications to
 * changed() in BindChanges, so additions, removals, resets and sorts all end up emitting it.
 * Strings are found by a prefix match on a role. Removal goes through removeIndex, which accepts
 * only valid rows of this model.
 */
#include "GBQStringListModel.h"

#include <algorithm>

GBQStringListModel::GBQStringListModel(QObject* parent) : QStringListModel(parent)
{
    BindChanges();
}

GBQStringListModel::GBQStringListModel(const QStringList& strings, QObject* parent)
    : QStringListModel(strings, parent)
{
    BindChanges();
}

void GBQStringListModel::BindChanges()
{
    // Signal-to-signal connections, so changed() is emitted right after each base notification,
    // once per notification.
    connect(this, SIGNAL(columnsInserted(const QModelIndex&, int, int)), this, SIGNAL(changed()));
    connect(this, SIGNAL(columnsMoved(const QModelIndex&, int, int, const QModelIndex&, int)), this,
            SIGNAL(changed()));
    connect(this, SIGNAL(columnsRemoved(const QModelIndex&, int, int)), this, SIGNAL(changed()));
    connect(this, SIGNAL(dataChanged(const QModelIndex&, const QModelIndex&)), this, SIGNAL(changed()));
    connect(this, SIGNAL(headerDataChanged(Qt::Orientation, int, int)), this, SIGNAL(changed()));
    connect(this, SIGNAL(layoutChanged()), this, SIGNAL(changed()));
    connect(this, SIGNAL(modelReset()), this, SIGNAL(changed()));
    connect(this, SIGNAL(rowsInserted(const QModelIndex&, int, int)), this, SIGNAL(changed()));
    connect(this, SIGNAL(rowsMoved(const QModelIndex&, int, int, const QModelIndex&, int)), this,
            SIGNAL(changed()));
    connect(this, SIGNAL(rowsRemoved(const QModelIndex&, int, int)), this, SIGNAL(changed()));
}

void GBQStringListModel::addString(const QString& string)
{
    // The whole list is copied and set back, so each accepted string resets the model and emits
    // modelReset and changed().
    QStringList strings = stringList();
    // The duplicate test is case-sensitive: with "abc" present, "ABC" is still added.
    if (strings.contains(string, Qt::CaseSensitive))
        return;
    strings.append(string);
    setStringList(strings);
}

void GBQStringListModel::addStrings(const QStringList& strings)
{
    // Strings are added one by one, so duplicates inside the argument are dropped too, and every
    // new string causes its own reset.
    for (const QString& string : strings)
        addString(string);
}

QModelIndex GBQStringListModel::findString(const QVariant& value, int role) const
{
    // Searches from row 0 for the first row whose data for role starts with value, taking at most
    // one hit.
    const QModelIndexList hits =
        match(index(0, 0), role, value, 1, Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap));
    // With no hit the index is invalid, and removeString then removes nothing.
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void GBQStringListModel::removeString(const QVariant& value, int role)
{
    removeIndex(findString(value, role));
}

void GBQStringListModel::removeIndex(const QModelIndex& index)
{
    // Only this model's own rows: another model's index would name a row here
    // that it never meant.
    if (index.model() != this || index.row() < 0 || index.column() < 0 || index.row() >= rowCount())
        return;
    removeRows(index.row(), 1, QModelIndex());
}

void GBQStringListModel::removeIndexes(const QModelIndexList& indexes)
{
    // Sorted ascending by row, then removed from the last one back. For rows 1 and 3, row 3 goes
    // first and row 1 is still row 1; the other order would have turned row 3 into row 2.
    QModelIndexList sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    for (int k = sorted.size() - 1; k >= 0; --k)
        removeIndex(sorted.at(k));
}

void GBQStringListModel::sortAscending()
{
    // The base sort emits layoutChanged, which reaches changed().
    sort(0, Qt::AscendingOrder);
}
