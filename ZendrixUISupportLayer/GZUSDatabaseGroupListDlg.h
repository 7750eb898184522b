#pragma once
#include <QString>
#include <QStringList>

#include "GZUSDialog.h"

class GZUSMessageBox;
class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// An abstract dialog that maintains a flat list of named groups kept in some
// database: add, duplicate, rename in place, remove. Read-only groups come
// first, grey, and cannot be changed. The dialog keeps no copy of the groups:
// everything about them is asked of the subclass, and a change shows only
// once the subclass agreed. Each item carries its group's key in
// Qt::UserRole of column 0.
//
// The three button images (":/Icons/Images/add.png", "del.png",
// "applications.png") are not this library's: the caller's resources supply
// them.
//
// Nothing is listed until RefreshUI or UpdateUI runs.
class GZUSDatabaseGroupListDlg : public GZUSDialog {
    Q_OBJECT

public:
    GZUSDatabaseGroupListDlg(const QString& headerText, QWidget* parent);

    // The first item with the key becomes current.
    void SelectGroup(const QString& key);
    // Empty without a current item.
    QString GetCurrentGroup();
    // Renames the current item as an edit by the user would.
    void SetCurrentGroupText(const QString& text);
    // Replaces the name with one no item has: the base ("Untitled" for an
    // empty name, else GetCopyBaseName of it), or the base followed by " (n)"
    // with the first free n from 1.
    void MakeUniqueName(QString& name);
    // When exactly one item bears the name: duplicates it and gives the name
    // of the current item afterwards.
    void DuplicateGroupByName(const QString& name, QString& newName);

signals:
    void DataChanged();

public slots:
    // Rebuilds the list unless one of the dialog's own operations runs.
    void UpdateUI();

    // The four group operations are slots and virtual operations at once, in
    // two different orders: the table of virtual operations starts with
    // AddDuplicate, the slots list AddGroup first. moc reads the one
    // declaration, the compiler the other.
#ifndef Q_MOC_RUN
protected:
    virtual void AddDuplicate();
    virtual void AddGroup();
    virtual void RemoveGroup();
    virtual void RenameGroup();
#endif

protected slots:
#ifdef Q_MOC_RUN
    void AddGroup();
    void RemoveGroup();
    void AddDuplicate();
    void RenameGroup();
#endif
    void RefreshUI();

private slots:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

protected:
    // What the subclass knows of its groups. Keys are given in display order.
    virtual void GetGroupKeys(QStringList& keys) = 0;
    virtual QString GetGroupDisplayName(QString key) = 0;
    virtual bool IsGroupReadOnly(const QString& key) = 0;
    virtual bool CreateGroup(const QString& name, QString& newKey) = 0;
    virtual bool DeleteGroup(const QString& key) = 0;
    virtual bool DuplicateGroup(const QString& key, const QString& newName, QString& newKey) = 0;
    virtual bool ChangeGroupName(const QString& key, const QString& newName, QString& newKey) = 0;
    // The base of a copy's name; the name itself unless overridden.
    virtual QString GetCopyBaseName(const QString& name);
    // Told each time the current group changes; does nothing unless overridden.
    virtual void CurrentGroupChanged(const QString& key);

private:
    static QString KeyOf(const QTreeWidgetItem* item);
    // An editable item for the key, appended and made current.
    QTreeWidgetItem* AppendCurrentItem(const QString& key);
    // Whether a top-level item other than `except` bears exactly the text.
    bool IsNameTaken(const QString& text, const QTreeWidgetItem* except) const;
    void RestoreDisplayName(QTreeWidgetItem* item, const QString& key);

    QToolButton* mAddButton;
    QToolButton* mRemoveButton;
    QToolButton* mActionsButton;
    QAction* mRenameAction;
    GZUSMessageBox* mMessageBox;
    QTreeWidget* mList;
    bool mBusy;
};
