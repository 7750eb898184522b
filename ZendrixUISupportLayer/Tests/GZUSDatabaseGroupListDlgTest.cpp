// The group list dialog over a test subclass holding its groups in memory:
// the listing, the proposed names, every operation agreed and refused, the
// "name taken" message and the busy guard.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "GZUSDatabaseGroupListDlg.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

namespace {

// One stored group: the key the dialog uses to address it, the name it shows, and whether it may
// be changed.
struct Group {
    QString key;
    QString name;
    bool readOnly;
};

// The groups of a database, in memory. Renaming gives a group a new key (its
// old key and a "+"), as a database keyed by name would.
class MemoryGroups : public GZUSDatabaseGroupListDlg {
public:
    // The title becomes the list's header text, which the listing test checks.
    MemoryGroups() : GZUSDatabaseGroupListDlg(QStringLiteral("Groups"), nullptr) {}

    // The in-memory store that every override reads and changes; tests fill it and may change it
    // between refreshes.
    QList<Group> table;
    // When set, each changing override still records its call and then reports failure without
    // touching the table.
    bool refuse = false;
    // Runs inside CreateGroup before the refusal check, so a test can act while the dialog's own
    // operation is under way.
    std::function<void()> whileCreating;
    // Every change requested by the dialog, recorded in order as readable text, so the tests check
    // both the arguments and the sequence.
    QStringList calls;
    // Keys passed to CurrentGroupChanged; clearing the current item gives an empty key.
    QStringList currentChanges;

    QTreeWidget* List() const { return findChild<QTreeWidget*>(); }
    // The buttons are found by comparing their 16-pixel icon image with the resource's, since the
    // dialog gives them nothing else to search by.
    QToolButton* AddButton() const { return ButtonWithIcon(":/Icons/Images/add.png"); }
    QToolButton* RemoveButton() const { return ButtonWithIcon(":/Icons/Images/del.png"); }
    QToolButton* ActionsButton() const { return ButtonWithIcon(":/Icons/Images/applications.png"); }
    // The action is looked up by exact text in the actions button's menu; a missing one records a
    // failure and gives null.
    QAction* Action(const char* text) const
    {
        for (QAction* action : ActionsButton()->menu()->actions())
            if (action->text() == QLatin1String(text))
                return action;
        ADD_FAILURE() << "no action " << text;
        return nullptr;
    }
    // The item texts in display order, so checks see the dialog's sorting and not the table's
    // order.
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            texts << List()->topLevelItem(i)->text(0);
        return texts;
    }
    // RefreshUI is a protected slot, so it is reached by name through the meta-object system;
    // unlike Invoke, this call does not check the result.
    void Refresh() { QMetaObject::invokeMethod(this, "RefreshUI"); }
    // The call fails the test when the named slot cannot be invoked.
    void Invoke(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(this, slot)); }
    // The name editor opened in the list, if any.
    QLineEdit* Editor() const
    {
        // Only a visible line edit in the viewport counts as an open editor.
        for (QLineEdit* editor : List()->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // Closes an open editor without taking its text.
    void CloseEditor()
    {
        // Escape closes the editor without committing, so no rename is asked for and the proposed
        // name stays.
        if (QLineEdit* editor = Editor())
            QTest::keyClick(editor, Qt::Key_Escape);
    }

protected:
    // Keys are returned in table order; the dialog itself moves read-only groups to the front.
    void GetGroupKeys(QStringList& keys) override
    {
        for (const Group& group : table)
            keys << group.key;
    }
    // An unknown key gives an empty name and, on the next line, not read only.
    QString GetGroupDisplayName(QString key) override { return Find(key) ? Find(key)->name : QString(); }
    bool IsGroupReadOnly(const QString& key) override { return Find(key) && Find(key)->readOnly; }
    // The new key is "n" followed by the table size before appending: with the five fixture groups
    // the first added group is n5 and the second n6.
    bool CreateGroup(const QString& name, QString& newKey) override
    {
        calls << "create " + name;
        if (whileCreating)
            whileCreating();
        if (refuse)
            return false;
        newKey = "n" + QString::number(table.size());
        table.append({newKey, name, false});
        return true;
    }
    bool DeleteGroup(const QString& key) override
    {
        calls << "delete " + key;
        if (refuse)
            return false;
        for (int i = 0; i < table.size(); ++i)
            if (table[i].key == key)
                table.removeAt(i);
        return true;
    }
    // Copies get "d" keys by the same rule as created groups, and are never read only.
    bool DuplicateGroup(const QString& key, const QString& newName, QString& newKey) override
    {
        calls << "duplicate " + key + " as " + newName;
        if (refuse)
            return false;
        newKey = "d" + QString::number(table.size());
        table.append({newKey, newName, false});
        return true;
    }
    // Renaming also replaces the key: k1 becomes k1+, so the dialog must keep the key it is handed
    // back and not the old one.
    bool ChangeGroupName(const QString& key, const QString& newName, QString& newKey) override
    {
        calls << "rename " + key + " to " + newName;
        if (refuse)
            return false;
        Find(key)->name = newName;
        newKey = key + "+";
        Find(key)->key = newKey;
        return true;
    }
    void CurrentGroupChanged(const QString& key) override { currentChanges << key; }

private:
    Group* Find(const QString& key)
    {
        for (Group& group : table)
            if (group.key == key)
                return &group;
        return nullptr;
    }
    // Buttons with no icon are skipped and the first match is returned; none found records a
    // failure and gives null.
    QToolButton* ButtonWithIcon(const char* path) const
    {
        const QImage wanted = QIcon(QString::fromLatin1(path)).pixmap(16).toImage();
        for (QToolButton* button : findChildren<QToolButton*>())
            if (!button->icon().isNull() && button->icon().pixmap(16).toImage() == wanted)
                return button;
        ADD_FAILURE() << "no button showing " << path;
        return nullptr;
    }
};

// Read-only groups sit between the others in the table, and "Untitled" and "Untitled (1)" are
// taken, so the next proposed name is "Untitled (2)".
class GroupList : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.table = {{"k1", "Report", false},      {"r1", "Standard", true}, {"k2", "Untitled", false},
                        {"r2", "Defaults", true},     {"k3", "Untitled (1)", false}};
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The list is filled from the table only after the dialog is shown and RefreshUI has run.
        dialog.Refresh();
    }
    // Exactly one item must carry the text; making it current is what a user's click would do, and
    // it fires the dialog's current-change handling.
    void Select(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = dialog.List()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        dialog.List()->setCurrentItem(found.first());
    }

    MemoryGroups dialog;
};

