/*
 * Lists a subclass's groups in a one-column QTreeWidget: read-only ones grey and first, the others
 * editable, each carrying its key in the item data. The add and remove buttons and the actions
 * menu call the four virtual operations. Each operation holds mBusy through a GBoolBlocker, so an
 * UpdateUI that the subclass triggers from inside CreateGroup and the like does not rebuild the
 * list under the operation. In-place edits arrive through itemChanged: OnItemChanged checks for a
 * name clash, asks ChangeGroupName and, when refused, puts the old name back with the list's
 * signals blocked. RefreshUI rebuilds everything and reselects the previous key;
 * OnCurrentItemChanged enables the remove and rename controls and tells the subclass.
 */
#include "GZUSDatabaseGroupListDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "GBoolBlocker.h"
#include "GZUSMessageBox.h"

namespace {

const int cKeyRole = Qt::UserRole;

QIcon ButtonIcon(const QString& path)
{
    QIcon icon;
    icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

}  // namespace

GZUSDatabaseGroupListDlg::GZUSDatabaseGroupListDlg(const QString& headerText, QWidget* parent)
    : GZUSDialog(parent, Qt::WindowFlags())
    , mBusy(false)
{
    // Drops the minimize and maximize buttons; CustomizeWindowHint makes the title bar follow the
    // hints given.
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                   Qt::CustomizeWindowHint);

    mList = new QTreeWidget(this);
    mList->setColumnCount(1);
    mList->setHeaderLabel(headerText);
    connect(mList, SIGNAL(itemChanged(QTreeWidgetItem*, int)), this,
            SLOT(OnItemChanged(QTreeWidgetItem*, int)));
    connect(mList, SIGNAL(currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)), this,
            SLOT(OnCurrentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*)));

    mAddButton = new QToolButton(this);
    mAddButton->setIcon(ButtonIcon(QStringLiteral(":/Icons/Images/add.png")));
    connect(mAddButton, SIGNAL(clicked(bool)), this, SLOT(AddGroup()));
    mRemoveButton = new QToolButton(this);
    mRemoveButton->setIcon(ButtonIcon(QStringLiteral(":/Icons/Images/del.png")));
    connect(mRemoveButton, SIGNAL(clicked(bool)), this, SLOT(RemoveGroup()));

    mActionsButton = new QToolButton(this);
    mActionsButton->setIcon(ButtonIcon(QStringLiteral(":/Icons/Images/applications.png")));
    auto* menu = new QMenu(mActionsButton);
    // The moc-made slot calls go through the virtual declarations, so a subclass's override of
    // AddDuplicate, RenameGroup and the rest runs from the buttons and the menu.
    menu->addAction(tr("Duplicate"), this, SLOT(AddDuplicate()));
    mRenameAction = menu->addAction(tr("Rename"), this, SLOT(RenameGroup()));
    mActionsButton->setMenu(menu);
    mActionsButton->setPopupMode(QToolButton::InstantPopup);

    auto* done = new QPushButton(tr("Done"), this);
    connect(done, SIGNAL(clicked(bool)), this, SLOT(accept()));

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(mAddButton);
    buttons->addWidget(mRemoveButton);
    buttons->addWidget(mActionsButton);
    buttons->addStretch();
    auto* closing = new QHBoxLayout();
    closing->addStretch();
    closing->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList);
    layout->addLayout(buttons);
    layout->addLayout(closing);
    resize(sizeHint());

    // One message box for the dialog's whole life, so once the user ticks "Don't show again" for
    // the name-clash message, it stays hidden until the dialog is gone.
    mMessageBox = new GZUSMessageBox(this);
}

void GZUSDatabaseGroupListDlg::SelectGroup(const QString& key)
{
    // A linear search: the first match wins, and with no match the current item stays as it was.
    for (int i = 0; i < mList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = mList->topLevelItem(i);
        if (KeyOf(item) == key) {
            mList->setCurrentItem(item);
            return;
        }
    }
}

QString GZUSDatabaseGroupListDlg::GetCurrentGroup()
{
    QTreeWidgetItem* item = mList->currentItem();
    return item ? KeyOf(item) : QString();
}

