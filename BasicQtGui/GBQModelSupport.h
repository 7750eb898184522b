#pragma once
#include <QModelIndex>
#include <QString>

class QAbstractItemModel;

// Item-model helpers: reading an item's text and finding an item by its text.
namespace GBQModelSupport {

// When the index is valid and its data for `role` is a string, writes it to
// `out` and answers true; otherwise false, and `out` is left as it was.
bool GetDataString(const QModelIndex& index, int role, QString& out);
// The same for Qt::DisplayRole.
bool GetDataString(const QModelIndex& index, QString& out);

// The first index, in the order of a recursive search from the model's index
// (0, 0), whose data for `role` equals `text` exactly; an invalid index when
// nothing matches, the model has no index (0, 0) or there is no model.
QModelIndex FindByData(QAbstractItemModel* model, const QString& text, int role);

}  // namespace GBQModelSupport