TEST_F(GroupList, ReadOnlyGroupsComeFirstGreyAndFixed)
{
    EXPECT_EQ(dialog.Texts(), QStringList({"Standard", "Defaults", "Report", "Untitled", "Untitled (1)"}));
    QTreeWidget* list = dialog.List();
    EXPECT_EQ(list->headerItem()->text(0), "Groups");
    const char* keys[] = {"r1", "r2", "k1", "k2", "k3"};
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const bool readOnly = i < 2;
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), keys[i]);
        // Only changeable groups can be edited in place.
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsEditable), !readOnly) << i;
        EXPECT_EQ(item->toolTip(0), readOnly ? "Read only" : "") << i;
        if (readOnly) {
            EXPECT_EQ(item->foreground(0).color(), QColor(112, 112, 112, 255));
        }
    }
    Select("Defaults");
    SaveScreenshot(&dialog);
    // The dialog asks for a custom title bar without minimise, maximise or help buttons.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                         Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(dialog.windowFlags() & Qt::CustomizeWindowHint);
}

TEST_F(GroupList, ButtonsFollowTheCurrentGroup)
{
    // The cases walk changeable and read-only groups in turn and end with no current item.
    const struct {
        const char* select;  // null: no current item
        bool changeable;
    } cases[] = {{"Report", true}, {"Standard", false}, {"Untitled", true}, {"Defaults", false}, {nullptr, false}};
    dialog.currentChanges.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select ? c.select : "none");
        if (c.select)
            Select(c.select);
        else
            dialog.List()->setCurrentItem(nullptr);
        EXPECT_EQ(dialog.RemoveButton()->isEnabled(), c.changeable);
        EXPECT_EQ(dialog.Action("Rename")->isEnabled(), c.changeable);
        EXPECT_TRUE(dialog.AddButton()->isEnabled());
        EXPECT_TRUE(dialog.Action("Duplicate")->isEnabled());
    }
    // Each selection reports its key once, and the cleared selection reports an empty key.
    EXPECT_EQ(dialog.currentChanges, QStringList({"k1", "r1", "k2", "r2", ""}));
    EXPECT_EQ(dialog.ActionsButton()->popupMode(), QToolButton::InstantPopup);
}

