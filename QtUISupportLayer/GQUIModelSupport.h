#pragma once
#include <QModelIndex>

class GPathName;
class QAbstractItemModel;

// File paths kept as texts in item models. Paths cross between Qt and the
// framework as the string conversions do: POSIX on the Qt side, the drive
// form on the framework's.
namespace GQUIModelSupport {

// When the item's data for the role is a text: the path into `path` and
// true; otherwise false, and `path` is left as it was.
bool GetDataPath(const QModelIndex& index, int role, GPathName& path);
// The item whose data for the role is the path's text; invalid when none.
QModelIndex FindByPath(QAbstractItemModel* model, const GPathName& path, int role);

}  // namespace GQUIModelSupport
