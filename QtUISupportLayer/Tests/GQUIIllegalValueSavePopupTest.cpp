// The combo box with legal items and a kept illegal value: its entries, the
// index mapping both ways, and fills that never announce a change.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <vector>

#include "GBasicFrameworkCoreLayer.h"
#include "GQStringSupport.h"
#include "GQUIIllegalValueSavePopup.h"
#include "GQUISetUniformPopupItemSizes.h"
#include "TestScreenshot.h"

namespace {

const QString cSeparator = QStringLiteral("<separator>");

// The entries as shown, separators by name.
QStringList Entries(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i) {
        const bool separator = box.itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
        entries << (separator ? cSeparator : box.itemText(i));
    }
    return entries;
}

class Popup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        popup.reset(new GQUIIllegalValueSavePopup(&box));
        spies.emplace_back(new QSignalSpy(&box, SIGNAL(currentIndexChanged(int))));
        spies.emplace_back(new QSignalSpy(&box, SIGNAL(currentTextChanged(QString))));
        spies.emplace_back(new QSignalSpy(&box, SIGNAL(activated(int))));
    }
    void TearDown() override
    {
        spies.clear();
        popup.reset();
        GBasicFrameworkCoreLayer::Finalize();
    }
    void ExpectNoSignals(const char* when)
    {
        for (const auto& spy : spies)
            EXPECT_EQ(spy->count(), 0) << when << ": " << spy->signal().constData();
    }
    void AddLegal()
    {
        GTable<GString> items;
        items.Append(GString("A"));
        items.Append(GString(""));
        items.Append(GString("B"));
        popup->AddItems(items);
    }

    QComboBox box;
    std::unique_ptr<GQUIIllegalValueSavePopup> popup;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

TEST_F(Popup, StartsWithTheBlankIllegalEntryAlone)
{
    EXPECT_EQ(Entries(box), QStringList({" "}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    EXPECT_TRUE(qobject_cast<QListView*>(box.view())->uniformItemSizes());
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(Popup, TheIllegalEntryAndItsSeparatorBeforeTheLegalItems)
{
    popup->SetIllegalValueText(GString("Old preset"));
    AddLegal();
    popup->SetSelectedIndex(-1);
    EXPECT_EQ(Entries(box), QStringList({"Old preset", cSeparator, "A", cSeparator, "B"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    for (int i = 0; i < box.count(); ++i)
        EXPECT_FALSE(box.itemData(i).isValid()) << i;
    ExpectNoSignals("filled with -1");
    box.showPopup();
    SaveScreenshot(box.view()->window(), "open-list");
    box.hidePopup();

    // The user picks B: legal index 2.
    box.setCurrentIndex(4);
    EXPECT_EQ(popup->GetSelectedIndex(), 2);
    popup->SetSelectedIndex(0);
    EXPECT_EQ(Entries(box), QStringList({"A", cSeparator, "B"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(popup->GetSelectedIndex(), 0);
}

TEST_F(Popup, NoLegalItemsNoSeparator)
{
    popup->SetIllegalValueText(GString("Only"));
    popup->SetSelectedIndex(-1);
    EXPECT_EQ(Entries(box), QStringList({"Only"}));
    AddLegal();
    popup->RemoveAllItems();
    EXPECT_EQ(Entries(box), QStringList({"Only"}));
    ExpectNoSignals("filled without legal items");
}

TEST_F(Popup, ANewIllegalTextReplacesTheShownOne)
{
    AddLegal();
    popup->SetIllegalValueText(GString("First"));
    EXPECT_EQ(Entries(box).first(), "First");
    popup->SetIllegalValueText(GString("Second"));
    EXPECT_EQ(Entries(box), QStringList({"Second", cSeparator, "A", cSeparator, "B"}));
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    ExpectNoSignals("new illegal texts");
}

TEST_F(Popup, AfterTheUserPickedALegalItemTheIllegalEntryGoes)
{
    AddLegal();
    popup->SetSelectedIndex(-1);
    box.setCurrentIndex(2);  // "A", picked by the user
    popup->SetIllegalValueText(GString("Stale"));
    EXPECT_EQ(Entries(box), QStringList({"A", cSeparator, "B"}));
    EXPECT_EQ(popup->GetSelectedIndex(), 0);
    EXPECT_EQ(box.currentText(), "A");
    // Items added later keep the selection.
    popup->AddItem(GString("C"));
    EXPECT_EQ(Entries(box), QStringList({"A", cSeparator, "B", "C"}));
    EXPECT_EQ(box.currentText(), "A");
}

TEST_F(Popup, AnIndexBeyondTheItemsSelectsNothing)
{
    AddLegal();
    popup->SetSelectedIndex(7);
    EXPECT_EQ(Entries(box), QStringList({"A", cSeparator, "B"}));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    ExpectNoSignals("an index beyond");
}

TEST_F(Popup, ConnectedBySignatureToAnotherComboBox)
{
    AddLegal();
    popup->SetSelectedIndex(-1);
    QComboBox chooser;
    chooser.addItems({"first", "second", "third"});
    ASSERT_TRUE(QObject::connect(&chooser, SIGNAL(currentIndexChanged(int)), popup.get(),
                                 SLOT(SetSelectedIndex(Int32))));
    chooser.setCurrentIndex(2);
    EXPECT_EQ(Entries(box), QStringList({"A", cSeparator, "B"}));
    EXPECT_EQ(box.currentText(), "B");
    EXPECT_EQ(popup->GetSelectedIndex(), 2);
    ExpectNoSignals("driven through the connection");
    const QMetaObject* meta = popup->metaObject();
    EXPECT_STREQ(meta->className(), "GQUIIllegalValueSavePopup");
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 1);
    const QMetaMethod slot = meta->method(meta->methodOffset());
    EXPECT_EQ(slot.methodSignature(), "SetSelectedIndex(Int32)");
    EXPECT_EQ(slot.parameterNames(), QList<QByteArray>({"inIndex"}));
}

TEST(GQUISetUniformPopupItemSizes, OnlyForAListView)
{
    QComboBox listed;
    GQUISetUniformPopupItemSizes(&listed);
    EXPECT_TRUE(qobject_cast<QListView*>(listed.view())->uniformItemSizes());
    // Another kind of view is left alone (and must not be taken for a list).
    QComboBox other;
    auto* tree = new QTreeView;
    other.setView(tree);
    GQUISetUniformPopupItemSizes(&other);
    EXPECT_EQ(other.view(), tree);
}

}  // namespace