TEST_F(GroupList, AddingProposesTheFirstFreeUntitledName)
{
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    // Adding opens the new group's name for editing at once; Escape keeps the proposed name.
    ASSERT_NE(dialog.Editor(), nullptr) << "the new group's name is open for editing";
    dialog.CloseEditor();
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.calls, QStringList({"create Untitled (2)", "create Untitled (3)"}));
    EXPECT_EQ(dialog.Texts().mid(5), QStringList({"Untitled (2)", "Untitled (3)"}));
    // The second group created gets key n6, so the current group follows the latest addition.
    EXPECT_EQ(dialog.GetCurrentGroup(), "n6");
    // Each successful creation sends DataChanged once.
    EXPECT_EQ(changed.count(), 2);

    // An empty list starts at "Untitled", and names are compared exactly.
    MemoryGroups empty;
    empty.table = {{"x", "untitled", false}};
    QMetaObject::invokeMethod(&empty, "RefreshUI");
    QString name;
    empty.MakeUniqueName(name);
    EXPECT_EQ(name, "Untitled");
    name = "untitled";
    empty.MakeUniqueName(name);
    EXPECT_EQ(name, "untitled (1)");
}

TEST_F(GroupList, DuplicatingProposesACopyName)
{
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    Select("Report");
    dialog.Action("Duplicate")->trigger();
    // The copy is proposed as the source name with " (1)" and opens its editor like a new group.
    EXPECT_EQ(dialog.calls, QStringList({"duplicate k1 as Report (1)"}));
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Report (1)");
    EXPECT_NE(dialog.Editor(), nullptr);
    dialog.CloseEditor();
    EXPECT_EQ(changed.count(), 1);
    // A read-only group may be duplicated too.
    Select("Standard");
    dialog.Action("Duplicate")->trigger();
    dialog.CloseEditor();
    EXPECT_EQ(dialog.calls.last(), "duplicate r1 as Standard (1)");
    // Through the name: one item of the name.
    QString newName;
    // "Report (1)" exists by now, so the copy by name is proposed as "Report (2)", and the count
    // reaches three signals.
    dialog.DuplicateGroupByName("Report", newName);
    EXPECT_EQ(newName, "Report (2)");
    EXPECT_EQ(changed.count(), 3);
}

// With two groups named "Report" the name is ambiguous, and an unknown name matches nothing; both
// calls leave newName and the database untouched.
TEST_F(GroupList, DuplicateByNameNeedsExactlyOneItemOfTheName)
{
    dialog.table.append({"k4", "Report", false});
    dialog.Refresh();
    QString newName = QStringLiteral("unchanged");
    dialog.DuplicateGroupByName("Report", newName);
    dialog.DuplicateGroupByName("Nothing", newName);
    EXPECT_EQ(newName, "unchanged");
    EXPECT_TRUE(dialog.calls.isEmpty());
}

TEST_F(GroupList, RemovingTakesTheItemOutWithoutSignal)
{
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    Select("Untitled");
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.calls, QStringList({"delete k2"}));
    EXPECT_EQ(dialog.Texts(), QStringList({"Standard", "Defaults", "Report", "Untitled (1)"}));
    // Removing a group sends no DataChanged, unlike adding, duplicating and renaming.
    EXPECT_EQ(changed.count(), 0);
    // A read-only group is never asked to go, even when the slot runs.
    Select("Defaults");
    // Invoking the slot directly gets past the disabled button; the slot itself must still leave a
    // read-only group alone.
    dialog.Invoke("RemoveGroup");
    EXPECT_EQ(dialog.calls, QStringList({"delete k2"}));
}