void GZUSDatabaseGroupListDlg::SetCurrentGroupText(const QString& text)
{
    if (QTreeWidgetItem* item = mList->currentItem())
        item->setText(0, text);  // itemChanged takes it from here
}

void GZUSDatabaseGroupListDlg::MakeUniqueName(QString& name)
{
    // With no items named "Untitled", an empty name becomes "Untitled"; if it is taken, "Untitled
    // (1)", then "Untitled (2)" and so on.
    const QString base = name.isEmpty() ? tr("Untitled") : GetCopyBaseName(name);
    if (!IsNameTaken(base, nullptr)) {
        name = base;
        return;
    }
    const QString numbered = base + QStringLiteral(" (%1)");
    // The loop ends, because the list is finite: at most one more candidate is tried than there
    // are items.
    for (int n = 1;; ++n) {
        const QString candidate = numbered.arg(n);
        if (!IsNameTaken(candidate, nullptr)) {
            name = candidate;
            return;
        }
    }
}

void GZUSDatabaseGroupListDlg::DuplicateGroupByName(const QString& name, QString& newName)
{
    // Exact, case-sensitive matching on column 0; with no match or several, newName is left
    // unchanged.
    const QList<QTreeWidgetItem*> found = mList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.size() != 1)
        return;
    mList->setCurrentItem(found.first());
    // If the duplication is refused, the original stays current, so newName receives the
    // original's name.
    AddDuplicate();
    if (QTreeWidgetItem* current = mList->currentItem())
        newName = current->text(0);
}

void GZUSDatabaseGroupListDlg::UpdateUI()
{
    if (!mBusy)
        RefreshUI();
}

void GZUSDatabaseGroupListDlg::AddGroup()
{
    GBoolBlocker busy(mBusy);
    QString name;
    MakeUniqueName(name);
    QString newKey;
    // A refusal or an empty key leaves the list as it was and emits nothing.
    if (!CreateGroup(name, newKey) || newKey.isEmpty())
        return;
    // Appended at the end and made current, which runs OnCurrentItemChanged for the new item.
    QTreeWidgetItem* item = AppendCurrentItem(newKey);
    // The editor opens only when the subclass displays the group under the exact name it was asked
    // to create.
    if (item->text(0) == name)
        mList->editItem(item, 0);
    emit DataChanged();
}

void GZUSDatabaseGroupListDlg::RemoveGroup()
{
    GBoolBlocker busy(mBusy);
    QTreeWidgetItem* item = mList->currentItem();
    if (!item)
        return;
    const QString key = KeyOf(item);
    // An empty key, a read-only group or a refused deletion leaves the item in place; unlike add
    // and duplicate, this path emits no DataChanged.
    if (key.isEmpty() || IsGroupReadOnly(key) || !DeleteGroup(key))
        return;
    delete mList->takeTopLevelItem(mList->indexOfTopLevelItem(item));
}

void GZUSDatabaseGroupListDlg::AddDuplicate()
{
    GBoolBlocker busy(mBusy);
    QTreeWidgetItem* item = mList->currentItem();
    if (!item)
        return;
    QString name = item->text(0);
    // With the default GetCopyBaseName, copying "Report" yields "Report (1)", because the original
    // already bears "Report".
    MakeUniqueName(name);
    const QString key = KeyOf(item);
    QString newKey;
    if (key.isEmpty() || !DuplicateGroup(key, name, newKey))
        return;
    // The copy's editor opens at once; whatever the user types then goes through OnItemChanged
    // like any other rename.
    mList->editItem(AppendCurrentItem(newKey), 0);
    emit DataChanged();
}

void GZUSDatabaseGroupListDlg::RenameGroup()
{
    GBoolBlocker busy(mBusy);
    QTreeWidgetItem* item = mList->currentItem();
    // Only opens the editor; the rename itself happens in OnItemChanged once editing ends.
    if (item && !IsGroupReadOnly(KeyOf(item)))
        mList->editItem(item, 0);
}

