/*
 * A fixed item model with one cell under the root, showing a translated "Loading. Please wait..."
 * text. Its one horizontal header shows the text given at construction. Every other index, role
 * and section gives an invalid index or an empty QVariant.
 */
#include "GZUSStructureLoadingModel.h"

#include <QCoreApplication>

GZUSStructureLoadingModel::GZUSStructureLoadingModel(const QString& headerText, QObject* parent)
    : QAbstractItemModel(parent)
    , mHeaderText(headerText)
{
}

QModelIndex GZUSStructureLoadingModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only (0, 0) under the invisible root is valid; hasIndex rejects a valid parent because
    // rowCount is then 0.
    if (row == 0 && column == 0 && hasIndex(row, column, parent))
        return createIndex(0, 0);
    return QModelIndex();
}

QModelIndex GZUSStructureLoadingModel::parent(const QModelIndex& /*child*/) const
{
    return QModelIndex();
}

int GZUSStructureLoadingModel::rowCount(const QModelIndex& parent) const
{
    // Items have no children, so only the root has a row.
    return parent.isValid() ? 0 : 1;
}

int GZUSStructureLoadingModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant GZUSStructureLoadingModel::data(const QModelIndex& index, int role) const
{
    if (index.row() == 0 && index.column() == 0 && role == Qt::DisplayRole)
        return QCoreApplication::translate("GZUSStructureLoadingModel", "Loading. Please wait...");
    return QVariant();
}

QVariant GZUSStructureLoadingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return mHeaderText;
    return QVariant();
}