TEST_F(GroupList, RefusedOperationsChangeNothing)
{
    // Every operation is refused, so each is asked exactly once and the list, the current group
    // and the signal count stay as they were.
    dialog.refuse = true;
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    const QStringList before = dialog.Texts();
    Select("Report");
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    dialog.Action("Duplicate")->trigger();
    QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
    dialog.SetCurrentGroupText("Summary");
    EXPECT_EQ(dialog.calls, QStringList({"create Untitled (2)", "duplicate k1 as Report (1)", "delete k1",
                                         "rename k1 to Summary"}));
    EXPECT_EQ(dialog.Texts(), before) << "the refused rename shows the old name again";
    EXPECT_EQ(dialog.GetCurrentGroup(), "k1");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dialog.Editor(), nullptr);
}

TEST_F(GroupList, RenamingInPlaceTakesTheNewKey)
{
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    Select("Report");
    dialog.Action("Rename")->trigger();
    QLineEdit* editor = dialog.Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Summary");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits an edit on the next turn of the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.calls.isEmpty(); }));
    EXPECT_EQ(dialog.calls, QStringList({"rename k1 to Summary"}));
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Summary");
    // The current group now carries the key the rename returned.
    EXPECT_EQ(dialog.GetCurrentGroup(), "k1+");
    EXPECT_EQ(changed.count(), 1);
    // A read-only group opens no editor.
    Select("Standard");
    dialog.Invoke("RenameGroup");
    EXPECT_EQ(dialog.Editor(), nullptr);
}

