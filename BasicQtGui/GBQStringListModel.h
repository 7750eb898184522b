#pragma once
#include <QModelIndex>
#include <QStringList>
#include <QStringListModel>
#include <QVariant>

// A string list model that reports every change of its contents through one
// signal, changed(), with operations to add strings without duplicates, find
// one by a case-insensitive prefix, and remove or sort rows.
class GBQStringListModel : public QStringListModel {
    Q_OBJECT
public:
    explicit GBQStringListModel(QObject* parent = nullptr);
    GBQStringListModel(const QStringList& strings, QObject* parent = nullptr);

    // Appends the string unless an equal one (case-sensitive) is there.
    void addString(const QString& string);
    void addStrings(const QStringList& strings);
    // The first row whose role starts with the value, ignoring case; an
    // invalid index when there is none.
    QModelIndex findString(const QVariant& value, int role = Qt::DisplayRole) const;
    void removeString(const QVariant& value, int role = Qt::DisplayRole);
    // Removes the row of an index of this model; any other index removes
    // nothing.
    void removeIndex(const QModelIndex& index);
    // Removes the rows from the highest down, so the others stay valid.
    void removeIndexes(const QModelIndexList& indexes);
    void sortAscending();

signals:
    void changed();

private:
    void BindChanges();
};
