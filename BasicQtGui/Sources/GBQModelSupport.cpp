/*
 * Helpers for reading string data from Qt item models and for finding an item by exact string
 * data.
 */
#include "GBQModelSupport.h"

#include <QAbstractItemModel>
#include <QVariant>

namespace GBQModelSupport {

bool GetDataString(const QModelIndex& index, int role, QString& out)
{
    if (!index.isValid())
        return false;
    const QVariant value = index.data(role);
    // Only a QVariant holding a QString counts; any other type returns false and leaves out
    // untouched.
    if (value.type() != QVariant::String)
        return false;
    out = value.toString();
    return true;
}

bool GetDataString(const QModelIndex& index, QString& out)
{
    return GetDataString(index, Qt::DisplayRole, out);
}

QModelIndex FindByData(QAbstractItemModel* model, const QString& text, int role)
{
    if (!model)
        return QModelIndex();
    // The search starts at row 0, column 0 and recurses into children, returning the first exact
    // match. An empty model gives an invalid index.
    const QModelIndex start = model->index(0, 0);
    if (!start.isValid())
        return QModelIndex();
    const QModelIndexList hits =
        model->match(start, role, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

}  // namespace GBQModelSupport