TEST_F(GroupList, ATakenNameShowsTheMessageUntilTheUserTicksItAway)
{
    QSignalSpy changed(&dialog, SIGNAL(DataChanged()));
    QStringList texts;
    QString title;
    ModalDriver driver;
    // The message text is read from the first page of the dialog's stacked widget, and only an OK
    // button is offered.
    const auto read = [&](QWidget* modal) {
        auto* stack = modal->findChild<QStackedWidget*>();
        texts << qobject_cast<QLabel*>(stack->widget(0))->text();
        title = modal->windowTitle();
        EXPECT_EQ(modal->findChild<QDialogButtonBox*>()->standardButtons(), QDialogButtonBox::Ok);
    };
    driver
        .Then([&](QWidget* modal) {
            read(modal);
            QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        })
        .Then([&](QWidget* modal) {
            read(modal);
            auto* check = modal->findChild<QCheckBox*>();
            // The click lands five pixels from the left edge, on the check box's indicator, so it
            // ticks the box.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    Select("Untitled");
    // The first taken name shows the message once; the item keeps its old text.
    dialog.SetCurrentGroupText("Report");
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Untitled");
    dialog.SetCurrentGroupText("Standard");
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Untitled");
    EXPECT_TRUE(driver.Finished());
    // Ticked away: no message for the dialog's life, the old name all the same.
    dialog.SetCurrentGroupText("Untitled (1)");
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Untitled");
    EXPECT_EQ(driver.StepsRun(), 2);
    EXPECT_EQ(texts, QStringList({"The name \"Report\" is already taken. Please choose a different name.",
                                  "The name \"Standard\" is already taken. Please choose a different name."}));
    EXPECT_EQ(title, "");
    EXPECT_TRUE(dialog.calls.isEmpty()) << "the database was never asked";
    EXPECT_EQ(changed.count(), 0);
    // A free name goes through.
    dialog.SetCurrentGroupText("Untitled (9)");
    EXPECT_EQ(dialog.calls, QStringList({"rename k2 to Untitled (9)"}));
    EXPECT_EQ(dialog.List()->currentItem()->text(0), "Untitled (9)");
}

TEST_F(GroupList, UpdatesDuringTheDialogsOwnOperationsWait)
{
    int itemsSeen = -1;
    // While CreateGroup runs, a group arrives in the table and UpdateUI is called. Five items seen
    // means the list was not rebuilt during the operation.
    dialog.whileCreating = [&] {
        dialog.table.append({"late", "Arrived meanwhile", false});
        dialog.UpdateUI();
        itemsSeen = dialog.List()->topLevelItemCount();
    };
    QTest::mouseClick(dialog.AddButton(), Qt::LeftButton);
    dialog.CloseEditor();
    EXPECT_EQ(itemsSeen, 5) << "the list was rebuilt under the operation";
    EXPECT_EQ(dialog.Texts().size(), 6);
    // The update made during the operation is not applied when it ends either; only a later
    // UpdateUI brings in the arrived group.
    EXPECT_FALSE(dialog.Texts().contains("Arrived meanwhile"));
    const QString current = dialog.GetCurrentGroup();
    // Outside an operation the update rebuilds, keeping the current group.
    dialog.UpdateUI();
    EXPECT_TRUE(dialog.Texts().contains("Arrived meanwhile"));
    EXPECT_EQ(dialog.Texts().size(), 7);
    EXPECT_EQ(dialog.GetCurrentGroup(), current);
    // Groups that went away leave the list.
    dialog.table.removeLast();
    dialog.table.removeLast();
    dialog.Refresh();
    EXPECT_EQ(dialog.Texts().size(), 5);
}

TEST(GZUSDatabaseGroupListDlg, MetaObjectMethodsInOrder)
{
    const QMetaObject& meta = GZUSDatabaseGroupListDlg::staticMetaObject;
    const struct {
        const char* signature;
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
    } expected[] = {
        {"DataChanged()", QMetaMethod::Signal, QMetaMethod::Public},
        {"UpdateUI()", QMetaMethod::Slot, QMetaMethod::Public},
        {"AddGroup()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"RemoveGroup()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"AddDuplicate()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"RenameGroup()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"RefreshUI()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"OnItemChanged(QTreeWidgetItem*,int)", QMetaMethod::Slot, QMetaMethod::Private},
        {"OnCurrentItemChanged(QTreeWidgetItem*,QTreeWidgetItem*)", QMetaMethod::Slot, QMetaMethod::Private},
    };
    // methodOffset leaves out QDialog's methods, so exactly the class's own nine are compared, in
    // declaration order and with their access.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), int(sizeof(expected) / sizeof(expected[0])));
    for (int i = 0; i < meta.methodCount() - meta.methodOffset(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature(), expected[i].signature) << i;
        EXPECT_EQ(method.methodType(), expected[i].type) << i;
        EXPECT_EQ(method.access(), expected[i].access) << i;
    }
}

// The slot order of the virtual operations, read from pointers to them: in
// the Itanium C++ ABI such a pointer holds 1 + the entry's byte offset.
class SlotOrder : public MemoryGroups {
public:
    // The first word of a virtual member pointer is odd; the vtable byte offset is that word less
    // one.
    template <typename F>
    static std::ptrdiff_t Offset(F member)
    {
        static_assert(sizeof(member) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
        std::ptrdiff_t words[2];
        std::memcpy(words, &member, sizeof(words));
        EXPECT_EQ(words[0] & 1, 1) << "not virtual";
        return words[0] - 1;
    }
    // Operations come in the expected slot order, with QDialog::reject last as the reference that
    // the first one must follow.
    static std::vector<std::ptrdiff_t> Offsets()
    {
        return {Offset(&SlotOrder::AddDuplicate),    Offset(&SlotOrder::AddGroup),
                Offset(&SlotOrder::RemoveGroup),     Offset(&SlotOrder::RenameGroup),
                Offset(&SlotOrder::GetGroupKeys),    Offset(&SlotOrder::GetGroupDisplayName),
                Offset(&SlotOrder::IsGroupReadOnly), Offset(&SlotOrder::CreateGroup),
                Offset(&SlotOrder::DeleteGroup),     Offset(&SlotOrder::DuplicateGroup),
                Offset(&SlotOrder::ChangeGroupName), Offset(&SlotOrder::GetCopyBaseName),
                Offset(&SlotOrder::CurrentGroupChanged),     Offset(&QDialog::reject)};
    }
};

TEST(GZUSDatabaseGroupListDlg, VirtualOperationsInSlotOrderAfterTheDialogs)
{
    const std::vector<std::ptrdiff_t> offsets = SlotOrder::Offsets();
    const std::ptrdiff_t lastOfQDialog = offsets.back();
    // reject is taken as QDialog's last slot, so the first added operation sits one pointer size
    // after it.
    EXPECT_EQ(offsets[0], lastOfQDialog + std::ptrdiff_t(sizeof(void*))) << "the first added slot follows QDialog's";
    // Each next operation lies one pointer further on; the loop stops before the reference entry
    // at the end.
    for (size_t i = 1; i + 1 < offsets.size(); ++i)
        EXPECT_EQ(offsets[i], offsets[i - 1] + std::ptrdiff_t(sizeof(void*))) << i;
}

}  // namespace
