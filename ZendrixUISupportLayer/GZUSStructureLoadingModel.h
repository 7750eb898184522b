#pragma once
#include <QAbstractItemModel>
#include <QString>

// A one-row model a view shows while its real content loads: "Loading.
// Please wait..." under the given header, without children.
class GZUSStructureLoadingModel : public QAbstractItemModel {
public:
    GZUSStructureLoadingModel(const QString& headerText, QObject* parent);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString mHeaderText;
};