void GZUSDatabaseGroupListDlg::RefreshUI()
{
    // The current key is taken before the list is cleared, so the selection survives a rebuild
    // whenever the key still exists.
    const QString current = GetCurrentGroup();
    {
        // Blocking stops itemChanged and currentItemChanged while the list is rebuilt; the
        // SelectGroup call after the block ends does notify.
        const QSignalBlocker blocker(mList);
        mList->clear();
        QStringList keys;
        GetGroupKeys(keys);
        int readOnlyCount = 0;
        for (const QString& key : keys) {
            auto* item = new QTreeWidgetItem(QStringList(GetGroupDisplayName(key)));
            item->setData(0, cKeyRole, key);
            if (IsGroupReadOnly(key)) {
                item->setToolTip(0, tr("Read only"));
                item->setForeground(0, QColor(112, 112, 112));
                // Read-only items keep their key order at the top: keys A (writable), B and C
                // (both read-only) show as B, C, A.
                mList->insertTopLevelItem(readOnlyCount++, item);
            } else {
                item->setFlags(item->flags() | Qt::ItemIsEditable);
                mList->addTopLevelItem(item);
            }
        }
    }
    if (!current.isEmpty())
        SelectGroup(current);
}

void GZUSDatabaseGroupListDlg::OnItemChanged(QTreeWidgetItem* item, int /*column*/)
{
    const QString newName = item->text(0);
    const QString key = KeyOf(item);
    // The edited item itself is left out of the check, so confirming an unchanged name is not a
    // clash.
    if (IsNameTaken(newName, item)) {
        static const QString cTaken =
            tr("The name \"%1\" is already taken. Please choose a different name.");
        mMessageBox->ShowTextMessage(0, QString(), cTaken.arg(newName), QDialogButtonBox::Ok,
                                     QStringLiteral("NameAlreadyTakenId"));
        RestoreDisplayName(item, key);
        return;
    }
    QString newKey;
    bool renamed;
    {
        // mBusy is held only around ChangeGroupName, so the message box above runs outside it and
        // an UpdateUI from within the rename does not rebuild the list.
        GBoolBlocker busy(mBusy);
        renamed = ChangeGroupName(key, newName, newKey);
    }
    if (!renamed) {
        RestoreDisplayName(item, key);
        return;
    }
    {
        // setData would emit itemChanged again; blocking keeps storing the new key from
        // re-entering this slot.
        const QSignalBlocker blocker(mList);
        item->setData(0, cKeyRole, newKey);
    }
    emit DataChanged();
}

void GZUSDatabaseGroupListDlg::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* /*previous*/)
{
    const QString key = current ? KeyOf(current) : QString();
    // No current item counts as read-only: remove and rename are disabled, and the subclass is
    // given an empty key.
    const bool readOnly = current ? IsGroupReadOnly(key) : true;
    mRemoveButton->setEnabled(!readOnly);
    mRenameAction->setEnabled(!readOnly);
    CurrentGroupChanged(key);
}

QString GZUSDatabaseGroupListDlg::GetCopyBaseName(const QString& name)
{
    return name;
}

void GZUSDatabaseGroupListDlg::CurrentGroupChanged(const QString& /*key*/)
{
}

QString GZUSDatabaseGroupListDlg::KeyOf(const QTreeWidgetItem* item)
{
    // An item without key data gives an empty string.
    return item->data(0, cKeyRole).toString();
}

QTreeWidgetItem* GZUSDatabaseGroupListDlg::AppendCurrentItem(const QString& key)
{
    auto* item = new QTreeWidgetItem(QStringList(GetGroupDisplayName(key)));
    item->setData(0, cKeyRole, key);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    mList->addTopLevelItem(item);
    // setCurrentItem emits currentItemChanged, so the buttons and CurrentGroupChanged follow the
    // new item.
    mList->setCurrentItem(item);
    return item;
}

bool GZUSDatabaseGroupListDlg::IsNameTaken(const QString& text, const QTreeWidgetItem* except) const
{
    for (int i = 0; i < mList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = mList->topLevelItem(i);
        // Compares column 0 exactly and case-sensitively; a null `except` checks every item.
        if (item != except && item->text(0) == text)
            return true;
    }
    return false;
}

void GZUSDatabaseGroupListDlg::RestoreDisplayName(QTreeWidgetItem* item, const QString& key)
{
    // Blocked so that putting the old name back does not re-enter OnItemChanged.
    const QSignalBlocker blocker(mList);
    item->setText(0, GetGroupDisplayName(key));
}
